#include <climits>
#include <vector>

#include "PanelFixture.h"
#include "app/OsdMode.h"
#include "toolkit/PerPixelLayeredWindow.h"
#include "toolkit/WdgControls.h"

namespace {

// The levels a real panel shows, hold tick first, driving its own timer handlers until the fade
// stops its timer.
std::vector<int> FadeLevels(Director* d) {
    std::vector<int> levels;
    PanelForm->Timer_BeforeFadeTimer(PanelForm->Timer_BeforeFade);
    levels.push_back(d->Maker->ConstantAlpha);
    for (int step = 0; step < 1000 && PanelForm->Timer_Paint->Enabled(); ++step) {
        PanelForm->Timer_PaintTimer(PanelForm->Timer_Paint);
        levels.push_back(d->Maker->ConstantAlpha);
    }
    return levels;
}

TEST_F(PanelFixture, DefaultSettingsFadeThroughFiftyOneLevels) {
    Director* d = Start(OsdMode::Connected);
    EXPECT_EQ(PanelForm->AlphaStart(), 235);
    EXPECT_EQ(PanelForm->BeforeFade(), 3000);
    EXPECT_EQ(PanelForm->Total(), 5000);
    EXPECT_EQ(PanelForm->Interval(), 100);
    const std::vector<int> expected = {235, 235, 231, 226, 221, 217, 212, 207, 203, 198, 193, 188, 184, 179, 174,
                                       170, 165, 160, 156, 151, 146, 141, 137, 132, 127, 123, 118, 113, 109, 104,
                                       99,  94,  90,  85,  80,  76,  71,  66,  62,  57,  52,  47,  43,  38,  33,
                                       29,  24,  19,  15,  10,  5,   0};
    EXPECT_EQ(FadeLevels(d), expected);
    EXPECT_FALSE(PanelForm->Timer_Paint->Enabled());
}

TEST_F(PanelFixture, HoldTickStartsTheFadeTimerWithTheHoldAndStepsUseTheInterval) {
    Settings("BeforeFade=1234\r\nInterval=77\r\n");
    Start(OsdMode::Connected);
    EXPECT_TRUE(PanelForm->Timer_BeforeFade->Enabled());
    EXPECT_EQ(PanelForm->Timer_BeforeFade->Interval(), 1u);
    PanelForm->Timer_BeforeFadeTimer(nullptr);
    EXPECT_FALSE(PanelForm->Timer_BeforeFade->Enabled());
    EXPECT_TRUE(PanelForm->Timer_Paint->Enabled());
    EXPECT_EQ(PanelForm->Timer_Paint->Interval(), 1234u);
    PanelForm->Timer_PaintTimer(nullptr);
    EXPECT_EQ(PanelForm->Timer_Paint->Interval(), 77u);
}

struct FadeCase {
    const char* Settings;
    std::vector<int> Start;  // the first levels: hold tick, then the steps
    int Steps;               // how many fade steps until the fade ends
};

TEST_F(PanelFixture, FadeLevelsForUnusualSettings) {
    const FadeCase cases[] = {
        // Extended precision: 2100 / 5000 * 150 lies just below 63 (exact or double arithmetic give 87).
        {"Alpha_Start=150\r\nInterval=2100\r\n", {150, 150, 88}, 4},
        // The step past the fade time is clamped to 0 and ends the fade.
        {"Interval=300\r\n",
         {235, 235, 221, 207, 193, 179, 165, 151, 137, 123, 109, 94, 80, 66, 52, 38, 24, 10, 0},
         18},
        {"Alpha_Start=300\r\n", {255, 255, 255, 255, 255, 255, 255, 255, 255, 252}, 51},
        {"Alpha_Start=-5\r\n", std::vector<int>(52, 0), 51},
        // A fade time of 0 or below ends at the first step, which shows the start opacity.
        {"Total=0\r\n", {235, 235}, 1},
        {"Total=-50\r\n", {235, 235}, 1},
        // A huge start and a huge step: no overflow, the levels are clamped.
        {"Alpha_Start=2147483647\r\nTotal=3\r\nInterval=2147483647\r\n", {255, 255, 0}, 2},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.Settings);
        Settings(c.Settings);
        const std::vector<int> levels = FadeLevels(Start(OsdMode::Connected));
        ASSERT_GE(levels.size(), c.Start.size());
        EXPECT_EQ(std::vector<int>(levels.begin(), levels.begin() + c.Start.size()), c.Start);
        EXPECT_EQ(static_cast<int>(levels.size()) - 1, c.Steps);
        EXPECT_FALSE(PanelForm->Timer_Paint->Enabled());
        TearDown();
    }
}

TEST_F(PanelFixture, StepIntervalOfZeroOrBelowShowsTheStartAndStops) {
    for (const char* interval : {"Interval=0\r\n", "Interval=-100\r\n"}) {
        SCOPED_TRACE(interval);
        Settings(interval);
        Director* d = Start(OsdMode::Connected);
        PanelForm->Timer_BeforeFadeTimer(nullptr);
        PanelForm->Timer_PaintTimer(nullptr);
        EXPECT_EQ(d->Maker->ConstantAlpha, 235);
        EXPECT_FALSE(PanelForm->Timer_Paint->Running());
        TearDown();
    }
}

TEST_F(PanelFixture, HoldOfZeroOrBelowLeavesTheFadeTimerStopped) {
    for (const char* hold : {"BeforeFade=0\r\n", "BeforeFade=-1\r\n"}) {
        SCOPED_TRACE(hold);
        Settings(hold);
        Start(OsdMode::Connected);
        PanelForm->Timer_BeforeFadeTimer(nullptr);
        EXPECT_FALSE(PanelForm->Timer_Paint->Running());
        TearDown();
    }
}

