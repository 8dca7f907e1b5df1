// The layered-window push on a real popup window, with a recording stand-in for
// UpdateLayeredWindow, and once through user32 itself.
#include <gtest/gtest.h>

#include "TreeFixtures.h"
#include "toolkit/PerPixelLayeredWindow.h"
#include "vcl/GdiObjects.h"
#include "vcl/Win.h"

using namespace fixtures;
using kt::TPerPixelLayeredWindowMaker;

namespace {

struct Push {
    HWND window;
    bool hasDestinationDC;
    POINT destination;
    SIZE size;
    POINT source;
    COLORREF key;
    BLENDFUNCTION blend;
    DWORD flags;
    HGDIOBJ selectedBitmap;
};

std::vector<Push> gPushes;

// Has UpdateLayeredWindow's signature so it can be assigned to UpdateLayeredWindowProc. It
// dereferences the destination point, size, source point and blend, so every push under test must
// pass all four. It returns TRUE as success.
BOOL WINAPI RecordPush(HWND hwnd, HDC dst, POINT* pptDst, SIZE* psize, HDC src, POINT* pptSrc, COLORREF key,
                       BLENDFUNCTION* blend, DWORD flags) {
    gPushes.push_back({hwnd, dst != nullptr, *pptDst, *psize, *pptSrc, key, *blend, flags,
                       GetCurrentObject(src, OBJ_BITMAP)});
    return TRUE;
}

// Counts writes to the extended style. MakeWindow sets it back to 0 after creation, so the style
// given to CreateWindowExW is never counted.
int gExStyleWrites = 0;

// WM_STYLECHANGED carries the changed index in wParam. GWL_EXSTYLE is negative, so wParam is cast
// to int before comparing. Writes of other styles are not counted.
LRESULT CALLBACK CountingWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_STYLECHANGED && static_cast<int>(wParam) == GWL_EXSTYLE) ++gExStyleWrites;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class LayeredWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The static initialiser registers the class once for the whole test run. A second
        // RegisterClassW of the same name would fail and return 0, which the assert below would
        // report.
        static const ATOM atom = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = CountingWndProc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"LayeredWindowTestClass";
            return RegisterClassW(&wc);
        }();
        ASSERT_NE(atom, 0);
        gPushes.clear();
        gExStyleWrites = 0;
    }
    void TearDown() override {
        if (Window) DestroyWindow(Window);
    }

    // A 10 x 10 popup at (30, 40). Every frame used here has a different size, so a test can tell
    // when the window has taken the frame's size. The handle is kept in Window so that TearDown
    // destroys it.
    HWND MakeWindow(DWORD exStyle) {
        Window = CreateWindowExW(exStyle, L"LayeredWindowTestClass", L"osd", WS_POPUP, 30, 40, 10, 10, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        gExStyleWrites = 0;
        return Window;
    }
    LONG ExStyle() const { return GetWindowLongW(Window, GWL_EXSTYLE); }

    // A frame whose canvas holds its bitmap, as after painting: the push must still select it.
    static std::unique_ptr<TBitmap> Frame(TPixelFormat format, int w, int h) {
        auto frame = std::make_unique<TBitmap>();
        frame->SetPixelFormat(format);
        frame->SetSize(w, h);
        frame->Canvas()->FillRect(TRect(0, 0, w, h));
        return frame;
    }

    // Null until MakeWindow. A test that destroys its own window resets it to null, so TearDown
    // never destroys the same handle twice.
    HWND Window = nullptr;
};

