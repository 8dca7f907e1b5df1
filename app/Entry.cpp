#include "app/Entry.h"

#include <cwchar>

#include "app/OsdMode.h"
#include "app/Panel.h"
#include "vcl/Forms.h"

namespace {

// What the debugger output says when the program cannot go on.
constexpr const wchar_t* FailureReport = L"Can not execute QmHarbexOSD.exe correctly.";

struct EventOption {
    const wchar_t* Option;
    int Mode;
};

constexpr EventOption EventOptions[] = {
    {L"-no_power", OsdMode::NoPower},       {L"-switch_lan", OsdMode::SwitchLan},
    {L"-switch_wifi", OsdMode::SwitchWifi}, {L"-connected", OsdMode::Connected},
    {L"-nb_dock_nolink", OsdMode::NbDockNoLink}, {L"-download_notify", OsdMode::DownloadNotify},
};

// True when the running panel has the event: it took it, or it is minimised and is only restored
// (its event stays as it is). False when the panel refused it because it is closing.
bool HandOver(HWND panel, int mode) {
    if (IsIconic(panel)) {
        ShowWindow(panel, SW_RESTORE);
        return true;
    }
    SetForegroundWindow(panel);
    return SendMessageW(panel, WM_DOCK_EVENT, static_cast<WPARAM>(mode), 0) == DockEventTaken;
}

// Hands the event to the running panel. A panel that closes while the event is on its way refuses
// it and stops being found, so the next look finds the panel that replaced it, or none.
bool HandedOver(int mode) {
    HWND refused = nullptr;
    for (int attempt = 0; attempt < 8; ++attempt) {
        HWND panel = FindWindowW(PanelWindowClass, PanelCaption);
        if (!panel) return false;
        // A window that refused and is still found answers in an older way: the event went there.
        if (panel == refused || HandOver(panel, mode)) return true;
        refused = panel;
    }
    return false;
}

void RunPanel() {
    Application->Initialize();
    Application->SetMainFormOnTaskBar(false);
    Application->SetTitle(L"Norvane Harbex Dock OSD");
    Application->CreateForm(PanelForm);
    Application->Run();
}

}  // namespace

int ParseEventOption(const wchar_t* tail) {
    if (!tail) return OsdMode::None;
    for (const auto& option : EventOptions) {
        if (_wcsicmp(tail, option.Option) == 0) return option.Mode;
    }
    return OsdMode::None;
}

int RunOsd(const wchar_t* tail) {
    try {
        StartMode = ParseEventOption(tail);
        if (StartMode == OsdMode::None) return 0;
        InstallFaultHandler(FailureReport);

        if (HandedOver(StartMode)) return 0;
        RunPanel();
        return 0;
    } catch (...) {
        OutputDebugStringW(FailureReport);
        return 0;
    }
}
