// A small Windows tool for the end-to-end tests: it looks at the running panel from another
// process, as a second run of the program would.
//   osd_probe window      prints the panel's window facts, or "none"
//   osd_probe minimize    minimises the panel
//   osd_probe send MODE   sends the hand-over message with MODE
//   osd_probe close       asks the panel to close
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
