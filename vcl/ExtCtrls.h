// TTimer: a Windows timer on the GUI thread's message loop.
#pragma once

#include "Classes.h"
#include "Win.h"

class TTimer : public TComponent {
public:
    // Enabled, interval 1000 ms, no handler.
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    UnicodeString ClassName() const override { return L"TTimer"; }

    bool Enabled() const { return FEnabled; }
    unsigned Interval() const { return FInterval; }
    // Setting the value it already has changes nothing. Any change stops the Windows timer and,
    // when the timer is enabled with a non-zero interval and a handler, starts it again, so its
    // period begins anew. An interval of 0 leaves it stopped.
    void SetEnabled(bool value);
    void SetInterval(unsigned value);
    void SetOnTimer(TNotifyEvent value);
    const TNotifyEvent& OnTimer() const { return FOnTimer; }

    // True while a Windows timer runs for this object (for tests).
    bool Running() const { return FTimerId != 0; }

private:
    HWND Window();
    void UpdateTimer();
    void Tick();
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    bool FEnabled = true;
    unsigned FInterval = 1000;
    TNotifyEvent FOnTimer;
    // The ticks come as WM_TIMER to a hidden window of the timer's own, made when it first starts.
    HWND FWindow = nullptr;
    UINT_PTR FTimerId = 0;  // of the running Windows timer; 0 when stopped
    UINT_PTR FStarts = 0;
};
