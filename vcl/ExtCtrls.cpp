#include "vcl/ExtCtrls.h"

#include "vcl/FaultHandler.h"
#include "vcl/Forms.h"

namespace {

ATOM RegisterTimerWindowClass(WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TTimerWindow";
    return RegisterClassExW(&wc);
}

}  // namespace

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer() {
    FEnabled = false;
    UpdateTimer();
    if (FWindow) DestroyWindow(FWindow);
}

void TTimer::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned value) {
    if (value == FInterval) return;
    FInterval = value;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent value) {
    FOnTimer = std::move(value);
    UpdateTimer();
}

// Timers tick through a window procedure rather than a timer callback, as the framework's own
// timers do: the system calls timer callbacks inside a handler that swallows every exception, so
// a fault in OnTimer would go unnoticed and the program would run on in an unknown state.
HWND TTimer::Window() {
    if (FWindow) return FWindow;
    static const ATOM windowClass = RegisterTimerWindowClass(&TTimer::WindowProc);
    FWindow = CreateWindowExW(0, MAKEINTATOM(windowClass), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (FWindow) SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return FWindow;
}

void TTimer::UpdateTimer() {
    if (FTimerId != 0) {
        KillTimer(FWindow, FTimerId);
        FTimerId = 0;
    }
    if (!FEnabled || FInterval == 0 || !FOnTimer || !Window()) return;
    // Every start has an id of its own, so a tick of an earlier start that is still queued is
    // recognised and dropped instead of cutting the new period short.
    if (++FStarts == 0) ++FStarts;
    if (SetTimer(FWindow, FStarts, FInterval, nullptr)) FTimerId = FStarts;
}

LRESULT CALLBACK TTimer::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_TIMER) return DefWindowProcW(hwnd, msg, wParam, lParam);
    auto* timer = reinterpret_cast<TTimer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!timer || timer->FTimerId != wParam) return 0;
    CallBehindFaultBarrier([timer] { timer->Tick(); });
    return 0;
}

void TTimer::Tick() {
    // A C++ exception must not unwind through the system's dispatch code: it is reported, and the
    // timer keeps running. A hardware fault ends the process quietly at the window procedure's
    // barrier.
    try {
        if (FOnTimer) FOnTimer(this);
    } catch (const std::exception& e) {
        Application->HandleException(e);
    } catch (...) {
        Application->HandleException(Exception(L"Unknown exception in a timer handler."));
    }
}
