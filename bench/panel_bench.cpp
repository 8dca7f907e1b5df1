// What the panel costs, as ratios to references measured in the same run:
//   - one full frame of each scene (render into a fresh bitmap and push it to the layered window)
//     against one AlphaBlend of the background over a frame of the same size;
//   - the time from process start to the first pushed frame of QmHarbexOSD.exe against that of a
//     minimal Win32 program which shows one layered window.
// It runs from a copy of the distribution folder (the build puts it there), so the real images,
// settings and executable are used. The scale is the screen's: run it on a 3840-wide display too.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "app/Director.h"
#include "app/Panel.h"
#include "effects/BlendHelpers.h"
#include "toolkit/WdgImage.h"
#include "vcl/SysUtils.h"

namespace {

using Clock = std::chrono::steady_clock;

double MicrosecondsPerRun(int runs, const std::function<void()>& run) {
    const auto start = Clock::now();
    for (int i = 0; i < runs; ++i) run();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / runs;
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

void FrameCosts() {
    std::printf("%-6s %-6s %12s %12s %16s %8s\n", "event", "scale", "frame (us)", "render (us)", "AlphaBlend (us)",
                "ratio");
    for (int mode = 1; mode <= 6; ++mode) {
        StartMode = mode;
        Application->CreateForm(PanelForm);
        Director* director = PanelForm->GetDirector();
        PanelForm->Show();
        Pump();
        for (int i = 0; i < 5; ++i) director->OnFormPaint(PanelForm);  // fonts and caches made once
        const int runs = 200;
        const double frame = MicrosecondsPerRun(runs, [&] { director->OnFormPaint(PanelForm); });
        // The same without the push, to tell drawing from the window system's share.
        const double render = MicrosecondsPerRun(runs, [&] {
            TBitmap scratch;
            scratch.SetPixelFormat(pf32bit);
            scratch.Canvas()->Brush()->SetColor(clBlack);
            scratch.SetSize(director->Root->Width, director->Root->Height);
            director->Root->PaintTo(&scratch);
        });

        TBitmap target;
        target.SetPixelFormat(pf32bit);
        target.Canvas()->Brush()->SetColor(clBlack);
        target.SetSize(director->Root->Width, director->Root->Height);
        TBitmap* background = director->Root->Bitmap;
        const TRect area(0, 0, background->Width(), background->Height());
        const double blend = MicrosecondsPerRun(runs, [&] { AlphaBlendBitmap(&target, area, background, TPoint(0, 0), 255); });

        std::printf("%-6d %-6d %12.0f %12.0f %16.0f %8.1f\n", mode, director->Scale, frame, render, blend,
                    frame / blend);
        PanelForm->BeforeDestruction();
        delete PanelForm;
        PanelForm = nullptr;
    }
}

// Starts a program and gives the milliseconds until its window (class, caption) is layered, which
// happens with its first pushed frame; then closes it. Negative when it never got there.
double MillisecondsToFirstFrame(const UnicodeString& commandLine, const wchar_t* windowClass, const wchar_t* caption) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::wstring line = commandLine;
    const auto start = Clock::now();
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    double elapsed = -1;
    while (std::chrono::duration<double>(Clock::now() - start).count() < 30) {
        HWND window = FindWindowW(windowClass, caption);
        if (window && (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED)) {
            elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            PostMessageW(window, WM_CLOSE, 0, 0);
            break;
        }
        Sleep(1);
    }
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return elapsed;
}

void StartupCosts() {
    const UnicodeString folder = ExtractFilePath(Application->ExeName());
    const UnicodeString panel = L"\"" + folder + L"QmHarbexOSD.exe\" -switch_wifi";
    const UnicodeString minimal = L"\"" + folder + L"minimal_layered.exe\"";
    const int runs = 5;
    double panelTotal = 0, minimalTotal = 0;
    for (int i = 0; i < runs; ++i) {
        panelTotal += MillisecondsToFirstFrame(panel, L"TPanelForm", L"HarbexDockOSDForm");
        minimalTotal += MillisecondsToFirstFrame(minimal, L"MinimalLayeredWindow", L"Minimal");
    }
    std::printf("\nstart to first frame: panel %.0f ms, minimal layered window %.0f ms, ratio %.1f (%d runs each)\n",
                panelTotal / runs, minimalTotal / runs, panelTotal / minimalTotal, runs);
}

}  // namespace

int main() {
    std::printf("Screen %d x %d\n", Screen->Width(), Screen->Height());
    FrameCosts();
    StartupCosts();
    return 0;
}
