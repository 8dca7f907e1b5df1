// The widget tree: structure, bounds, invalidation, painting and DrawBitmap.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TreeFixtures.h"
#include "toolkit/KtWidget.h"

using namespace fixtures;
using kt::KtWidget;

namespace {

// All three colours are opaque and non-zero, so they pass RecordingWidget's "0 means no fill"
// check and differ from the zeroed frame.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// Children is null until a widget gets a child, so that case is mapped to an empty list; the copy
// turns the list into a vector that EXPECT_EQ can compare.
std::vector<KtWidget*> ChildrenOf(KtWidget* w) {
    if (!w->Children) return {};
    return {w->Children->begin(), w->Children->end()};
}

// The expected log shows the order as PaintSelf before the children and OnPaint after them, with
// siblings in list order; rectangles are in frame coordinates, so wide at 1,1 inside small at 8,0
// is painted at 9,1.
TEST(WidgetTree, PaintsInListOrderSkipsInvisibleSubtreesAndDoesNotClipChildren) {
    CallLog log;
    auto root = std::make_unique<RecordingWidget>("root", &log);
    root->SetBounds(0, 0, 12, 12);
    // Two overlapping siblings: the later one must end up on top.
    root->Add(new RecordingWidget("a", &log, kRed), 1, 1, 4, 4);
    root->Add(new RecordingWidget("b", &log, kGreen), 3, 3, 4, 4);
    // A hidden branch: neither it nor its child may paint or report OnPaint.
    auto* hidden = root->Add(new RecordingWidget("hidden", &log, kBlue), 0, 8, 4, 4);
    hidden->Add(new RecordingWidget("hiddenChild", &log, kBlue), 0, 0, 2, 2);
    hidden->SetVisible(false);
    // A child reaching far beyond its 2 x 2 parent, offset by its parent's place.
    auto* small = root->Add(new RecordingWidget("small", &log), 8, 0, 2, 2);
    small->Add(new RecordingWidget("wide", &log, kBlue), 1, 1, 6, 5);

    auto frame = MakeBitmap32(12, 12);
    root->PaintTo(frame.get());

    // The root has no fill, so it only logs; the hidden widget and its child appear nowhere, and
    // small's OnPaint comes after wide's, because a parent reports only once its children are
    // done.
    const CallLog expected = {"root.PaintSelf 0,0", "a.PaintSelf 1,1",     "a.OnPaint",     "b.PaintSelf 3,3",
                              "b.OnPaint",          "small.PaintSelf 8,0", "wide.PaintSelf 9,1",
                              "wide.OnPaint",       "small.OnPaint",       "root.OnPaint"};
    EXPECT_EQ(log, expected);

    // At 1,1 only a is present (a covers 1 to 4 and b starts at 3), while at 3,3 both overlap and
    // b, painted later, wins.
    EXPECT_EQ(PixelAt(frame.get(), 1, 1), kRed);
    EXPECT_EQ(PixelAt(frame.get(), 3, 3), kGreen);  // overlap: b over a
    EXPECT_EQ(PixelAt(frame.get(), 0, 9), 0u);      // hidden branch
    EXPECT_EQ(PixelAt(frame.get(), 0, 8), 0u);
    EXPECT_EQ(PixelAt(frame.get(), 9, 1), kBlue);    // wide child, inside its parent
    // Wide spans x 9 to 14 and y 1 to 5 in frame coordinates, clipped to the 12 x 12 frame, so
    // 11,5 is its last painted pixel and 8,6 lies outside it.
    EXPECT_EQ(PixelAt(frame.get(), 11, 5), kBlue);   // ... and far outside it, up to the frame's edge
    EXPECT_EQ(PixelAt(frame.get(), 8, 6), 0u);

}

// The root is painted at its own Left and Top rather than at the origin, so bounds 2,1,2,2 cover x
// 2 to 3 and y 1 to 2, and 1,1 and 4,3 stay zero.
TEST(WidgetTree, PaintToUsesTheWidgetsOwnPlace) {
    CallLog log;
    auto root = std::make_unique<RecordingWidget>("root", &log, kRed);
    root->SetBounds(2, 1, 2, 2);
    auto frame = MakeBitmap32(5, 4);
    root->PaintTo(frame.get());
    EXPECT_EQ(PixelAt(frame.get(), 1, 1), 0u);
    EXPECT_EQ(PixelAt(frame.get(), 2, 1), kRed);
    EXPECT_EQ(PixelAt(frame.get(), 3, 2), kRed);
    EXPECT_EQ(PixelAt(frame.get(), 4, 3), 0u);
}

// Builds root → p1, p2 and then p1 → x, y, so that moves can be checked in both lists.
TEST(WidgetTree, SetParentMovesAndKeepsTheListsConsistent) {
    auto root = std::make_unique<KtWidget>();
    auto* p1 = new KtWidget;
    auto* p2 = new KtWidget;
    p1->SetParent(root.get());
    p2->SetParent(root.get());
    auto* x = new KtWidget;
    auto* y = new KtWidget;
    x->SetParent(p1);
    y->SetParent(p1);

    // The current parent again: nothing moves.
    x->SetParent(p1);
    EXPECT_EQ(ChildrenOf(p1), (std::vector<KtWidget*>{x, y}));

    // Another parent: out of the old list, in as the new parent's top-most child.
    auto* z = new KtWidget;
    z->SetParent(p2);
    // x goes to the end of p2's list, after z, which was added first.
    x->SetParent(p2);
    EXPECT_EQ(ChildrenOf(p1), (std::vector<KtWidget*>{y}));
    EXPECT_EQ(ChildrenOf(p2), (std::vector<KtWidget*>{z, x}));
    EXPECT_EQ(x->Parent, p2);

    // Null detaches the subtree without deleting it.
    p2->SetParent(nullptr);
    EXPECT_EQ(p2->Parent, nullptr);
    EXPECT_EQ(ChildrenOf(root.get()), (std::vector<KtWidget*>{p1}));
    // The root's destructor no longer reaches p2, so the test deletes it itself.
    delete p2;  // a detached subtree is a root of its own now
}

// Every refused move must leave Parent, Children, Capture and Hovered exactly as they were, so the
// tree sets all four before each attempt.
TEST(WidgetTree, SetParentIntoTheWidgetsOwnSubtreeIsRefusedAndChangesNothing) {
    // root -> mid -> deep, with a press held along the whole chain and the chain hovered.
    struct Tree {
        KtWidget* root = new KtWidget;
        KtWidget* mid = new KtWidget;
        KtWidget* deep = new KtWidget;
        Tree() {
            mid->SetParent(root);
            deep->SetParent(mid);
            root->Capture = mid;
            mid->Capture = deep;
            deep->Capture = deep;
            for (KtWidget* w : {root, mid, deep}) w->Hovered = true;
        }
        // Only the root is deleted; the test relies on it deleting mid and deep.
        ~Tree() { delete root; }
    };
    struct Case {
        const char* name;
        // Pointers to members let each case pick its widgets from a fresh Tree built inside the
        // loop.
        KtWidget* Tree::*moved;
        KtWidget* Tree::*newParent;
    };
    const Case cases[] = {
        {"a root under itself", &Tree::root, &Tree::root},
        {"a child under itself", &Tree::mid, &Tree::mid},
        {"a widget under its child", &Tree::mid, &Tree::deep},
        {"a root under its child", &Tree::root, &Tree::mid},
        {"a root under its grandchild", &Tree::root, &Tree::deep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case keeps a move that was wrongly accepted in one case from
        // changing the next.
        Tree t;
        // If SetParent does not throw, this sentinel makes the message comparison fail and shows
        // "(no error)".
        std::wstring message = L"(no error)";
        try {
            (t.*c.moved)->SetParent(t.*c.newParent);
        } catch (const Exception& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, L"A widget cannot become a child of itself or of one of its children.");

        EXPECT_EQ(t.root->Parent, nullptr);
        EXPECT_EQ(t.mid->Parent, t.root);
        EXPECT_EQ(t.deep->Parent, t.mid);
        EXPECT_EQ(ChildrenOf(t.root), (std::vector<KtWidget*>{t.mid}));
        EXPECT_EQ(ChildrenOf(t.mid), (std::vector<KtWidget*>{t.deep}));
        EXPECT_EQ(ChildrenOf(t.deep), (std::vector<KtWidget*>{}));
        EXPECT_EQ(t.root->Capture, t.mid);
        EXPECT_EQ(t.mid->Capture, t.deep);
        EXPECT_EQ(t.deep->Capture, t.deep);
        for (KtWidget* w : {t.root, t.mid, t.deep}) EXPECT_TRUE(w->Hovered);
    }
}

// A host is attached only to the root, and every change is made on a widget two levels down, so a
// count shows that the request climbed the whole chain; SetEnabled counts even without a change,
// SetText compares case-sensitively, and neither the bounds setters nor SetParent invalidate.
TEST(WidgetTree, InvalidateReachesTheRootsHostOncePerChange) {
    struct Case {
        const char* name;
        void (*change)(KtWidget*);
        int expected;
    };
    const Case cases[] = {
        {"SetVisible unchanged", [](KtWidget* w) { w->SetVisible(true); }, 0},
        {"SetVisible changed", [](KtWidget* w) { w->SetVisible(false); }, 1},
        {"SetEnabled unchanged", [](KtWidget* w) { w->SetEnabled(true); }, 1},
        {"SetEnabled changed", [](KtWidget* w) { w->SetEnabled(false); }, 1},
        {"SetText equal", [](KtWidget* w) { w->SetText(L"Abc"); }, 0},
        {"SetText differs in case", [](KtWidget* w) { w->SetText(L"abc"); }, 1},
        {"bounds setters",
         [](KtWidget* w) {
             w->SetLeft(1);
             w->SetTop(2);
             w->SetWidth(3);
             w->SetHeight(4);
             w->SetBounds(1, 2, 3, 4);
         },
         0},
        {"SetParent", [](KtWidget* w) { w->SetParent(w->Parent->Parent); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingHost host;
        auto root = std::make_unique<KtWidget>();
        root->Host = &host;
        auto* mid = new KtWidget;
        mid->SetParent(root.get());
        auto* deep = new KtWidget;
        deep->SetParent(mid);
        // Text is assigned directly rather than through SetText, so the setup adds nothing to the
        // count before the change runs.
        deep->Text = L"Abc";
        c.change(deep);
        EXPECT_EQ(host.Count, c.expected);
    }
}

// Only the root's Host is asked to repaint, so a host set on a child is never used.
TEST(WidgetTree, InvalidateWithoutHostDoesNothing) {
    CountingHost host;
    auto root = std::make_unique<KtWidget>();
    auto* child = new KtWidget;
    child->SetParent(root.get());
    child->Host = &host;  // only the root's host counts
    child->SetEnabled(false);
    EXPECT_EQ(host.Count, 0);
}

// ContentExtent keeps the largest width and height ever passed to SetBounds: widths 200 then 100
// keep 200, heights 20 then 50 give 50; SetWidth, SetHeight and negative sizes never change it.
TEST(WidgetTree, ContentExtentOnlyGrowsAndOnlyThroughSetBounds) {
    KtWidget w;
    w.SetBounds(0, 0, 200, 20);
    w.SetBounds(0, 0, 100, 50);
    EXPECT_EQ(w.ContentExtent.Width, 200);
    EXPECT_EQ(w.ContentExtent.Height, 50);
    EXPECT_EQ(w.Width, 100);
    w.SetWidth(300);
    w.SetHeight(400);
    EXPECT_EQ(w.ContentExtent.Width, 200);
    EXPECT_EQ(w.ContentExtent.Height, 50);
    w.SetBounds(0, 0, -5, -5);
    EXPECT_EQ(w.ContentExtent.Width, 200);
}

// Writes each content pixel as its own coordinates, so a test can tell which one is shown.
class CoordinateWidget : public KtWidget {
public:
    // Each pixel is opaque black with green set to the column and blue set to the row, both
    // relative to the rectangle, so a frame pixel shows which buffer pixel was copied there;
    // nothing is clipped, so the rectangle must fit the target.
    void PaintSelf(TBitmap* target, TRect rect) override {
        for (int y = rect.Top; y < rect.Bottom; ++y)
            for (int x = rect.Left; x < rect.Right; ++x)
                SetPixel(target, x, y, 0xFF000000u | (x - rect.Left) << 8 | (y - rect.Top));
    }
};

// The content is 40 x 40, seen through a 5 x 4 window at 2,3 with a scroll origin of 10,20, so
// frame pixel 2,3 shows buffer pixel 10,20 and 6,6 shows 14,23; the marker at content 12,21
// appears at 2 + 12 - 10, 3 + 21 - 20 = 4,4.
TEST(WidgetTree, OffscreenShowsTheBufferFromScrollOriginClippedToItsRectangle) {
    auto root = std::make_unique<KtWidget>();
    root->SetBounds(0, 0, 20, 20);
    auto* view = new CoordinateWidget;
    view->SetBounds(2, 3, 40, 40);  // content 40 x 40 ...
    view->SetWidth(5);              // ... seen through a 5 x 4 window
    view->SetHeight(4);
    view->Style << kt::wsOffscreen;
    // Only Left and Top are used here, as the scroll origin.
    view->ScrollOrigin = TRect(10, 20, 0, 0);
    view->Opacity = 10;  // not applied to the buffer
    view->SetParent(root.get());
    // A child is painted into the buffer, at its place in the content.
    CallLog log;
    auto* marker = new RecordingWidget("marker", &log, kRed);
    marker->SetBounds(12, 21, 1, 1);
    marker->SetParent(view);

    auto frame = MakeBitmap32(20, 20);
    root->PaintTo(frame.get());

    EXPECT_EQ(PixelAt(frame.get(), 2, 3), 0xFF000000u | 10 << 8 | 20);
    EXPECT_EQ(PixelAt(frame.get(), 6, 6), 0xFF000000u | 14 << 8 | 23);
    EXPECT_EQ(PixelAt(frame.get(), 4, 4), kRed);
    // The window ends at x 2 + 5 = 7 and at y 3 + 4 = 7, both exclusive.
    EXPECT_EQ(PixelAt(frame.get(), 7, 3), 0u);  // right of the widget's rectangle
    EXPECT_EQ(PixelAt(frame.get(), 2, 7), 0u);  // below it
    // The marker logs buffer coordinates, not frame coordinates.
    EXPECT_EQ(log, (CallLog{"marker.PaintSelf 12,21", "marker.OnPaint"}));
}

// Width and Height are assigned directly, so ContentExtent stays empty; neither the red root nor
// the green child reaches the frame, yet the root still reports OnPaint last.
TEST(WidgetTree, OffscreenWithEmptyExtentShowsNothingButReportsOnPaint) {
    CallLog log;
    auto root = std::make_unique<RecordingWidget>("view", &log, kRed);
    root->Width = 4;
    root->Height = 4;
    root->Style << kt::wsOffscreen;
    root->Add(new RecordingWidget("child", &log, kGreen), 0, 0, 2, 2);

    auto frame = MakeBitmap32(4, 4);
    root->PaintTo(frame.get());
    // 4 x 4 pixels at 4 bytes each, all zero.
    EXPECT_EQ(Bytes(frame.get()), std::vector<std::uint8_t>(4 * 4 * 4, 0));
    EXPECT_EQ(log.back(), "view.OnPaint");
}

// Six widgets in two levels, each pointing at one shared counter; a total of 6 means each
// destructor ran once.
TEST(WidgetTree, DeletingTheRootDeletesEveryWidgetOnce) {
    int destroyed = 0;
    auto* root = new RecordingWidget("root", nullptr);
    RecordingWidget* all[6] = {root};
    all[1] = root->Add(new RecordingWidget("a", nullptr), 0, 0, 1, 1);
    all[2] = root->Add(new RecordingWidget("b", nullptr), 0, 0, 1, 1);
    all[3] = root->Add(new RecordingWidget("c", nullptr), 0, 0, 1, 1);
    all[4] = all[2]->Add(new RecordingWidget("b1", nullptr), 0, 0, 1, 1);
    all[5] = all[2]->Add(new RecordingWidget("b2", nullptr), 0, 0, 1, 1);
    // Set after Add, since Destroyed is a plain field that the constructor does not take.
    for (auto* w : all) w->Destroyed = &destroyed;
    delete root;
    EXPECT_EQ(destroyed, 6);
}

// ---- DrawBitmap ------------------------------------------------------------------------------

// A 3 x 1 straight-alpha source: opaque, half covered, fully transparent.
std::unique_ptr<TBitmap> StraightSource() {
    auto src = MakeBitmap32(3, 1);
    SetPixel(src.get(), 0, 0, 0xFF3264C8);  // A 255, R 50, G 100, B 200
    SetPixel(src.get(), 1, 0, 0x803264C8);  // the same colour at alpha 128
    SetPixel(src.get(), 2, 0, 0x00FFFFFF);  // white, but fully transparent
    return src;
}

// The same source premultiplied: 200, 100, 50 at alpha 128 -> 100, 50, 25.
std::unique_ptr<TBitmap> PremultipliedSource() {
    auto src = MakeBitmap32(3, 1);
    SetPixel(src.get(), 0, 0, 0xFF3264C8);
    SetPixel(src.get(), 1, 0, 0x80193264);
    SetPixel(src.get(), 2, 0, 0x00000000);
    return src;
}

constexpr std::uint32_t kBackground = 0xFF282828;  // opaque grey 40

// A shift of 0 gives blue, 8 green, 16 red and 24 alpha.
int Channel(std::uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

// A copy premultiplies the straight source on the way and writes over the target, alpha included,
// while leaving the source bitmap unchanged.
TEST(WidgetTreeDrawBitmap, CopyReplacesTargetPixelsWithThePremultipliedSource) {
    auto src = StraightSource();
    const auto before = Bytes(src.get());
    auto target = MakeBitmap32(5, 2, kBackground);
    KtWidget w;
    w.DrawMode = kt::dmCopy;
    w.Opacity = 77;  // a copy ignores it

    // Only the rectangle's top-left corner counts; the source keeps its own size.
    w.DrawBitmap(target.get(), TRect(1, 0, 100, 100), src.get());

    EXPECT_EQ(PixelAt(target.get(), 0, 0), kBackground);
    EXPECT_EQ(PixelAt(target.get(), 1, 0), 0xFF3264C8u);
    EXPECT_EQ(PixelAt(target.get(), 2, 0), 0x80193264u);
    // White at alpha 0 premultiplies to all zero, so even a fully transparent source pixel
    // replaces the background.
    EXPECT_EQ(PixelAt(target.get(), 3, 0), 0x00000000u);  // replaced, alpha included
    EXPECT_EQ(PixelAt(target.get(), 4, 0), kBackground);
    EXPECT_EQ(PixelAt(target.get(), 1, 1), kBackground);
    EXPECT_EQ(Bytes(src.get()), before);
}

// Only the blue channel is checked, within 1: straight 200 at alpha 128 over 40 gives 200 * 128 /
// 255 + 40 * 127 / 255 ≈ 120, as does the premultiplied 100 + 40 * 127 / 255; mode 7, which has no
// name, must behave as straight.
TEST(WidgetTreeDrawBitmap, BlendModesOnA32BitTarget) {
    struct Case {
        const char* name;
        kt::KtDrawMode mode;
        bool premultipliedSource;
        std::uint8_t opacity;
        int halfBlue;  // expected blue of the half-covered pixel over grey 40
        int opaqueBlue;
    };
    const Case cases[] = {
        // 100 + 40 * (1 - 128/255) = 120
        {"straight", kt::dmStraightAlpha, false, 255, 120, 200},
        {"unknown mode behaves as straight", static_cast<kt::KtDrawMode>(7), false, 255, 120, 200},
        {"premultiplied", kt::dmPremultiplied, true, 255, 120, 200},
        // opaque: 200 * 128/255 + 40 * (1 - 128/255) = 120; half: 50 + 40 * (1 - 64/255) = 80
        {"premultiplied at opacity 128", kt::dmPremultiplied, true, 128, 80, 120},
        {"straight at opacity 0", kt::dmStraightAlpha, false, 0, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = c.premultipliedSource ? PremultipliedSource() : StraightSource();
        const auto before = Bytes(src.get());
        KtWidget w;
        w.DrawMode = c.mode;
        w.Opacity = c.opacity;

        // Twice, each time on a fresh target: the same picture both times.
        std::vector<std::uint8_t> first;
        // Drawing twice onto fresh targets shows that DrawBitmap leaves nothing in the widget or
        // the source that would change a second result.
        for (int round = 0; round < 2; ++round) {
            auto target = MakeBitmap32(4, 1, kBackground);
            w.DrawBitmap(target.get(), TRect(1, 0, 2, 1), src.get());
            EXPECT_EQ(PixelAt(target.get(), 0, 0), kBackground);
            EXPECT_NEAR(Channel(PixelAt(target.get(), 1, 0), 0), c.opaqueBlue, 1);
            EXPECT_NEAR(Channel(PixelAt(target.get(), 2, 0), 0), c.halfBlue, 1);
            // In the blend modes a fully transparent source pixel leaves the background, whereas a
            // copy writes zero.
            EXPECT_EQ(PixelAt(target.get(), 3, 0), kBackground);  // transparent source pixel
            if (round == 0) first = Bytes(target.get());
            else EXPECT_EQ(Bytes(target.get()), first);
        }
        EXPECT_EQ(Bytes(src.get()), before);
    }
}

// On a 24-bit target even dmCopy must blend, since the half-covered pixel is expected at 120
// rather than the copied 100.
TEST(WidgetTreeDrawBitmap, On24BitTargetStraightModesBlendInSoftwareAndPremultipliedThroughAlphaBlend) {
    struct Case {
        const char* name;
        kt::KtDrawMode mode;
        bool premultipliedSource;
    };
    // Both reach 120 from their own source; the wrong routine would give 70 (premultiplied twice)
    // or about 220 (a straight source taken as premultiplied).
    const Case cases[] = {
        {"copy", kt::dmCopy, false},
        {"straight", kt::dmStraightAlpha, false},
        {"premultiplied", kt::dmPremultiplied, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = c.premultipliedSource ? PremultipliedSource() : StraightSource();
        const auto before = Bytes(src.get());
        auto target = std::make_unique<TBitmap>();
        target->SetPixelFormat(pf24bit);
        target->SetSize(4, 1);
        // Three bytes per pixel, all 40, giving grey 40 with no alpha.
        for (int x = 0; x < 4; ++x) std::memset(static_cast<std::uint8_t*>(target->ScanLine(0)) + 3 * x, 40, 3);
        KtWidget w;
        w.DrawMode = c.mode;

        // A zero-size rectangle is enough, since only its top-left corner places the source.
        w.DrawBitmap(target.get(), TRect(1, 0, 1, 0), src.get());

        // The target must stay 24-bit; ASSERT stops the case because the byte offsets below assume
        // 3 bytes per pixel.
        ASSERT_EQ(target->PixelFormat(), pf24bit);
        auto* row = static_cast<std::uint8_t*>(target->ScanLine(0));
        EXPECT_EQ(row[0], 40);
        // Blue comes first in each 3-byte pixel, so offsets 3, 6 and 9 are the blue bytes of
        // pixels 1, 2 and 3.
        EXPECT_EQ(row[3], 200);
        EXPECT_NEAR(row[6], 120, 1);
        EXPECT_EQ(row[9], 40);
        EXPECT_EQ(Bytes(src.get()), before);
    }
}

}  // namespace
