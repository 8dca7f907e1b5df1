// The dock events the panel shows, and the message that hands one to a running panel.
#pragma once

#include "vcl/Win.h"

namespace OsdMode {
constexpr int None = 0;
constexpr int NoPower = 1;
constexpr int SwitchLan = 2;
constexpr int SwitchWifi = 3;
constexpr int Connected = 4;
constexpr int NbDockNoLink = 5;
constexpr int DownloadNotify = 6;
}  // namespace OsdMode

// Sent by a second run to the running panel: wParam is the OsdMode, lParam 0.
constexpr UINT WM_DOCK_EVENT = WM_USER + 1;
// The panel's answer when the event is on screen. A closing panel answers 0 and is no longer found,
// so the second run shows a panel of its own.
constexpr LRESULT DockEventTaken = 1;

// The running panel is found by its window class and caption.
constexpr const wchar_t* PanelWindowClass = L"TPanelForm";
constexpr const wchar_t* PanelCaption = L"HarbexDockOSDForm";
