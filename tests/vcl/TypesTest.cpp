/*
 * Tests ColorToRGB on plain and system colours, the narrow what() text of Exception, and that
 * Closure binds an object and a member function into one callable.
 */
#include <gtest/gtest.h>

#include "vcl/Types.h"
#include "vcl/Win.h"

TEST(ColorToRGB, PassesRgbColoursUnchanged) {
    for (TColor color : {clBlack, clWhite, clRed, clLime, clBlue, TColor(0x123456)})
        EXPECT_EQ(ColorToRGB(color), static_cast<std::uint32_t>(color)) << std::hex << color;
}

TEST(ColorToRGB, ResolvesSystemColoursThroughTheSystemTable) {
    const struct {
        TColor color;
        int index;
    } cases[] = {{clGrayText, COLOR_GRAYTEXT}, {clBtnFace, COLOR_BTNFACE}, {clWindowText, COLOR_WINDOWTEXT}};
    // System colour constants are not RGB values, so ColorToRGB has to look them up; each must
    // equal GetSysColor of the matching index.
    for (const auto& c : cases) EXPECT_EQ(ColorToRGB(c.color), GetSysColor(c.index)) << c.index;
    // The two that the panel shows must really differ from a plain cast of the constant.
    EXPECT_NE(ColorToRGB(clGrayText), static_cast<std::uint32_t>(clGrayText));
}

TEST(Exception, WhatIsANarrowCopyOfTheMessage) {
    const EConvertError error(L"Cannot assign a nil to a TFont");
    EXPECT_EQ(error.Message(), L"Cannot assign a nil to a TFont");
    EXPECT_STREQ(error.what(), "Cannot assign a nil to a TFont");
    // The non-ASCII characters come out as UTF-8 byte pairs; the literal is split so that the hex
    // escape does not also swallow the hex digit e.
    EXPECT_STREQ(Exception(L"Gr\u00fc\u00dfe").what(),
                 "Gr\xc3\xbc\xc3\x9f"
                 "e");
}

namespace {
struct Counter {
    int Total = 0;
    void Add(int n) { Total += n; }
};
}  // namespace

TEST(Closure, BindsAnObjectToItsMemberAndCanBeEmpty) {
    Counter counter;
    std::function<void(int)> event;
    EXPECT_FALSE(event);
    event = Closure(&counter, &Counter::Add);
    ASSERT_TRUE(event);
    event(3);
    event(4);
    EXPECT_EQ(counter.Total, 7);
}