// The window is moved to (50, 60) after creation, so the pushed destination must come from the
// window's current place. The second Update checks that the style is not written again.
TEST_F(LayeredWindow, TheSystemsSettingsPushAlphaAtTheWindowsPlaceAndTheFramesSize) {
    HWND window = MakeWindow(WS_EX_TOOLWINDOW);
    SetWindowPos(window, nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    auto frame = Frame(pf32bit, 12, 7);
    frame->Handle();  // the canvas lets go of its DC here, before the count
    // Counted after the frame's own handle exists, so the comparison at the end covers only the
    // GDI objects the maker creates and must release.
    const long live = gdi::LiveGdiObjects();

    TPerPixelLayeredWindowMaker maker;
    maker.UpdateLayeredWindowProc = RecordPush;
    maker.SetUseConstantAlpha(true);
    maker.SetConstantAlpha(235);
    maker.SetPerPixelAlpha(true);
    maker.Update(window, frame.get());
    maker.Update(window, frame.get());

    ASSERT_EQ(gPushes.size(), 2u);
    const Push& p = gPushes[0];
    EXPECT_EQ(p.window, window);
    EXPECT_TRUE(p.hasDestinationDC);
    EXPECT_EQ(p.destination.x, 50);
    EXPECT_EQ(p.destination.y, 60);
    EXPECT_EQ(p.size.cx, 12);
    EXPECT_EQ(p.size.cy, 7);
    EXPECT_EQ(p.source.x, 0);
    EXPECT_EQ(p.source.y, 0);
    EXPECT_EQ(p.key, 0xFFFFFFFFu);
    EXPECT_EQ(p.flags, static_cast<DWORD>(ULW_ALPHA));
    EXPECT_EQ(p.blend.BlendOp, AC_SRC_OVER);
    EXPECT_EQ(p.blend.BlendFlags, 0);
    EXPECT_EQ(p.blend.SourceConstantAlpha, 235);
    EXPECT_EQ(p.blend.AlphaFormat, AC_SRC_ALPHA);
    // The source DC had the frame's bitmap selected even though the frame's canvas still held it
    // from the fill.
    EXPECT_EQ(p.selectedBitmap, frame->Handle());

    // Layered, not click-through, the other bits kept; written at the first push only.
    EXPECT_EQ(ExStyle() & (WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW), WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    EXPECT_EQ(gExStyleWrites, 1);
    EXPECT_EQ(gdi::LiveGdiObjects(), live);
}

// Each case runs on a fresh window and maker. SetConstantAlpha(99) is always called, but 99
// reaches the blend only when constant alpha is on; otherwise SourceConstantAlpha stays 255. For
// example, per-pixel alpha with a 24-bit frame and UseColorKey gives a single ULW_COLORKEY push.
TEST_F(LayeredWindow, ChoiceOfPush) {
    struct Case {
        const char* name;
        bool useConstantAlpha;
        bool perPixelAlpha;
        bool useColorKey;
        TPixelFormat format;
        int pushes;
        DWORD flags;
        int constantAlpha;
    };
    const Case cases[] = {
        {"constant alpha with a 24-bit frame", true, false, false, pf24bit, 1, ULW_ALPHA, 99},
        {"per-pixel alpha alone", false, true, false, pf32bit, 1, ULW_ALPHA, 255},
        {"per-pixel alpha with a 24-bit frame falls to the colour key", false, true, true, pf24bit, 1,
         ULW_COLORKEY, 255},
        {"nothing applies", false, true, false, pf24bit, 0, 0, 0},
        {"a 32-bit frame without per-pixel alpha", false, false, false, pf32bit, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gPushes.clear();
        HWND window = MakeWindow(0);
        auto frame = Frame(c.format, 4, 3);
        TPerPixelLayeredWindowMaker maker;
        maker.UpdateLayeredWindowProc = RecordPush;
        maker.SetUseConstantAlpha(c.useConstantAlpha);
        maker.SetConstantAlpha(99);
        maker.SetPerPixelAlpha(c.perPixelAlpha);
        maker.UseColorKey = c.useColorKey;

        maker.Update(window, frame.get());

        ASSERT_EQ(static_cast<int>(gPushes.size()), c.pushes);
        // The window is layered exactly when a push happened; a case with no push must leave the
        // style plain.
        EXPECT_EQ((ExStyle() & WS_EX_LAYERED) != 0, c.pushes == 1);
        if (c.pushes) {
            EXPECT_EQ(gPushes[0].flags, c.flags);
            EXPECT_EQ(gPushes[0].blend.SourceConstantAlpha, c.constantAlpha);
            EXPECT_EQ(gPushes[0].blend.AlphaFormat, AC_SRC_ALPHA);
        }
        // The window is destroyed here and Window reset, so TearDown does not destroy it again and
        // the next MakeWindow starts clean.
        DestroyWindow(window);
        Window = nullptr;
    }
}

TEST_F(LayeredWindow, WithoutAlphaOrColourKeyTheLayeredStyleIsRemovedOnce) {
    HWND window = MakeWindow(WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    ShowWindow(window, SW_SHOWNOACTIVATE);  // only a shown window collects an update region
    auto frame = Frame(pf24bit, 4, 3);
    TPerPixelLayeredWindowMaker maker;
    maker.UpdateLayeredWindowProc = RecordPush;

    // Clears the update region, so GetUpdateRect afterwards shows only what the style removal
    // invalidated.
    ValidateRect(window, nullptr);
    maker.Update(window, frame.get());
    EXPECT_EQ(ExStyle() & (WS_EX_LAYERED | WS_EX_TOOLWINDOW), WS_EX_TOOLWINDOW);
    EXPECT_EQ(gExStyleWrites, 1);
    RECT dirty;
    EXPECT_TRUE(GetUpdateRect(window, &dirty, FALSE));  // redrawn

    // Already plain: neither written nor redrawn again.
    ValidateRect(window, nullptr);
    maker.Update(window, frame.get());
    EXPECT_EQ(gExStyleWrites, 1);
    EXPECT_FALSE(GetUpdateRect(window, &dirty, FALSE));
    EXPECT_TRUE(gPushes.empty());
}

TEST_F(LayeredWindow, AnAlreadyLayeredWindowIsNotRestyled) {
    HWND window = MakeWindow(WS_EX_LAYERED);
    auto frame = Frame(pf32bit, 4, 3);
    TPerPixelLayeredWindowMaker maker;
    maker.UpdateLayeredWindowProc = RecordPush;
    maker.SetPerPixelAlpha(true);
    maker.Update(window, frame.get());
    EXPECT_EQ(gPushes.size(), 1u);
    EXPECT_EQ(gExStyleWrites, 0);

    // Click-through is part of the wanted style: asking for it writes once.
    maker.ClickThrough = true;
    // The first Update adds WS_EX_TRANSPARENT. The second finds the style already as wanted and
    // writes nothing, which keeps the count at 1.
    maker.Update(window, frame.get());
    maker.Update(window, frame.get());
    EXPECT_EQ(ExStyle() & (WS_EX_LAYERED | WS_EX_TRANSPARENT), WS_EX_LAYERED | WS_EX_TRANSPARENT);
    EXPECT_EQ(gExStyleWrites, 1);
}

// With no push function the maker still makes the window layered, and it must release anything it
// created for the push it skips.
TEST_F(LayeredWindow, WithoutUpdateLayeredWindowOnlyTheStyleChanges) {
    HWND window = MakeWindow(0);
    auto frame = Frame(pf32bit, 4, 3);
    TPerPixelLayeredWindowMaker maker;
    maker.UpdateLayeredWindowProc = nullptr;
    maker.SetUseConstantAlpha(true);
    frame->Handle();
    const long live = gdi::LiveGdiObjects();
    maker.Update(window, frame.get());
    EXPECT_NE(ExStyle() & WS_EX_LAYERED, 0);
    EXPECT_EQ(gdi::LiveGdiObjects(), live);
}

TEST_F(LayeredWindow, RealPushThroughUser32) {
    HWND window = MakeWindow(WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    auto frame = Frame(pf32bit, 24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) SetPixel(frame.get(), x, y, 0x80400000);  // premultiplied half red

    TPerPixelLayeredWindowMaker maker;
    // The maker resolves UpdateLayeredWindow itself when it is built; this test needs that real
    // function.
    ASSERT_NE(maker.UpdateLayeredWindowProc, nullptr);
    maker.SetUseConstantAlpha(true);
    maker.SetConstantAlpha(235);
    maker.SetPerPixelAlpha(true);
    maker.Update(window, frame.get());

    // The window took the frame's size and kept its place.
    RECT r;
    // The left and top stay at (30, 40) from MakeWindow, and the size becomes the frame's 24 x 16
    // instead of the created 10 x 10.
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right - r.left, 24);
    EXPECT_EQ(r.bottom - r.top, 16);
}

}  // namespace
