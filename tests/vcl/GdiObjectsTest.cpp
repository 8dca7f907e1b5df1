// The GDI object count that the leak tests of the whole program rely on.
#include <gtest/gtest.h>

#include "vcl/GdiObjects.h"
#include "vcl/Graphics.h"
#include "vcl/Win.h"

TEST(GdiObjects, ScopedOwnersCountWhileTheyLive) {
    const long start = gdi::LiveGdiObjects();
    {
        gdi::ScopedMemoryDC memory;
        gdi::ScopedWindowDC screen(nullptr);
        gdi::ScopedObject<HBRUSH> brush(CreateSolidBrush(RGB(1, 2, 3)));
        ASSERT_NE(memory.get(), nullptr);
        ASSERT_NE(screen.get(), nullptr);
        EXPECT_EQ(gdi::LiveGdiObjects(), start + 3);
        HBRUSH released = brush.release();
        EXPECT_EQ(gdi::LiveGdiObjects(), start + 3);  // released, still counted until its owner frees it
        gdi::DeleteTracked(released);
        EXPECT_EQ(GetObjectType(released), 0u);
        EXPECT_EQ(gdi::LiveGdiObjects(), start + 2);
    }
    EXPECT_EQ(gdi::LiveGdiObjects(), start);
}

TEST(GdiObjects, FreeingAnUncountedObjectDoesNotMiscount) {
    const long start = gdi::LiveGdiObjects();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    gdi::TrackCreated(brush);
    gdi::TrackCreated(nullptr);
    EXPECT_EQ(gdi::LiveGdiObjects(), start + 1);
    gdi::DeleteTracked(brush);
    gdi::DeleteTracked(brush);  // a second free of the same handle is not counted again
    HBRUSH stranger = CreateSolidBrush(RGB(4, 5, 6));
    gdi::DeleteTracked(stranger);
    EXPECT_EQ(gdi::LiveGdiObjects(), start);
}

TEST(GdiObjects, ABitmapsWholeLifeLeavesNothingBehind) {
    const long start = gdi::LiveGdiObjects();
    {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf32bit);
        bitmap.SetSize(40, 20);
        TCanvas* canvas = bitmap.Canvas();
        canvas->Font()->SetHeight(-14);
        canvas->Brush()->SetColor(clRed);
        canvas->FillRect(TRect(0, 0, 10, 10));
        RECT box{0, 0, 40, 20};
        ::DrawTextW(canvas->Handle(), L"Wi-Fi", -1, &box, 0);
        EXPECT_GT(gdi::LiveGdiObjects(), start);
        bitmap.SetSize(30, 30);
        canvas->FillRect(TRect(0, 0, 5, 5));
        bitmap.SetPixelFormat(pf24bit);
        canvas->FillRect(TRect(0, 0, 5, 5));
        bitmap.SetPixelFormat(pf8bit);
        canvas->FillRect(TRect(0, 0, 5, 5));
        TBitmap copy;
        copy.Assign(&bitmap);
        copy.Canvas()->FillRect(TRect(0, 0, 5, 5));
        bitmap.Handle();
        bitmap.SetHandle(CreateBitmap(4, 4, 1, 32, nullptr));
        canvas->FillRect(TRect(0, 0, 5, 5));
    }
    EXPECT_EQ(gdi::LiveGdiObjects(), start);
}

TEST(GdiObjects, AFontRemadeAfterEachChangeDoesNotPileUpHandles) {
    const long start = gdi::LiveGdiObjects();
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    TFont* font = bitmap.Canvas()->Font();
    HDC dc = bitmap.Canvas()->Handle();
    const long withDc = gdi::LiveGdiObjects();
    for (int height = -8; height > -40; --height) {
        const HFONT before = font->Handle();
        font->SetHeight(height);
        // The canvas lets go of a font before it is deleted (Windows will not delete a selected
        // object), and it is really deleted, not only counted as such.
        EXPECT_NE(GetCurrentObject(dc, OBJ_FONT), before);
        EXPECT_EQ(GetObjectType(before), 0u);
        EXPECT_EQ(bitmap.Canvas()->Handle(), dc);
    }
    EXPECT_EQ(gdi::LiveGdiObjects(), withDc);
    const HBRUSH brush = bitmap.Canvas()->Brush()->Handle();
    bitmap.Canvas()->Brush()->SetColor(clRed);
    EXPECT_NE(GetCurrentObject(dc, OBJ_BRUSH), brush);
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_EQ(GetCurrentObject(bitmap.Canvas()->Handle(), OBJ_BRUSH), bitmap.Canvas()->Brush()->Handle());
    TFont loose;
    for (int height = -8; height > -40; --height) {
        loose.SetHeight(height);
        loose.Handle();
    }
    EXPECT_EQ(gdi::LiveGdiObjects(), withDc + 1);
    bitmap.SetSize(0, 0);
    bitmap.Canvas()->FreeHandle();
    EXPECT_LE(gdi::LiveGdiObjects(), start + 3);  // the canvas font and brush and the loose font
}
