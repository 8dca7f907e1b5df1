#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "vcl/GdiObjects.h"
#include "vcl/Graphics.h"

namespace {

// Frames come and go many times a second, and their pixel stores are reused: a bitmap of the
// same size as one just freed must still start as a new one does.
TEST(BitmapReuse, ABitmapMadeAfterAnotherOfItsSizeStartsTransparentBlack) {
    const long before = gdi::LiveGdiObjects();
    for (int round = 0; round < 3; ++round) {
        TBitmap used;
        used.SetPixelFormat(pf32bit);
        used.Canvas()->Brush()->SetColor(clBlack);
        used.SetSize(16, 8);
        for (int y = 0; y < 8; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(used.ScanLine(y));
            for (int i = 0; i < 16 * 4; ++i) ASSERT_EQ(row[i], 0) << "round " << round << " row " << y;
        }
        // Dirty every byte, alpha included, for the next round to find.
        std::memset(used.ScanLine(0), 0xAB, 16 * 4);
        used.Canvas()->Brush()->SetColor(clWhite);
        used.Canvas()->FillRect(TRect(0, 1, 16, 8));
    }
    EXPECT_EQ(gdi::LiveGdiObjects(), before);
}

TEST(BitmapReuse, ANonBlackBrushStillFillsAReusedStore) {
    { TBitmap first; first.SetPixelFormat(pf24bit); first.SetSize(5, 5); }
    TBitmap second;
    second.SetPixelFormat(pf24bit);
    second.Canvas()->Brush()->SetColor(clRed);
    second.SetSize(5, 5);
    const auto* row = static_cast<const std::uint8_t*>(second.ScanLine(4));
    EXPECT_EQ(row[12], 0);    // blue
    EXPECT_EQ(row[13], 0);    // green
    EXPECT_EQ(row[14], 255);  // red
}

}  // namespace
