// Per-state appearances: fall-backs, change reports and copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/KtAppearance.h"

using kt::KtButtonAppearance;
using kt::KtRadioButtonAppearance;

namespace {

// Bit i of a mask loads ButtonState i.
enum : unsigned { R = 1u << 0, S = 1u << 1, H = 1u << 2, D = 1u << 3, F = 1u << 4, A = 1u << 5, All = 0x3F };

// Builds a 32-bit bitmap of the given size with its pixels left as they are. Callers pass `.get()`
// straight to `Assign`, so only the size is carried over. The temporary lives until the end of
// that full expression.
std::unique_ptr<TBitmap> Image(int width, int height) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(width, height);
    return bitmap;
}

// Maps index 0..5 to the appearance's own bitmaps in ButtonState order, the same order as the bits
// of the mask enum. The index must stay within 0..5. Pointers come back unchanged, so tests can
// compare them for identity.
TBitmap* Stored(KtButtonAppearance& set, int index) {
    TBitmap* const bitmaps[] = {set.GetRaised(),   set.GetSunken(),  set.GetHovered(),
                                set.GetDisabled(), set.GetFocused(), set.GetActive()};
    return bitmaps[index];
}

// Loads the states of mask, each with its own size so a copy can be told apart.
void Load(KtButtonAppearance& set, unsigned mask) {
    // Set bit i gives state i a bitmap (10 + i) x 4. For example, Active (i = 5) is 15 wide and
    // Disabled (i = 3) is 13 wide; later tests use these widths to recognise copies. Each Assign
    // reports through the set's change event.
    for (int i = 0; i < 6; ++i)
        if (mask & (1u << i)) Stored(set, i)->Assign(Image(10 + i, 4).get());
}

// Collects change reports. `Event()` captures `this`, so the log must outlive every appearance
// built with its event.
struct ReportLog {
    std::vector<int> Indices;
    std::vector<TObject*> Senders;
    kt::KtAppearanceChangeEvent Event() {
        return [this](TObject* sender, int index) {
            // Index and sender are kept side by side. Tests clear only `Indices`, so `Senders`
            // keeps every report made since the log was built.
            Indices.push_back(index);
            Senders.push_back(sender);
        };
    }
    // One entry per run of equal indices: how often the platform fires per Assign is its own affair.
    std::vector<int> Runs() const {
        // Collapses neighbouring duplicates only. {1, 1, 1} becomes {1} and {6, 6, 0} becomes {6,
        // 0}, but {0, 1, 0} keeps all three entries.
        std::vector<int> runs;
        for (int i : Indices)
            if (runs.empty() || runs.back() != i) runs.push_back(i);
        return runs;
    }
};

}  // namespace

// Null and a bitmap with either side zero count as empty; 1 x 1 is the smallest non-empty size.
TEST(BitmapEmptiness, NullOrAZeroSideIsEmpty) {
    EXPECT_TRUE(kt::IsBitmapEmpty(nullptr));
    EXPECT_TRUE(kt::IsBitmapEmpty(Image(0, 5).get()));
    EXPECT_TRUE(kt::IsBitmapEmpty(Image(5, 0).get()));
    EXPECT_FALSE(kt::IsBitmapEmpty(Image(1, 1).get()));
}

