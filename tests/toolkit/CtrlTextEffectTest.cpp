// Per-state text effects: what exists when, how each state is derived, copies and reports.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/KtCtrlTextEffect.h"
#include "TreeFixtures.h"

using kt::KtButtonOuterGlowTextEffect;
using kt::KtRadioButtonOuterGlowTextEffect;
using kt::KtTextRadiationEffect;

namespace {

using fixtures::ChangeCounter;

// Maps state 0..5 to its field, which stays null until that state is made.
KtTextRadiationEffect* Field(KtButtonOuterGlowTextEffect& e, int state) {
    KtTextRadiationEffect* const fields[] = {e.Raised, e.Sunken, e.Hovered, e.Disabled, e.Focused, e.Active};
    return fields[state];
}

// Counts the states made so far, from 1 (Raised only) to 6.
int MadeStates(KtButtonOuterGlowTextEffect& e) {
    int made = 0;
    for (int s = 0; s < 6; ++s) made += Field(e, s) != nullptr;
    return made;
}

// A Raised style that differs from a new effect in every setting.
void StyleRaised(KtTextRadiationEffect& raised) {
    raised.SetOpacity(100);
    raised.SetRadius(3);
    raised.SetSpread(40);
    raised.SetColor(clLime);
    raised.SetRadiationX(1);
    raised.SetRadiationY(-1);
    raised.GetFont()->SetHeight(-20);
    raised.GetFont()->SetColor(clRed);
}

// Compares every setting except identity, including offsets and font height and colour.
void ExpectSameSettings(KtTextRadiationEffect& a, KtTextRadiationEffect& b) {
    EXPECT_EQ(a.GetOpacity(), b.GetOpacity());
    EXPECT_EQ(a.GetRadius(), b.GetRadius());
    EXPECT_EQ(a.GetSpread(), b.GetSpread());
    EXPECT_EQ(a.GetColor(), b.GetColor());
    EXPECT_EQ(a.GetRadiationX(), b.GetRadiationX());
    EXPECT_EQ(a.GetRadiationY(), b.GetRadiationY());
    EXPECT_EQ(a.GetOffsetX(), b.GetOffsetX());
    EXPECT_EQ(a.GetOffsetY(), b.GetOffsetY());
    EXPECT_EQ(a.GetFont()->Height(), b.GetFont()->Height());
    EXPECT_EQ(a.GetFont()->Color(), b.GetFont()->Color());
}

}  // namespace

TEST(ButtonTextEffect, HoldsOnlyRaisedUntilAnotherStateIsRead) {
    KtButtonOuterGlowTextEffect effect;
    ASSERT_NE(effect.Raised, nullptr);
    for (int check : {0, 1})
        for (int state : {0, 6, -1}) EXPECT_EQ(effect.GetTextPainter(check, state), effect.Raised->GetPainter());
    // None of those reads made another state.
    EXPECT_EQ(MadeStates(effect), 1);
}

TEST(ButtonTextEffect, FirstReadDerivesEachStateFromRaisedByItsRule) {
    struct Case {
        int state;
        bool copiesGlow;
        int offset;
        TColor fontColor;
        int reports;
    };
    // Sunken keeps default glow and moves by 2 with two reports. The other states copy the glow
    // with one report, and Disabled greys its font.
    const Case cases[] = {
        {1, false, 2, clRed, 2},        // Sunken: font only, moved by (2, 2)
        {2, true, 0, clRed, 1},         // Hovered
        {3, true, 0, clGrayText, 1},    // Disabled: greyed
        {4, true, 0, clRed, 1},         // Focused
        {5, true, 0, clRed, 1},         // Active
    };
    // Default settings, used to check that Sunken does not take Raised's glow.
    const KtTextRadiationEffect fresh;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state);
        ChangeCounter changes;
        KtButtonOuterGlowTextEffect effect(changes.Event());
        StyleRaised(*effect.Raised);
        // Reset so that only the reports of the first read are counted.
        changes.Count = 0;

        TTextPainter* painter = effect.GetTextPainter(0, c.state);

        KtTextRadiationEffect* made = Field(effect, c.state);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(painter, made->GetPainter());
        EXPECT_EQ(MadeStates(effect), 2);
        EXPECT_EQ(changes.Count, c.reports);
        EXPECT_EQ(changes.LastSender, &effect);
        const KtTextRadiationEffect& glowFrom = c.copiesGlow ? *effect.Raised : fresh;
        EXPECT_EQ(made->GetOpacity(), glowFrom.GetOpacity());
        EXPECT_EQ(made->GetRadius(), glowFrom.GetRadius());
        EXPECT_EQ(made->GetSpread(), glowFrom.GetSpread());
        EXPECT_EQ(made->GetColor(), glowFrom.GetColor());
        EXPECT_EQ(made->GetRadiationX(), glowFrom.GetRadiationX());
        EXPECT_EQ(made->GetRadiationY(), glowFrom.GetRadiationY());
        EXPECT_EQ(made->GetOffsetX(), c.offset);
        EXPECT_EQ(made->GetOffsetY(), c.offset);
        // Every derived state takes Raised's font height.
        EXPECT_EQ(made->GetFont()->Height(), -20);
        EXPECT_EQ(made->GetFont()->Color(), c.fontColor);
        // Greying Disabled changed only the copy, not Raised's font.
        EXPECT_EQ(effect.Raised->GetFont()->Color(), clRed);

        // A second read makes and reports nothing.
        EXPECT_EQ(effect.GetTextPainter(0, c.state), painter);
        EXPECT_EQ(changes.Count, c.reports);
    }
}

