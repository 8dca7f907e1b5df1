/*
 * Checks that ParseEventOption maps the whole command-line tail, ignoring case, to an OsdMode.
 * Leading or trailing blanks, extra words, another prefix, quotes, an empty tail or a null tail
 * all give None. RunOsd must return 0 when the tail names no event.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "app/Entry.h"
#include "app/OsdMode.h"

namespace {

TEST(EventOption, TheWholeTailIsComparedIgnoringCase) {
    const struct {
        const wchar_t* Tail;
        int Mode;
    } cases[] = {
        {L"-no_power", OsdMode::NoPower},
        {L"-switch_lan", OsdMode::SwitchLan},
        {L"-switch_wifi", OsdMode::SwitchWifi},
        {L"-connected", OsdMode::Connected},
        {L"-nb_dock_nolink", OsdMode::NbDockNoLink},
        {L"-download_notify", OsdMode::DownloadNotify},
        {L"-SWITCH_WIFI", OsdMode::SwitchWifi},
        {L"-Download_Notify", OsdMode::DownloadNotify},
        {L"-switch_wifi ", OsdMode::None},  // blanks after the option are part of the tail
        {L" -switch_wifi", OsdMode::None},
        {L"-switch_wifi now", OsdMode::None},
        {L"/switch_wifi", OsdMode::None},
        {L"-switch", OsdMode::None},
        {L"\"-switch_wifi\"", OsdMode::None},
        {L"", OsdMode::None},
        {nullptr, OsdMode::None},
    };
    for (const auto& c : cases) {
        // Each wide char is narrowed by value, which is enough for these ASCII tails in the trace
        // message.
        SCOPED_TRACE(testing::Message() << (c.Tail ? std::string(c.Tail, c.Tail + wcslen(c.Tail)) : "null"));
        EXPECT_EQ(ParseEventOption(c.Tail), c.Mode);
    }
}

TEST(EventOption, NoOptionEndsAtOnceWithExitCodeZero) {
    EXPECT_EQ(RunOsd(L""), 0);
    EXPECT_EQ(RunOsd(L"-nothing"), 0);
}

}  // namespace
