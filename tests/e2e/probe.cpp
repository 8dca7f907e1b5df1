// A small Windows tool for the end-to-end tests: it looks at the running panel from another
// process, as a second run of the program would.
//   osd_probe window      prints the panel's window facts, or "none"
//   osd_probe minimize    minimises the panel
//   osd_probe send MODE   sends the hand-over message with MODE
//   osd_probe close       asks the panel to close
//   osd_probe fake-panel closing|older SECONDS
//                         stands in for a running panel for SECONDS: it refuses every hand-over, as a
//                         closing panel does ("closing" also stops being found, "older" does not), and
//                         prints "got MODE" for each one
// Copied beside the program as QmHarbexHelpForm.exe it stands in for the help program: it writes
// HelpStarted.txt into its working folder and ends.
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "vcl/Win.h"

namespace {

HWND FindPanel() { return FindWindowW(L"TPanelForm", L"HarbexDockOSDForm"); }

int PrintWindow(HWND panel) {
    wchar_t className[64] = {};
    GetClassNameW(panel, className, 64);
    RECT r{};
    GetWindowRect(panel, &r);
    const auto exStyle = static_cast<unsigned long>(GetWindowLongW(panel, GWL_EXSTYLE));
    std::printf("class=%ls exstyle=0x%lx rect=%ld,%ld,%ld,%ld iconic=%d visible=%d screen=%d,%d\n", className,
                exStyle, r.left, r.top, r.right, r.bottom, IsIconic(panel) ? 1 : 0, IsWindowVisible(panel) ? 1 : 0,
                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return 0;
}

bool FakeStopsBeingFound = false;

LRESULT CALLBACK FakePanelProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_USER + 1) return DefWindowProcW(window, msg, wParam, lParam);
    std::printf("got %d\n", static_cast<int>(wParam));
    std::fflush(stdout);
    if (FakeStopsBeingFound) SetWindowTextW(window, L"");
    return 0;
}

int RunFakePanel(const wchar_t* kind, const wchar_t* seconds) {
    FakeStopsBeingFound = std::wcscmp(kind, L"closing") == 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = FakePanelProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TPanelForm";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, L"TPanelForm", L"HarbexDockOSDForm", WS_POPUP, 0, 0, 10, 10,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    if (!window) return 1;
    SetTimer(window, 1, static_cast<UINT>(std::wcstol(seconds, nullptr, 10) * 1000), nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER) break;
        DispatchMessageW(&msg);
    }
    DestroyWindow(window);
    return 0;
}

}  // namespace

static bool RunAsHelpProgram(const wchar_t* self) {
    const wchar_t* name = std::wcsrchr(self, L'\\');
    name = name ? name + 1 : self;
    if (_wcsicmp(name, L"QmHarbexHelpForm.exe") != 0) return false;
    if (FILE* f = _wfopen(L"HelpStarted.txt", L"w")) {
        std::fputs("started\n", f);
        std::fclose(f);
    }
    return true;
}

int wmain(int argc, wchar_t** argv) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (RunAsHelpProgram(self)) return 0;
    if (argc < 2) return 2;
    if (std::wcscmp(argv[1], L"fake-panel") == 0 && argc > 3) return RunFakePanel(argv[2], argv[3]);
    HWND panel = FindPanel();
    if (std::wcscmp(argv[1], L"window") == 0) {
        if (!panel) {
            std::printf("none\n");
            return 0;
        }
        return PrintWindow(panel);
    }
    if (!panel) return 1;
    if (std::wcscmp(argv[1], L"minimize") == 0) {
        ShowWindow(panel, SW_MINIMIZE);
        return 0;
    }
    if (std::wcscmp(argv[1], L"close") == 0) {
        PostMessageW(panel, WM_CLOSE, 0, 0);
        return 0;
    }
    if (std::wcscmp(argv[1], L"send") == 0 && argc > 2) {
        SendMessageW(panel, WM_USER + 1, static_cast<WPARAM>(std::wcstol(argv[2], nullptr, 10)), 0);
        return 0;
    }
    return 2;
}