TEST(ButtonTextEffect, StateEffectsAreDerivedOnceAndWritesCopyIntoTheOwnedObject) {
    ChangeCounter changes;
    KtButtonOuterGlowTextEffect effect(changes.Event());
    // This read makes Hovered from Raised as it stands now.
    KtTextRadiationEffect* hovered = effect.GetHovered();
    effect.Raised->GetFont()->SetHeight(-40);
    // Hovered holds a copy, so later changes to Raised do not follow.
    EXPECT_NE(hovered->GetFont()->Height(), -40) << "a later change of Raised does not reach Hovered";

    // Writing Focused before it was ever read: made from Raised, then takes the written settings.
    KtTextRadiationEffect written;
    written.SetOffsetX(9);
    written.GetFont()->SetColor(clBlue);
    changes.Count = 0;
    // Focused is first made from Raised (one report), then takes `written`'s settings (a second
    // report), for a total of 2.
    effect.SetFocused(&written);
    ASSERT_NE(effect.Focused, nullptr);
    EXPECT_NE(effect.Focused, &written);
    EXPECT_EQ(effect.Focused->GetOffsetX(), 9);
    EXPECT_EQ(effect.Focused->GetFont()->Color(), clBlue);
    EXPECT_EQ(changes.Count, 2);

    // The object a property already holds changes nothing.
    changes.Count = 0;
    // Writing the object a state already holds reports nothing.
    effect.SetFocused(effect.Focused);
    effect.SetRaised(effect.Raised);
    EXPECT_EQ(changes.Count, 0);

    // Null: nothing while the state does not exist yet, an assign error once it does.
    effect.SetActive(nullptr);
    EXPECT_EQ(effect.Active, nullptr);
    EXPECT_THROW(effect.SetHovered(nullptr), EConvertError);
    EXPECT_THROW(effect.SetRaised(nullptr), EConvertError);
    EXPECT_EQ(changes.Count, 0);
}

TEST(ButtonTextEffect, AssignMakesAllSixOnBothSidesAndCopiesStateByState) {
    KtButtonOuterGlowTextEffect source, dest;
    StyleRaised(*source.Raised);
    // Disabled is made now, before `sourceChanges` is attached, so its report is not counted.
    source.GetDisabled()->SetOffsetY(7);
    ChangeCounter sourceChanges;
    source.OnChange = sourceChanges.Event();

    dest.Assign(&source);

    EXPECT_EQ(MadeStates(source), 6);
    EXPECT_EQ(MadeStates(dest), 6);
    for (int s = 0; s < 6; ++s) {
        SCOPED_TRACE(testing::Message() << "state " << s);
        EXPECT_NE(Field(dest, s), Field(source, s));
        ExpectSameSettings(*Field(dest, s), *Field(source, s));
    }
    EXPECT_EQ(dest.Disabled->GetOffsetY(), 7);
    // Making the source's missing states reports on the source; that is all it reports.
    EXPECT_EQ(sourceChanges.Count, 2 + 1 + 1 + 1);
}

TEST(RadioTextEffect, UncheckedLooksNeverMakeTheCheckedSet) {
    KtRadioButtonOuterGlowTextEffect effect;
    ASSERT_NE(effect.Unchecked, nullptr);
    EXPECT_EQ(effect.GetTextPainter(0, 2), effect.Unchecked->GetHovered()->GetPainter());
    // Check value 2 reads the Unchecked set as well.
    EXPECT_EQ(effect.GetTextPainter(2, 0), effect.Unchecked->Raised->GetPainter());
    EXPECT_EQ(effect.Checked, nullptr);
}

