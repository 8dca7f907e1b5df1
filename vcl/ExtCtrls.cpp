#include "vcl/ExtCtrls.h"

#include <map>

#include "vcl/Forms.h"

namespace {

// Thread timers carry no window, so their callback finds its TTimer here. Only the GUI thread
// touches timers. Never destroyed: timers owned by static objects stop after every
// function-local static is gone.
std::map<UINT_PTR, TTimer*>& RunningTimers() {
    static auto* timers = new std::map<UINT_PTR, TTimer*>;
    return *timers;
}

}  // namespace

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer() {
    FEnabled = false;
    UpdateTimer();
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

void TTimer::UpdateTimer() {
    if (FTimerId != 0) {
        KillTimer(nullptr, FTimerId);
        RunningTimers().erase(FTimerId);
        FTimerId = 0;
    }
    if (!FEnabled || FInterval == 0 || !FOnTimer) return;
    FTimerId = SetTimer(nullptr, 0, FInterval, &TTimer::TimerProc);
    if (FTimerId != 0) RunningTimers()[FTimerId] = this;
}

void CALLBACK TTimer::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    auto& timers = RunningTimers();
    const auto it = timers.find(id);
    if (it != timers.end()) it->second->Tick();
}

void TTimer::Tick() {
    // An exception must not unwind through the system's dispatch code: it is reported, and the
    // timer keeps running.
    try {
        if (FOnTimer) FOnTimer(this);
    } catch (const std::exception& e) {
        Application->HandleException(e);
    } catch (...) {
        Application->HandleException(Exception(L"Unknown exception in a timer handler."));
    }
}