// Each case loads a mask, asks for one state and names which stored bitmap must answer. The
// comparison is by pointer, so the fall-back must return a stored bitmap itself, never a copy.
TEST(ButtonAppearance, FallsBackAlongItsChains) {
    struct Case {
        unsigned loaded;
        int state;
        int answered;
    };
    // Worked case: with {R | S, 5, 0} loaded, Active is empty and Hovered is empty, so the answer
    // is Raised, although Sunken is loaded.
    const Case cases[] = {
        // Nothing loaded: the empty Raised bitmap for every state.
        {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}, {0, 5, 0},
        // Only Raised: every state draws it.
        {R, 1, 0}, {R, 2, 0}, {R, 3, 0}, {R, 4, 0}, {R, 5, 0},
        // The buttons of the panel: Focused and Active go to Hovered.
        {R | S | H | D, 1, 1}, {R | S | H | D, 2, 2}, {R | S | H | D, 3, 3}, {R | S | H | D, 4, 2}, {R | S | H | D, 5, 2},
        // Active falls through an empty Hovered to Raised, never to Sunken.
        {R | S, 5, 0}, {R | S, 4, 0}, {R | S, 2, 0}, {R | S, 1, 1},
        // Disabled goes straight to Raised.
        {R | H, 3, 0},
        // States out of range are Raised, however much is loaded.
        {All, 6, 0}, {All, -1, 0}, {All, 4, 4}, {All, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loaded " << c.loaded << ", state " << c.state);
        // A fresh appearance with no event for every case, so no state leaks from one case into
        // the next.
        KtButtonAppearance appearance(nullptr);
        Load(appearance, c.loaded);
        // Check values 0 and 1 must give the same answer: a plain button appearance ignores the
        // check argument.
        for (int check : {0, 1}) {
            TBitmap* answer = appearance.GetBitmap(check, c.state);
            // Even with nothing loaded the answer is a real bitmap (the empty Raised one), never
            // null.
            ASSERT_NE(answer, nullptr);
            EXPECT_EQ(answer, Stored(appearance, c.answered));
        }
    }
}

// The checked set is consulted only for check value 1. It answers from its own chain whenever it
// holds anything, and hands over to Unchecked only when it is empty.
TEST(RadioButtonAppearance, CheckedLookFallsBackWithinItsOwnSetFirst) {
    struct Case {
        const char* name;
        unsigned checked, unchecked;
        int check, state;
        bool fromChecked;
        int answered;
    };
    // Worked case: with Checked R | H and check 1, Disabled answers Checked's Raised, not
    // Unchecked's loaded Disabled. Sunken, being empty, goes to Checked's Hovered.
    const Case cases[] = {
        {"panel images, checked hovered", R | H, R | H | D, 1, 2, true, 2},
        {"panel images, checked pressed", R | H, R | H | D, 1, 1, true, 2},
        {"panel images, checked disabled", R | H, R | H | D, 1, 3, true, 0},
        {"panel images, unchecked disabled", R | H, R | H | D, 0, 3, false, 3},
        {"empty checked set", 0, R | H | D, 1, 3, false, 3},
        {"empty checked set, raised", 0, R, 1, 0, false, 0},
        {"check state 0 ignores the checked set", All, R, 0, 2, false, 0},
        {"check state 2 ignores the checked set", All, R, 2, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KtRadioButtonAppearance appearance(nullptr);
        Load(*appearance.Checked, c.checked);
        Load(*appearance.Unchecked, c.unchecked);
        // The expected bitmap is looked up in whichever set the case names, again compared by
        // pointer.
        KtButtonAppearance& set = c.fromChecked ? *appearance.Checked : *appearance.Unchecked;
        EXPECT_EQ(appearance.GetBitmap(c.check, c.state), Stored(set, c.answered));
    }
}

TEST(ButtonAppearance, ReportsEachChangeWithTheIndexOfItsBitmap) {
    ReportLog log;
    // This appearance reports into `log` for the rest of the test.
    KtButtonAppearance appearance(log.Event());
    EXPECT_TRUE(log.Indices.empty()) << "construction reports nothing";

    // Writing into a stored bitmap directly, without a setter, is still reported, with Raised's
    // index 0.
    appearance.GetRaised()->Assign(Image(8, 8).get());
    EXPECT_EQ(log.Runs(), std::vector<int>{0});

    log.Indices.clear();
    auto image = Image(12, 6);
    // Reports follow call order: Active (5) is reported before Focused (4).
    appearance.SetActive(image.get());
    appearance.SetFocused(image.get());
    EXPECT_EQ(log.Runs(), (std::vector<int>{5, 4}));
    EXPECT_EQ(appearance.GetActive()->Width(), 12);
    EXPECT_EQ(appearance.GetFocused()->Height(), 6);
    // Sizes match the source, but the stored bitmap stays the appearance's own object.
    EXPECT_NE(appearance.GetActive(), image.get()) << "the image is copied, not taken";

    // Writing a property reports through the bitmap's own change and once more itself.
    log.Indices.clear();
    appearance.SetSunken(image.get());
    // At least two reports are expected, yet they form one run because all of them carry index 1.
    EXPECT_GE(log.Indices.size(), 2u);
    EXPECT_EQ(log.Runs(), std::vector<int>{1});

    log.Indices.clear();
    // A null source empties Sunken rather than throwing, and it is still reported as index 1.
    appearance.SetSunken(nullptr);
    EXPECT_TRUE(kt::IsBitmapEmpty(appearance.GetSunken()));
    EXPECT_EQ(log.Runs(), std::vector<int>{1});
    // Every report of the whole test names the appearance as sender, never the bitmap that
    // changed.
    for (TObject* sender : log.Senders) EXPECT_EQ(sender, &appearance);
}

TEST(RadioButtonAppearance, ReportsTheCheckedSetFromSix) {
    ReportLog log;
    // The radio appearance reports both of its sets through this one event.
    KtRadioButtonAppearance appearance(log.Event());

    appearance.Checked->GetRaised()->Assign(Image(8, 8).get());
    appearance.Unchecked->GetRaised()->Assign(Image(8, 8).get());
    appearance.Checked->GetHovered()->Assign(Image(8, 8).get());
    // Checked indices are shifted by six (Checked Raised is 6, Checked Hovered is 8), while
    // Unchecked keeps 0..5.
    EXPECT_EQ(log.Runs(), (std::vector<int>{6, 0, 8}));
    for (TObject* sender : log.Senders) EXPECT_EQ(sender, &appearance);

    // Writing the Checked property copies into the Checked set only.
    KtButtonAppearance images(nullptr);
    Load(images, All);
    log.Indices.clear();
    // Copies all six bitmaps of `images` into Checked, reported 6 through 11 in state order.
    appearance.SetChecked(&images);
    EXPECT_EQ(log.Runs(), (std::vector<int>{6, 7, 8, 9, 10, 11}));
    // 15 is 10 + 5, the width `Load` gave Active in `images`.
    EXPECT_EQ(appearance.Checked->GetActive()->Width(), 15);
    // The Unchecked set is left empty by the write.
    EXPECT_TRUE(kt::IsBitmapEmpty(appearance.Unchecked->GetActive()));
}

TEST(ButtonAppearance, AssignCopiesInIndexOrderThroughTheDestinationsReports) {
    ReportLog sourceLog, destLog;
    KtButtonAppearance source(sourceLog.Event());
    Load(source, All);
    // Clears the load reports so that an empty log afterwards shows that Assign reported nothing
    // on the source.
    sourceLog.Indices.clear();
    KtButtonAppearance dest(destLog.Event());

    dest.Assign(&source);

    // Assign copies in state order and reports through the destination's own event.
    EXPECT_EQ(destLog.Runs(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(sourceLog.Indices.empty());
    for (int i = 0; i < 6; ++i) {
        // Each bitmap is a separate object with the source's size.
        EXPECT_NE(Stored(dest, i), Stored(source, i));
        EXPECT_EQ(Stored(dest, i)->Width(), 10 + i);
    }
    // Two independent objects: changing the source afterwards leaves the copy alone.
    source.SetRaised(nullptr);
    // Still 10 wide after the source's Raised was emptied.
    EXPECT_EQ(dest.GetRaised()->Width(), 10);
}

TEST(RadioButtonAppearance, AssignCopiesCheckedThenUncheckedAndLeavesTwoWholeObjects) {
    ReportLog destLog;
    // Kept on the heap so it can be destroyed before the destination is read, which shows the
    // destination keeps no reference to it.
    auto source = std::make_unique<KtRadioButtonAppearance>(nullptr);
    Load(*source->Checked, All);
    Load(*source->Unchecked, R | H | D);
    KtRadioButtonAppearance dest(destLog.Event());
    // The set pointers are saved to check that Assign copies into the existing sets rather than
    // replacing them.
    KtButtonAppearance* destChecked = dest.Checked;
    KtButtonAppearance* destUnchecked = dest.Unchecked;

    dest.Assign(source.get());

    // Checked is copied first (6..11), then Unchecked (0..5).
    EXPECT_EQ(destLog.Runs(), (std::vector<int>{6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(dest.Checked, destChecked);
    EXPECT_EQ(dest.Unchecked, destUnchecked);
    source.reset();
    EXPECT_EQ(dest.Checked->GetActive()->Width(), 15);
    // 13 is 10 + 3, Disabled's width from `Load`.
    EXPECT_EQ(dest.Unchecked->GetDisabled()->Width(), 13);
    // Sunken was never loaded in the source's Unchecked set, so it arrives empty.
    EXPECT_TRUE(kt::IsBitmapEmpty(dest.Unchecked->GetSunken()));
    // The source's Checked set had all six states, so the checked Disabled look answers from
    // Checked.
    EXPECT_EQ(dest.GetBitmap(1, 3), dest.Checked->GetDisabled());
}

TEST(Appearances, RefuseForeignDestinationsAndNullSets) {
    KtButtonAppearance button(nullptr);
    Load(button, R);
    KtRadioButtonAppearance radio(nullptr);
    Load(*radio.Unchecked, R);

    // Runs one call and returns its EConvertError message. A call that throws nothing yields "(no
    // error)", which shows up as a mismatch.
    auto errorOf = [](auto&& assign) -> std::wstring {
        try {
            assign();
        } catch (const EConvertError& e) {
            return e.Message();
        }
        return L"(no error)";
    };
    // The message names the source class first, then the destination.
    EXPECT_EQ(errorOf([&] { radio.Assign(&button); }),
              L"Cannot assign a KtButtonAppearance to a KtRadioButtonAppearance");
    EXPECT_EQ(errorOf([&] { button.Assign(&radio); }),
              L"Cannot assign a KtRadioButtonAppearance to a KtButtonAppearance");
    // A null set is refused with a "nil" message instead of emptying the set.
    EXPECT_EQ(errorOf([&] { radio.SetUnchecked(nullptr); }), L"Cannot assign a nil to a KtButtonAppearance");
    EXPECT_THROW(radio.SetChecked(nullptr), EConvertError);

    // The refused assigns left both appearances as they were.
    EXPECT_EQ(radio.Unchecked->GetRaised()->Width(), 10);
    EXPECT_EQ(button.GetRaised()->Width(), 10);
}