TEST(RadioTextEffect, FirstCheckedReadMakesTheCheckedSetAsACopyOfUnchecked) {
    KtRadioButtonOuterGlowTextEffect effect;
    ChangeCounter changes;
    effect.OnChange = changes.Event();
    StyleRaised(*effect.Unchecked->Raised);
    // A change inside a set is reported with the radio effect as sender.
    EXPECT_EQ(changes.LastSender, &effect) << "reports of a set arrive as the radio effect's own";

    // This read makes Checked as a copy of Unchecked. Copying first makes all six Unchecked
    // states.
    TTextPainter* painter = effect.GetTextPainter(1, 1);

    ASSERT_NE(effect.Checked, nullptr);
    EXPECT_EQ(painter, effect.Checked->Sunken->GetPainter());
    EXPECT_EQ(MadeStates(*effect.Checked), 6);
    EXPECT_EQ(MadeStates(*effect.Unchecked), 6);
    for (int s = 0; s < 6; ++s) {
        SCOPED_TRACE(testing::Message() << "state " << s);
        ExpectSameSettings(*Field(*effect.Checked, s), *Field(*effect.Unchecked, s));
    }
    EXPECT_EQ(effect.Checked->Raised->GetFont()->Color(), clRed);
    // Disabled's grey font is carried into the checked copy.
    EXPECT_EQ(effect.Checked->Disabled->GetFont()->Color(), clGrayText);
}

TEST(RadioTextEffect, WritingCheckedFirstMakesItThenTakesTheWrittenSet) {
    KtRadioButtonOuterGlowTextEffect effect;
    StyleRaised(*effect.Unchecked->Raised);
    KtButtonOuterGlowTextEffect written;
    written.Raised->GetFont()->SetColor(clBlue);

    // Checked is made first, then takes `written`'s settings into its own object.
    effect.SetChecked(&written);

    ASSERT_NE(effect.Checked, nullptr);
    EXPECT_NE(effect.Checked, &written);
    EXPECT_EQ(effect.Checked->Raised->GetFont()->Color(), clBlue);
    // Unchecked keeps its red Raised font.
    EXPECT_EQ(effect.Unchecked->Raised->GetFont()->Color(), clRed);
}

TEST(RadioTextEffect, AssignCopiesBothSetsIntoTheDestinationsOwn) {
    KtRadioButtonOuterGlowTextEffect source, dest;
    StyleRaised(*source.Unchecked->Raised);
    // `GetChecked` makes the source's Checked set so it can be given its own offset of 5.
    source.GetChecked()->Raised->SetOffsetX(5);
    KtButtonOuterGlowTextEffect* destUnchecked = dest.Unchecked;

    dest.Assign(&source);

    // Assign copies into the destination's existing Unchecked object, and into a Checked set of
    // its own.
    EXPECT_EQ(dest.Unchecked, destUnchecked);
    ASSERT_NE(dest.Checked, nullptr);
    EXPECT_NE(dest.Checked, source.Checked);
    EXPECT_EQ(dest.Unchecked->Raised->GetFont()->Color(), clRed);
    EXPECT_EQ(dest.Checked->Raised->GetOffsetX(), 5);
    // The offset of 5 belongs to Checked only and does not reach Unchecked.
    EXPECT_EQ(dest.Unchecked->Raised->GetOffsetX(), 0);
}

TEST(TextEffects, RefuseForeignDestinations) {
    KtButtonOuterGlowTextEffect button;
    KtRadioButtonOuterGlowTextEffect radio;
    auto errorOf = [](TPersistent& dest, TPersistent* source) -> std::wstring {
        try {
            dest.Assign(source);
        } catch (const EConvertError& e) {
            return e.Message();
        }
        return L"(no error)";
    };
    EXPECT_EQ(errorOf(radio, &button),
              L"Cannot assign a KtButtonOuterGlowTextEffect to a KtRadioButtonOuterGlowTextEffect");
    EXPECT_EQ(errorOf(button, &radio),
              L"Cannot assign a KtRadioButtonOuterGlowTextEffect to a KtButtonOuterGlowTextEffect");
    // Even a state effect refuses a whole button effect as its source.
    EXPECT_EQ(errorOf(*button.Raised, &button),
              L"Cannot assign a KtButtonOuterGlowTextEffect to a KtTextRadiationEffect");
    // The refused assigns made nothing: radio still has no Checked set, and button has only
    // Raised.
    EXPECT_EQ(radio.Checked, nullptr);
    EXPECT_EQ(MadeStates(button), 1);
}
