#include <gtest/gtest.h>

#include <vector>

#include "vcl/ExtCtrls.h"
#include "vcl/Win.h"

namespace {

// Pumps the thread's messages until done() or the time is up.
template <class Done>
void PumpUntil(Done done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    MSG msg;
    while (!done() && GetTickCount() - start < timeoutMs) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(1);
    }
}

TEST(Timer, RunsOnlyWhenEnabledWithIntervalAndHandler) {
    TTimer timer(nullptr);
    EXPECT_FALSE(timer.Running());  // enabled, but no handler yet
    int ticks = 0;
    timer.SetOnTimer([&](TObject* sender) {
        EXPECT_EQ(sender, &timer);
        ++ticks;
    });
    EXPECT_TRUE(timer.Running());
    timer.SetInterval(0);
    EXPECT_FALSE(timer.Running());
    timer.SetInterval(10);
    EXPECT_TRUE(timer.Running());
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());
    timer.SetEnabled(true);
    PumpUntil([&] { return ticks >= 3; }, 5000);
    EXPECT_GE(ticks, 3);
}

TEST(Timer, AnyChangeRestartsThePeriodAndTheSameValueChangesNothing) {
    TTimer timer(nullptr);
    int ticks = 0;
    timer.SetInterval(300);
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    // Changing the interval again and again keeps the timer from ever reaching its period.
    for (int i = 0; i < 8; ++i) {
        timer.SetInterval(i % 2 ? 300 : 301);
        PumpUntil([] { return false; }, 100);
    }
    EXPECT_EQ(ticks, 0);
    // So does switching it off and on.
    for (int i = 0; i < 8; ++i) {
        timer.SetEnabled(false);
        timer.SetEnabled(true);
        PumpUntil([] { return false; }, 100);
    }
    EXPECT_EQ(ticks, 0);
    // Setting the value it already has does not restart it.
    const DWORD start = GetTickCount();
    PumpUntil([&] {
        timer.SetInterval(timer.Interval());
        timer.SetEnabled(true);
        return ticks > 0;
    }, 5000);
    EXPECT_EQ(ticks, 1);
    EXPECT_LT(GetTickCount() - start, 3000u);
}

TEST(Timer, AnExceptionInTheHandlerIsReportedAndTheTimerKeepsRunning) {
    TTimer timer(nullptr);
    int ticks = 0;
    timer.SetInterval(5);
    timer.SetOnTimer([&](TObject*) {
        ++ticks;
        throw Exception(L"handler failed");
    });
    PumpUntil([&] { return ticks >= 2; }, 5000);
    EXPECT_GE(ticks, 2);
    EXPECT_TRUE(timer.Running());
}

TEST(Timer, AHandlerMayDeleteItsOwnTimer) {
    auto* timer = new TTimer(nullptr);
    int ticks = 0;
    timer->SetInterval(5);
    // Nothing of the handler may be touched after the delete: the handler goes with the timer.
    timer->SetOnTimer([&ticks, &timer](TObject* sender) {
        ++ticks;
        timer = nullptr;
        delete static_cast<TTimer*>(sender);
    });
    PumpUntil([&] { return false; }, 300);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(timer, nullptr);
}

}  // namespace
