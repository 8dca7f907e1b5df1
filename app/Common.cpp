#include "app/Common.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "toolkit/KtAppearance.h"
#include "toolkit/WdgControls.h"
#include "toolkit/WdgImage.h"
#include "vcl/Forms.h"
#include "vcl/GdiObjects.h"
#include "vcl/GdiPlus.h"
#include "vcl/SysUtils.h"

namespace gp = Gdiplus::DllExports;

namespace {

// A 32-bit DIB section of the image's pixels, premultiplied; null when the image has no
// pixels to give. The pixels are read as PARGB rather than through GdipCreateHBITMAPFromBitmap:
// PARGB is premultiplied by definition everywhere, while what the HBITMAP conversion does with
// the alpha is up to the GDI+ at hand.
HBITMAP PremultipliedDibOf(Gdiplus::GpBitmap* image) {
    UINT width = 0, height = 0;
    gp::GdipGetImageWidth(image, &width);
    gp::GdipGetImageHeight(image, &height);
    if (width == 0 || height == 0) return nullptr;

    Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData locked{};
    if (gp::GdipBitmapLockBits(image, &all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &locked) !=
        Gdiplus::Ok) {
        return nullptr;
    }

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    // Bottom-up: Wine's GetObject reports a top-down section's height as positive, so only a
    // bottom-up one reads back unambiguously when the bitmap takes the handle over.
    info.bmiHeader.biHeight = static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    gdi::ScopedObject<HBITMAP> dib(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (dib.get() && bits) {
        const size_t rowBytes = static_cast<size_t>(width) * 4;
        for (UINT y = 0; y < height; ++y) {
            std::memcpy(static_cast<std::uint8_t*>(bits) + (height - 1 - y) * rowBytes,
                        static_cast<const std::uint8_t*>(locked.Scan0) + static_cast<ptrdiff_t>(y) * locked.Stride,
                        rowBytes);
        }
    }
    gp::GdipBitmapUnlockBits(image, &locked);
    return bits ? dib.release() : nullptr;
}

void ReportLoadFailure(const std::wstring& path) {
    const std::wstring text = L"Can not load image " + path;
    MessageBoxW(nullptr, text.c_str(), L"LoadImage", MB_OK);
}

// Loads folder + names[i] into scratch and copies it into the state bitmaps, skipping empty names.
template <size_t N>
void LoadStates(const std::wstring names[], TBitmap* const (&states)[N]) {
    const std::wstring folder = GetImageFolder();
    TBitmap scratch;
    scratch.SetPixelFormat(pf32bit);
    for (size_t i = 0; i < N; ++i) {
        if (names[i].empty()) continue;
        LoadImageToBitmap(folder + names[i], &scratch);
        states[i]->Assign(&scratch);
    }
}

}  // namespace

std::wstring ImageFolderForWidth(int screenWidth) {
    return ExtractFilePath(Application->ExeName()) + (screenWidth >= 3840 ? L"images\\4k\\" : L"images\\1920\\");
}

std::wstring GetImageFolder() { return ImageFolderForWidth(Screen->Width()); }

void LoadImageToBitmap(const std::wstring& path, TBitmap* target) {
    Gdiplus::GpBitmap* image = nullptr;
    gp::GdipCreateBitmapFromFile(path.c_str(), &image);
    HBITMAP pixels = image ? PremultipliedDibOf(image) : nullptr;
    if (image) gp::GdipDisposeImage(image);

    target->SetHandle(pixels);  // takes the handle over; null empties the bitmap
    target->SetPixelFormat(pf32bit);
    if (target->Width() > 0 && target->Height() > 0) return;
    ReportLoadFailure(path);
}

kt::WdgImage* CreateImageWidget(const std::wstring& name) {
    auto* widget = new kt::WdgImage();
    LoadImageToBitmap(GetImageFolder() + name, widget->Bitmap);
    return widget;
}

kt::WdgButton* CreateButtonWidget(const std::wstring names[]) {
    auto* button = new kt::WdgButton();
    kt::KtButtonAppearance* look = button->Appearance;
    TBitmap* const states[] = {look->GetRaised(), look->GetSunken(), look->GetHovered(), look->GetDisabled()};
    LoadStates(names, states);
    return button;
}

kt::WdgRadioButton* CreateRadioButtonWidget(const std::wstring names[], int group) {
    auto* radio = new kt::WdgRadioButton();
    kt::KtButtonAppearance* unchecked = radio->Appearance->Unchecked;
    kt::KtButtonAppearance* checked = radio->Appearance->Checked;
    TBitmap* const states[] = {unchecked->GetRaised(), unchecked->GetHovered(), checked->GetRaised(),
                               checked->GetHovered()};
    LoadStates(names, states);
    radio->Group = group;
    return radio;
}
