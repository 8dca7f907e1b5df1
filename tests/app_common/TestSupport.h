// Helpers of the image and language tests:
//   WinPath           - a build-tree path (Unix) as Wine's Windows path on drive Z:
//   ScratchFolder     - a fresh folder under the temp folder, removed with its contents at the end
//   WritePng          - writes an RGBA PNG of exactly the given pixels (no encoder involved)
//   WriteBytes        - writes a file of raw bytes
//   MessageBoxCloser  - closes every message box of a caption as it appears and records its text
//   GdiplusSession    - GDI+ started for the lifetime of the object
#pragma once

#include "vcl/GdiPlus.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace support {

inline std::wstring WinPath(const char* unixPath) {
    std::wstring path = L"Z:";
    for (const char* c = unixPath; *c; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return path;
}

inline std::string Narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

class ScratchFolder {
public:
    ScratchFolder() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        static int serial = 0;
        Path = std::filesystem::path(temp) /
               (L"osd_common_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++serial));
        std::filesystem::create_directories(Path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder with a trailing backslash.
    std::wstring Folder() const { return Path.wstring() + L"\\"; }
    std::wstring File(const std::wstring& name) const { return (Path / name).wstring(); }

    std::filesystem::path Path;
};

inline void WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Pixels as 0xRRGGBBAA, row by row. The image data goes into uncompressed deflate blocks, so the
// file holds exactly these straight-alpha values.
inline void WritePng(const std::wstring& path, int width, int height, const std::vector<std::uint32_t>& rgba) {
    auto crc32 = [](const std::vector<std::uint8_t>& data, size_t from) {
        std::uint32_t crc = 0xFFFFFFFFu;
        for (size_t i = from; i < data.size(); ++i) {
            crc ^= data[i];
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    auto put32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* kind, const std::vector<std::uint8_t>& data) {
        put32(png, static_cast<std::uint32_t>(data.size()));
        const size_t start = png.size();
        png.insert(png.end(), kind, kind + 4);
        png.insert(png.end(), data.begin(), data.end());
        put32(png, crc32(png, start));
    };

    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    chunk("IHDR", header);

    std::vector<std::uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < width; ++x) put32(raw, rgba[static_cast<size_t>(y) * width + x]);
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.insert(z.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                           static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        if (at + n >= raw.size()) break;
    }
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    chunk("IDAT", z);
    chunk("IEND", {});
    WriteBytes(path, png);
}

// A plain opaque picture of width x height (its colour does not matter to the tests).
inline void WriteOpaquePng(const std::wstring& path, int width, int height) {
    WritePng(path, width, height, std::vector<std::uint32_t>(static_cast<size_t>(width) * height, 0x336699FFu));
}

// Watches for top-level windows of the caption on its own thread, records the text of each and
// closes it with its OK button. A modal box blocks the thread that opened it, so the tests need
// someone else to close it.
class MessageBoxCloser {
public:
    explicit MessageBoxCloser(std::wstring caption = L"LoadImage")
        : FCaption(std::move(caption)), FThread([this] { Run(); }) {}
    ~MessageBoxCloser() {
        FStop = true;
        FThread.join();
    }
    MessageBoxCloser(const MessageBoxCloser&) = delete;
    MessageBoxCloser& operator=(const MessageBoxCloser&) = delete;

    // The texts of the boxes seen so far, in order.
    std::vector<std::wstring> Texts() {
        std::lock_guard<std::mutex> guard(FLock);
        return FTexts;
    }

private:
    static BOOL CALLBACK CollectText(HWND child, LPARAM param) {
        wchar_t text[1024] = {};
        GetWindowTextW(child, text, 1024);
        if (text[0]) reinterpret_cast<std::vector<std::wstring>*>(param)->push_back(text);
        return TRUE;
    }

    void Run() {
        HWND last = nullptr;
        while (!FStop) {
            HWND box = FindWindowW(nullptr, FCaption.c_str());
            if (box && box != last) {
                std::vector<std::wstring> texts;
                EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&texts));
                std::wstring message;
                for (const auto& t : texts) {
                    if (t.find(L"Can not") != std::wstring::npos || message.empty()) message = t;
                }
                {
                    std::lock_guard<std::mutex> guard(FLock);
                    FTexts.push_back(message);
                }
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                last = box;
            } else if (!box) {
                last = nullptr;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::wstring FCaption;
    std::mutex FLock;
    std::vector<std::wstring> FTexts;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

class GdiplusSession {
public:
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&FToken, &input, nullptr);
    }
    ~GdiplusSession() { Gdiplus::GdiplusShutdown(FToken); }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

private:
    ULONG_PTR FToken = 0;
};

}  // namespace support
