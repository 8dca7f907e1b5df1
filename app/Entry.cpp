#include "app/Entry.h"

#include <cwchar>

#include "app/OsdMode.h"
#include "app/Panel.h"
#include "vcl/Forms.h"

namespace {

struct EventOption {
    const wchar_t* Option;
    int Mode;
};

constexpr EventOption EventOptions[] = {
    {L"-no_power", OsdMode::NoPower},       {L"-switch_lan", OsdMode::SwitchLan},
    {L"-switch_wifi", OsdMode::SwitchWifi}, {L"-connected", OsdMode::Connected},
    {L"-nb_dock_nolink", OsdMode::NbDockNoLink}, {L"-download_notify", OsdMode::DownloadNotify},
};

void HandOver(HWND panel, int mode) {
    // A minimised panel is only restored: its event stays as it is.
    if (IsIconic(panel)) {
        ShowWindow(panel, SW_RESTORE);
        return;
    }
    SetForegroundWindow(panel);
    SendMessageW(panel, WM_DOCK_EVENT, static_cast<WPARAM>(mode), 0);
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
        InstallFaultHandler(L"Can not execute QmHarbexOSD.exe correctly.");

        if (HWND panel = FindWindowW(PanelWindowClass, PanelCaption)) {
            HandOver(panel, StartMode);
            return 0;
        }
        RunPanel();
        return 0;
    } catch (...) {
        OutputDebugStringW(L"Can not execute QmHarbexOSD.exe correctly.");
        return 0;
    }
}
