/*
 * Pins two runtime behaviours the code relies on: how ExtractFilePath splits a path, and that long
 * double arithmetic rounds differently from double.
 */
#include <gtest/gtest.h>

#include "vcl/SysUtils.h"

TEST(SysUtils, ExtractFilePathKeepsTheTrailingSeparator) {
    EXPECT_EQ(ExtractFilePath(L"C:\\dock\\QmHarbexOSD.exe"), L"C:\\dock\\");
    EXPECT_EQ(ExtractFilePath(L"C:QmHarbexOSD.exe"), L"C:");
    EXPECT_EQ(ExtractFilePath(L"QmHarbexOSD.exe"), L"");
}

TEST(SysUtils, LongDoubleIsExtendedPrecision) {
    volatile long double elapsed = 2100, total = 5000, start = 150;
    // The same sum, 2100/5000*150, truncates to 62 here but to 63 in double.
    EXPECT_EQ(static_cast<int>(elapsed / total * start), 62);
    volatile double de = 2100, dt = 5000, ds = 150;
    EXPECT_EQ(static_cast<int>(de / dt * ds), 63);
}