TEST_F(PanelFixture, RestartFadeDuringTheHoldCutsItShort) {
    Director* d = Start(OsdMode::SwitchWifi);
    PanelForm->Timer_BeforeFadeTimer(nullptr);
    ASSERT_EQ(PanelForm->Timer_Paint->Interval(), 3000u);
    d->SetAlpha(17);
    PanelForm->RestartFade();
    EXPECT_EQ(d->Maker->ConstantAlpha, 235);
    EXPECT_TRUE(PanelForm->Timer_Paint->Running());
    EXPECT_EQ(PanelForm->Timer_Paint->Interval(), 100u);
    EXPECT_FALSE(PanelForm->Timer_BeforeFade->Enabled());
}

TEST_F(PanelFixture, HoldFadeAndRestartFade) {
    Director* d = Start(OsdMode::SwitchWifi);
    FadeLevels(d);  // to the end
    PanelForm->HoldFade();
    EXPECT_EQ(d->Maker->ConstantAlpha, 235);
    EXPECT_FALSE(PanelForm->Timer_Paint->Enabled());
    EXPECT_FALSE(PanelForm->Timer_BeforeFade->Enabled());
    PanelForm->RestartFade();
    EXPECT_EQ(PanelForm->Elapsed(), 0);
    EXPECT_TRUE(PanelForm->Timer_Paint->Enabled());
    EXPECT_EQ(PanelForm->Timer_Paint->Interval(), 100u);
    PanelForm->Timer_PaintTimer(nullptr);
    EXPECT_EQ(d->Maker->ConstantAlpha, 235);
}

TEST_F(PanelFixture, HandOverRearmsTheHoldOnlyForANewEvent) {
    Director* d = Start(OsdMode::SwitchWifi);
    PanelForm->Timer_BeforeFadeTimer(nullptr);
    PanelForm->Timer_PaintTimer(nullptr);
    PanelForm->Timer_PaintTimer(nullptr);
    const int elapsed = PanelForm->Elapsed();
    ASSERT_GT(elapsed, 0);

    // Either way the event is on screen, and the panel says so.
    EXPECT_EQ(SendMessageW(PanelForm->Handle(), WM_DOCK_EVENT, OsdMode::SwitchWifi, 0), DockEventTaken);
    EXPECT_EQ(PanelForm->Elapsed(), elapsed);
    EXPECT_TRUE(PanelForm->Timer_Paint->Enabled());

    EXPECT_EQ(SendMessageW(PanelForm->Handle(), WM_DOCK_EVENT, OsdMode::SwitchLan, 0), DockEventTaken);
    EXPECT_EQ(d->Mode, OsdMode::SwitchLan);
    EXPECT_EQ(PanelForm->Elapsed(), 0);
    EXPECT_FALSE(PanelForm->Timer_Paint->Enabled());
    EXPECT_TRUE(PanelForm->Timer_BeforeFade->Enabled());
    EXPECT_EQ(PanelForm->Timer_BeforeFade->Interval(), 1u);
}

HWND FindPanel() { return FindWindowW(PanelWindowClass, PanelCaption); }

// From its last fade step on, and after the close button, a panel can no longer show an event: it
// must refuse it and stop being found, so that the second run shows a panel of its own.
void ExpectHandOversRefused(Director* d) {
    ASSERT_TRUE(Application->Terminated());
    EXPECT_EQ(SendMessageW(PanelForm->Handle(), WM_DOCK_EVENT, OsdMode::Connected, 0), 0);
    EXPECT_EQ(d->Mode, OsdMode::NoPower);
    EXPECT_FALSE(PanelForm->Timer_BeforeFade->Enabled());
    EXPECT_EQ(FindPanel(), nullptr);
}

TEST_F(PanelFixture, APanelClosedByItsFadeRefusesHandOvers) {
    Director* d = Start(OsdMode::NoPower);
    const HWND window = PanelForm->Handle();
    ASSERT_EQ(FindPanel(), window);
    FadeLevels(d);
    ExpectHandOversRefused(d);
}

TEST_F(PanelFixture, APanelClosedByItsButtonRefusesHandOvers) {
    Director* d = Start(OsdMode::NoPower);
    PanelForm->Timer_BeforeFadeTimer(nullptr);
    d->OnWidgetClick(d->CloseButton);
    ExpectHandOversRefused(d);
}

TEST_F(PanelFixture, TheLastFadeStepHidesThePanelFromSecondRuns) {
    Settings("Total=0\r\n");
    Start(OsdMode::NoPower);
    const HWND window = PanelForm->Handle();
    PanelForm->Timer_BeforeFadeTimer(nullptr);
    ASSERT_EQ(FindPanel(), window);
    PanelForm->Timer_PaintTimer(nullptr);
    EXPECT_EQ(FindPanel(), nullptr);
}

TEST(FadeLevel, ExtendedPrecisionAndClamping) {
    EXPECT_EQ(FadeLevel(150, 2100, 5000), 88);
    EXPECT_EQ(FadeLevel(235, 5000, 5000), 0);
    EXPECT_EQ(FadeLevel(235, 5100, 5000), 0);
    EXPECT_EQ(FadeLevel(300, 800, 5000), 252);
    EXPECT_EQ(FadeLevel(-5, 0, 5000), 0);
    EXPECT_EQ(FadeLevel(235, 0, 0), 235);
    // Settings far outside any sense: the product leaves the int range, the level is still clamped.
    EXPECT_EQ(FadeLevel(INT_MAX, INT_MAX, 1), 0);
    EXPECT_EQ(FadeLevel(INT_MIN, INT_MAX, 1), 255);
}

}  // namespace
