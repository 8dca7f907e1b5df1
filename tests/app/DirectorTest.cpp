/*
 * Drives a Director, built by PanelFixture::Start, through mode changes, widget clicks, paints and
 * WM_DOCK_EVENT messages. It checks visibility, label texts, layout at scale 1 and 2, language
 * adjustments, the Select value in Status.txt, GDI and heap counts, and how the link holds the
 * fade. Visibility is reduced to a set of widget names and compared against a table, so a failure
 * lists the names that differ. Each test starts one panel and relies on the fixture's TearDown to
 * delete it and remove the files it wrote. Tests that start several panels call TearDown
 * themselves between starts.
 */
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PanelFixture.h"
#include "app/OsdMode.h"
#include "toolkit/KtTextEffect.h"
#include "toolkit/PerPixelLayeredWindow.h"
#include "toolkit/WdgControls.h"
#include "toolkit/WdgImage.h"
#include "toolkit/WdgLabel.h"
#include "vcl/GdiObjects.h"

namespace {

using Widgets = std::map<std::string, kt::KtWidget*>;

// These are the twelve widgets whose visibility depends on the scene. Root, TitleLabel,
// CategoryLabel, FileNameLabel and CloseButton are left out because
// EachEventShowsItsWidgetsAndTexts expects them visible in every scene.
Widgets EventWidgets(Director* d) {
    return {{"WifiLabel", d->WifiLabel},     {"LanLabel", d->LanLabel},       {"MessageLabel", d->MessageLabel},
            {"LinkLabel", d->LinkLabel},     {"WifiRadio", d->WifiRadio},     {"LanRadio", d->LanRadio},
            {"HelpButton", d->HelpButton},   {"NoPowerIcon", d->NoPowerIcon}, {"LanIcon", d->LanIcon},
            {"WifiIcon", d->WifiIcon},       {"ConnectedIcon", d->ConnectedIcon},
            {"NoLinkIcon", d->NoLinkIcon}};
}

// A std::set makes the comparison ignore order, and a failing EXPECT_EQ prints the names that
// differ instead of pointer values.
std::set<std::string> VisibleEventWidgets(Director* d) {
    std::set<std::string> shown;
    for (const auto& [name, widget] : EventWidgets(d))
        if (widget->Visible) shown.insert(name);
    return shown;
}

const wchar_t* const NoPowerMessage = L"Charge the Harbex Dock to a power source using the power adapter.";
const wchar_t* const SwitchLanMessage =
    L"When docked on Harbex Dock, your notebook PC's LAN port function is disabled. You can use the the LAN port "
    L"on Harbex Dock to connect to the Internet.";
const wchar_t* const SwitchWifiMessage = L"Please select the network access";
const wchar_t* const DownloadMessage = L"You need to update the network card driver. Please download it from:";
const wchar_t* const CategoryText = L"Category:\r\nDownload  >  Software && Tools  >  Drivers\r\n\r\n";
const wchar_t* const FileNameText = L"File Name:\r\nWindows 10 32-bit/64-bit HLK/WHCK drivers setup program";

// Mode is a plain int, so the table can also hold numbers that are not OsdMode constants (0, 7,
// -1). Shown is the exact set of visible names; any other widget in EventWidgets must be hidden.
// DriverTexts tells whether CategoryLabel and FileNameLabel must hold the driver texts or be
// empty.
struct SceneCase {
    int Mode;
    std::set<std::string> Shown;
    const wchar_t* Message;  // null: the text the previous scene left
    bool DriverTexts;
};

// Run in this order, so that the scenes without an event of their own follow one that set texts.
const SceneCase Scenes[] = {
    {OsdMode::NoPower, {"MessageLabel", "NoPowerIcon"}, NoPowerMessage, false},
    {OsdMode::DownloadNotify, {"MessageLabel", "LinkLabel", "HelpButton"}, DownloadMessage, true},
    {OsdMode::SwitchLan, {"MessageLabel", "HelpButton", "LanIcon"}, SwitchLanMessage, false},
    {OsdMode::SwitchWifi,
     {"WifiLabel", "LanLabel", "MessageLabel", "WifiRadio", "LanRadio", "HelpButton", "WifiIcon"},
     SwitchWifiMessage,
     false},
    {OsdMode::Connected, {"HelpButton", "ConnectedIcon"}, L"", false},
    {OsdMode::DownloadNotify, {"MessageLabel", "LinkLabel", "HelpButton"}, DownloadMessage, true},
    {0, {"HelpButton"}, nullptr, false},
    {OsdMode::NbDockNoLink, {"HelpButton", "NoLinkIcon"}, L"", false},
    {7, {"HelpButton"}, nullptr, false},
    {-1, {"HelpButton"}, nullptr, false},
};

// The panel starts in SwitchWifi, so the first scene, NoPower, is a real change. For the unknown
// modes the message is whatever the scene before left. After the second DownloadNotify, mode 0
// must still show DownloadMessage while the category and file name labels are empty. After
// NbDockNoLink set L"", mode 7 must keep L"".
TEST_F(PanelFixture, EachEventShowsItsWidgetsAndTexts) {
    Director* d = Start(OsdMode::SwitchWifi);
    for (const SceneCase& scene : Scenes) {
        SCOPED_TRACE(testing::Message() << "mode " << scene.Mode);
        // This is read before SetMode so that a null Message can be compared against the text the
        // previous scene left.
        const UnicodeString messageBefore = d->MessageLabel->Text;
        d->SetMode(scene.Mode);
        // The Director stores even an unknown number such as -1 as its Mode.
        EXPECT_EQ(d->Mode, scene.Mode);
        EXPECT_EQ(VisibleEventWidgets(d), scene.Shown);
        EXPECT_EQ(d->MessageLabel->Text, scene.Message ? UnicodeString(scene.Message) : messageBefore);
        EXPECT_EQ(d->TitleLabel->Text, L"Norvane Harbex Dock");
        EXPECT_EQ(d->CategoryLabel->Text, scene.DriverTexts ? CategoryText : L"");
        EXPECT_EQ(d->FileNameLabel->Text, scene.DriverTexts ? FileNameText : L"");
        // These stay visible in every scene.
        for (kt::KtWidget* w : {(kt::KtWidget*)d->Root, (kt::KtWidget*)d->TitleLabel, (kt::KtWidget*)d->CategoryLabel,
                                (kt::KtWidget*)d->FileNameLabel, (kt::KtWidget*)d->CloseButton})
            EXPECT_TRUE(w->Visible);
    }
}

// The link text splits the driver page address with a CRLF. substr(lineBreak + 2) skips both break
// characters. Joining the two halves without the break must give DriverPageAddress() exactly.
TEST_F(PanelFixture, TheLinkShowsTheDriverPageOnTwoLines) {
    Director* d = Start(OsdMode::DownloadNotify);
    const UnicodeString link = d->LinkLabel->Text;
    const auto lineBreak = link.find(L"\r\n");
    ASSERT_NE(lineBreak, UnicodeString::npos);
    EXPECT_EQ(link.substr(lineBreak + 2), L"Super-Speed_USB_Ethernet/AX88179");
    EXPECT_TRUE(link.substr(0, lineBreak).ends_with(L"/en/product/USBEthernet/"));
    EXPECT_EQ(link.substr(0, lineBreak) + link.substr(lineBreak + 2), DriverPageAddress());
    EXPECT_TRUE(DriverPageAddress().starts_with(L"https://"));
}

// The text is overwritten after the start. If SetMode re-applied the scene for a mode that is
// already current, the marker would be replaced. IsMode must report only the current mode.
TEST_F(PanelFixture, TheSameEventAgainChangesNothing) {
    Director* d = Start(OsdMode::NoPower);
    d->MessageLabel->Text = L"marker";
    d->SetMode(OsdMode::NoPower);
    EXPECT_EQ(d->MessageLabel->Text, L"marker");
    EXPECT_TRUE(d->IsMode(OsdMode::NoPower));
    EXPECT_FALSE(d->IsMode(OsdMode::SwitchLan));
}

// Status.txt is reset to Select=1 before each start. Every start mode must check WifiRadio and
// write 0, so building the panel always records Wi-Fi.
TEST_F(PanelFixture, EveryBuildChecksWifiAndRecordsIt) {
    for (int mode : {OsdMode::NoPower, OsdMode::SwitchWifi, OsdMode::DownloadNotify}) {
        SCOPED_TRACE(mode);
        WriteProgramFile(L"Status.txt", "[Main]\r\nSelect=1\r\n");
        Director* d = Start(mode);
        EXPECT_TRUE(d->WifiRadio->IsChecked());
        EXPECT_FALSE(d->LanRadio->IsChecked());
        EXPECT_EQ(StatusSelect(), L"0");
        // TearDown sets PanelForm to null, so the framework's own TearDown call after the loop
        // skips the delete and only removes files again.
        TearDown();
    }
}

TEST_F(PanelFixture, AReadOnlyStatusFileIsStillRewritten) {
    WriteProgramFile(L"Status.txt", "[Main]\r\nSelect=1\r\n");
    // The file is read-only and hidden. The panel must still write 0 at the start and 1 through
    // WriteNetworkSelect(true). The fixture resets the attributes to normal before it deletes the
    // file.
    SetFileAttributesW((ProgramFolder() + L"Status.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    Director* d = Start(OsdMode::SwitchWifi);
    EXPECT_EQ(StatusSelect(), L"0");
    d->WriteNetworkSelect(true);
    EXPECT_EQ(StatusSelect(), L"1");
}

// A LAN click shows LanIcon and writes 1, a Wi-Fi click shows WifiIcon and writes 0.
TEST_F(PanelFixture, RadioClicksSwitchTheIconAndTheRecordedChoice) {
    Director* d = Start(OsdMode::SwitchWifi);
    d->OnWidgetClick(d->LanRadio);
    EXPECT_TRUE(d->LanIcon->Visible);
    EXPECT_FALSE(d->WifiIcon->Visible);
    EXPECT_EQ(StatusSelect(), L"1");
    d->OnWidgetClick(d->WifiRadio);
    EXPECT_FALSE(d->LanIcon->Visible);
    EXPECT_TRUE(d->WifiIcon->Visible);
    EXPECT_EQ(StatusSelect(), L"0");
    // A later Wi-Fi scene shows the Wi-Fi icon but keeps the user's choice.
    d->OnWidgetClick(d->LanRadio);
    // A scene change back to SwitchWifi resets the icon but, unlike building the panel, does not
    // write the status. The 1 from the last LAN click therefore survives.
    d->SetMode(OsdMode::Connected);
    d->SetMode(OsdMode::SwitchWifi);
    EXPECT_TRUE(d->WifiIcon->Visible);
    EXPECT_EQ(StatusSelect(), L"1");
}

// The defaulted operator== lets one EXPECT_EQ compare all four fields at once and print both boxes
// on failure.
struct Box {
    int Left, Top, Width, Height;
    bool operator==(const Box&) const = default;
};

Box BoxOf(const kt::KtWidget* w) { return {w->Left, w->Top, w->Width, w->Height}; }

// Every length is the scale-1 value times s. At s = 2, for example, TitleLabel must be {22, 16,
// 400, 60}. A negative font height follows the GDI convention of a character height in pixels, so
// -16 * s means 16 pixels per scale step.
void ExpectLayoutAtScale(Director* d, int s) {
    EXPECT_EQ(d->Scale, s);
    EXPECT_EQ(BoxOf(d->TitleLabel), (Box{11 * s, 8 * s, 200 * s, 30 * s}));
    EXPECT_EQ(BoxOf(d->MessageLabel), (Box{30 * s, 60 * s, 360 * s, 120 * s}));
    EXPECT_EQ(BoxOf(d->LinkLabel), (Box{30 * s, 105 * s, 375 * s, 45 * s}));
    EXPECT_EQ(BoxOf(d->CategoryLabel), (Box{30 * s, 160 * s, 375 * s, 145 * s}));
    EXPECT_EQ(BoxOf(d->FileNameLabel), (Box{30 * s, 215 * s, 375 * s, 100 * s}));
    EXPECT_EQ(BoxOf(d->WifiLabel), (Box{50 * s, 96 * s, 50 * s, 30 * s}));
    EXPECT_EQ(BoxOf(d->LanLabel), (Box{120 * s, 96 * s, 260 * s, 40 * s}));
    for (kt::WdgLabel* label : {d->TitleLabel, d->MessageLabel, d->LinkLabel, d->WifiLabel}) {
        EXPECT_EQ(label->TextEffect->GetFont()->Height(), -16 * s);
        EXPECT_EQ(label->TextEffect->GetFont()->Name(), L"Segoe UI");
        EXPECT_EQ(label->Alignment, 0);
        EXPECT_EQ(label->VAlign, 0);
    }
    EXPECT_FALSE(d->WifiLabel->WordWrap);
    EXPECT_TRUE(d->LanLabel->WordWrap && d->MessageLabel->WordWrap);
    EXPECT_TRUE(d->TitleLabel->TextEffect->GetFont()->Style().Contains(fsBold));
    EXPECT_TRUE(d->LinkLabel->TextEffect->GetFont()->Style().Contains(fsUnderline));
    EXPECT_EQ(d->LinkLabel->TextEffect->GetFont()->Color(), clBlue);
    EXPECT_EQ(d->MessageLabel->TextEffect->GetFont()->Color(), clWhite);

    // The close and help buttons are placed only by Left, and the close button is pinned to the
    // top edge; their sizes come from their images.
    EXPECT_EQ(d->CloseButton->Left, 406 * s);
    EXPECT_EQ(d->HelpButton->Left, 371 * s);
    EXPECT_EQ(d->CloseButton->Top, 0);
    EXPECT_EQ(d->WifiRadio->Left, 30 * s);
    EXPECT_EQ(d->LanRadio->Left, 100 * s);
    EXPECT_EQ(d->LanRadio->Top, 100 * s);
    for (kt::WdgImage* icon : {d->NoPowerIcon, d->WifiIcon, d->LanIcon})
        EXPECT_EQ(icon->Top, 175 * s);
    for (kt::WdgImage* icon : {d->ConnectedIcon, d->NoLinkIcon})
        EXPECT_EQ(icon->Top, 114 * s);

    // The window is the background, at the right edge, 46 pixels above the bottom at every scale.
    ASSERT_GT(d->Root->Width, 0);
    // The form's client area must match Root exactly, because the window shows only the background
    // widget.
    EXPECT_EQ(PanelForm->ClientWidth(), d->Root->Width);
    EXPECT_EQ(PanelForm->ClientHeight(), d->Root->Height);
    EXPECT_EQ(PanelForm->Left() + PanelForm->ClientWidth(), Screen->Width());
    EXPECT_EQ(PanelForm->Top() + PanelForm->ClientHeight(), Screen->Height() - 46);
    // Controls take their size from their first image.
    EXPECT_GT(d->CloseButton->Width, 0);
    // The close button's width must equal the width of its Raised image.
    EXPECT_EQ(d->CloseButton->Width, d->CloseButton->Appearance->GetRaised()->Width());
}

// The layout scale goes with the screen width, so scale 1 can only be checked below 3840 pixels.
TEST_F(PanelFixture, LayoutAtTheOrdinaryScale) {
    if (Screen->Width() >= 3840) GTEST_SKIP() << "needs a screen narrower than 3840 pixels";
    ExpectLayoutAtScale(Start(OsdMode::SwitchWifi), 1);
}

TEST_F(PanelFixture, FourKLayoutDoublesEveryLength) {
    // The 4K run of these tests sets OSD_EXPECT_4K, so a wrong display fails there instead of skipping.
    if (Screen->Width() < 3840) {
        ASSERT_EQ(std::getenv("OSD_EXPECT_4K"), nullptr) << "the 3840 x 2160 display is missing";
        GTEST_SKIP() << "runs on the 3840 x 2160 display";
    }
    ExpectLayoutAtScale(Start(OsdMode::SwitchWifi), 2);
    TearDown();
    // The language adjustments double too.
    Language("Poland");
    Director* d = Start(OsdMode::SwitchWifi);
    EXPECT_EQ(d->WifiLabel->Width, 160);
    EXPECT_EQ(d->LanLabel->Left, 300);
    EXPECT_EQ(d->LanRadio->Left, 260);
}

// These are the scale-1 positions and the message font expected for one Language.ini name.
struct LanguageCase {
    const char* Name;
    int WifiLabelTop, WifiLabelWidth, LanLabelLeft, LanLabelTop, LanRadioLeft;
    const wchar_t* Font;
};

// "japanese" and "POLAND" must give the same numbers as their other spellings. Japanese moves both
// labels down to 99 and changes the message font. Poland widens WifiLabel and shifts LanLabel and
// LanRadio right by 30. Dutch shifts them left by 10. WifiRadio and the link font never change.
TEST_F(PanelFixture, LanguagesAdjustTheLayout) {
    if (Screen->Width() >= 3840) GTEST_SKIP() << "needs a screen narrower than 3840 pixels";
    const LanguageCase cases[] = {
        {"English", 96, 50, 120, 96, 100, L"Segoe UI"},  {"Japanese", 99, 50, 120, 99, 100, L"MS UI Gothic"},
        {"japanese", 99, 50, 120, 99, 100, L"MS UI Gothic"}, {"Poland", 96, 80, 150, 96, 130, L"Segoe UI"},
        {"POLAND", 96, 80, 150, 96, 130, L"Segoe UI"},   {"Dutch", 96, 50, 110, 96, 90, L"Segoe UI"},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Language(c.Name);
        Director* d = Start(OsdMode::SwitchWifi);
        // LanguageName may differ in case from the name written to Language.ini, so only a
        // case-insensitive match is required.
        EXPECT_STRCASEEQ(d->LanguageName, c.Name);
        EXPECT_EQ(d->WifiLabel->Top, c.WifiLabelTop);
        EXPECT_EQ(d->WifiLabel->Width, c.WifiLabelWidth);
        EXPECT_EQ(d->LanLabel->Left, c.LanLabelLeft);
        EXPECT_EQ(d->LanLabel->Top, c.LanLabelTop);
        EXPECT_EQ(d->LanRadio->Left, c.LanRadioLeft);
        EXPECT_EQ(d->WifiRadio->Left, 30);
        EXPECT_EQ(d->MessageLabel->TextEffect->GetFont()->Name(), c.Font);
        EXPECT_EQ(d->LinkLabel->TextEffect->GetFont()->Name(), L"Segoe UI");
        TearDown();
    }
}

// Puts a stand-in language library beside the program that names the language exactly as the
// test spells it, and the real one back afterwards.
class SpelledLanguage {
public:
    // Moves the library beside the program aside to a ".kept" name and copies in the library named
    // by OSD_FAKE_LANGLIB_ASIS. The copy reads the language name from OSD_FAKE_LANGUAGE.
    explicit SpelledLanguage(const wchar_t* name) {
        Library = ProgramFolder() + L"images\\ZiDizezIraz.dll";
        Kept = Library + L".kept";
        MoveFileW(Library.c_str(), Kept.c_str());
        std::wstring fake = L"Z:";
        // Turns the narrow macro path into a Windows path: each '/' becomes '\' and every other
        // char is widened by value after the "Z:" prefix.
        for (const char* c = OSD_FAKE_LANGLIB_ASIS; *c; ++c) fake += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
        CopyFileW(fake.c_str(), Library.c_str(), FALSE);
        SetEnvironmentVariableW(L"OSD_FAKE_LANGUAGE", name);
    }
    // Undoes the constructor in reverse order: it deletes the copy, moves the kept library back
    // and removes the variable.
    ~SpelledLanguage() {
        DeleteFileW(Library.c_str());
        MoveFileW(Kept.c_str(), Library.c_str());
        SetEnvironmentVariableW(L"OSD_FAKE_LANGUAGE", nullptr);
    }

private:
    // These are the full paths the destructor needs to restore the library.
    UnicodeString Library, Kept;
};

// Each case puts the name straight into the library, bypassing Language.ini, so the Director's
// comparison itself must ignore case. "Polish" is not a recognised name and gives 120 and 96, the
// English layout.
TEST_F(PanelFixture, LanguageNamesAreComparedIgnoringCase) {
    if (Screen->Width() >= 3840) GTEST_SKIP() << "needs a screen narrower than 3840 pixels";
    const struct {
        const wchar_t* Name;
        int LanLabelLeft, LanLabelTop;
    } cases[] = {{L"jAPANESE", 120, 99}, {L"POLAND", 150, 96}, {L"dutch", 110, 96}, {L"Polish", 120, 96}};
    for (const auto& c : cases) {
        SpelledLanguage language(c.Name);
        Director* d = Start(OsdMode::SwitchWifi);
        EXPECT_EQ(d->LanLabel->Left, c.LanLabelLeft) << d->LanguageName;
        EXPECT_EQ(d->LanLabel->Top, c.LanLabelTop) << d->LanguageName;
        TearDown();
    }
}

// With Dutch selected, the message must come from the language file. A text that equals the
// built-in one, or an empty one, would show it was not read.
TEST_F(PanelFixture, TranslatedTextsComeFromTheLanguageFile) {
    Language("Dutch");
    Director* d = Start(OsdMode::SwitchWifi);
    EXPECT_NE(d->MessageLabel->Text, SwitchWifiMessage);
    EXPECT_FALSE(d->MessageLabel->Text.empty());
    EXPECT_EQ(d->TitleLabel->Text, L"Norvane Harbex Dock");  // the title is never translated
}

// Bytes of all heap blocks in use in the process.
size_t HeapBytesInUse() {
    // The buffer holds up to 64 heap handles.
    HANDLE heaps[64];
    // GetProcessHeaps returns the total number of heaps, which can exceed the buffer. The count is
    // clamped so the loop reads only handles that were actually written.
    const DWORD count = std::min<DWORD>(GetProcessHeaps(64, heaps), 64);
    size_t bytes = 0;
    for (DWORD i = 0; i < count; ++i) {
        // A heap that cannot be locked is skipped. Its blocks are then simply not counted, rather
        // than walked while other threads change them.
        if (!HeapLock(heaps[i])) continue;
        // A zeroed entry has a null lpData, which makes HeapWalk start at the first entry of the
        // heap.
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return bytes;
}

// Paints first with every mode from 1 to 6, then takes the baseline. 1000 plain paints must not
// change the GDI count. 200 hand-overs must not change it either: 1 + i % 6 cycles the message
// through modes 1..6, and each is painted.
TEST_F(PanelFixture, FramesAndHandOversLeakNothing) {
    Director* d = Start(OsdMode::SwitchWifi);
    // Fonts are made when a text is first drawn: show every scene once before counting.
    for (int mode = 1; mode <= 6; ++mode) {
        d->SetMode(mode);
        d->OnFormPaint(PanelForm);
    }
    const long gdiBefore = gdi::LiveGdiObjects();
    const size_t heapBefore = HeapBytesInUse();
    for (int i = 0; i < 1000; ++i) d->OnFormPaint(PanelForm);
    EXPECT_EQ(gdi::LiveGdiObjects(), gdiBefore);
    for (int i = 0; i < 200; ++i) {
        SendMessageW(PanelForm->Handle(), WM_DOCK_EVENT, static_cast<WPARAM>(1 + i % 6), 0);
        d->OnFormPaint(PanelForm);
    }
    EXPECT_EQ(gdi::LiveGdiObjects(), gdiBefore);
    // Even one small object lost per frame would be tens of kilobytes by now.
    const size_t heapAfter = HeapBytesInUse();
    // The heap may grow by less than 16 KB in total.
    EXPECT_LT(heapAfter, heapBefore + 16 * 1024) << heapBefore << " -> " << heapAfter;
}

// A paint must create GDI objects, shown by the count rising, and tearing the panel down must
// bring the count back to the starting value.
TEST_F(PanelFixture, TeardownFreesEveryWidgetAndHandle) {
    const long before = gdi::LiveGdiObjects();
    Director* d = Start(OsdMode::DownloadNotify);
    d->OnFormPaint(PanelForm);
    EXPECT_GT(gdi::LiveGdiObjects(), before);
    TearDown();
    EXPECT_EQ(gdi::LiveGdiObjects(), before);
}

// The hold tick is run first so the fade timer would otherwise be running. Moving over the link
// sets the hand cursor and stops Timer_Paint. Leaving the link restores the cursor only, and the
// fade resumes when the pointer leaves the form.
TEST_F(PanelFixture, TheLinkHoldsTheFadeAndShowsTheHandCursor) {
    Director* d = Start(OsdMode::DownloadNotify);
    PanelForm->Timer_BeforeFadeTimer(nullptr);
    d->OnLinkMouseMove(d->LinkLabel, TShiftState(), 5, 5);
    EXPECT_EQ(PanelForm->Cursor(), crHandPoint);
    EXPECT_FALSE(PanelForm->Timer_Paint->Enabled());
    d->OnLinkMouseLeave(d->LinkLabel);
    EXPECT_EQ(PanelForm->Cursor(), crDefault);
    EXPECT_FALSE(PanelForm->Timer_Paint->Enabled());  // held until the pointer leaves the panel
    d->OnFormMouseLeave(PanelForm);
    EXPECT_TRUE(PanelForm->Timer_Paint->Enabled());
}

// The file is written after the start, so it holds 1. The close click must end the application
// without writing the radio choice back.
TEST_F(PanelFixture, TheCloseButtonLeavesTheStatusFileAlone) {
    Director* d = Start(OsdMode::SwitchWifi);
    WriteProgramFile(L"Status.txt", "[Main]\r\nSelect=1\r\n");
    d->OnWidgetClick(d->CloseButton);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(StatusSelect(), L"1");
}

// The fade level lives in the Maker's ConstantAlpha: 235 at the start and whatever SetAlpha sets
// afterwards. After a paint the window must carry WS_EX_LAYERED.
TEST_F(PanelFixture, EveryFrameIsPushedAtTheFadeLevel) {
    Director* d = Start(OsdMode::Connected);
    EXPECT_EQ(d->Maker->ConstantAlpha, 235);
    d->SetAlpha(100);
    EXPECT_EQ(d->Maker->ConstantAlpha, 100);
    d->OnFormPaint(PanelForm);
    EXPECT_TRUE(GetWindowLongW(PanelForm->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

}  // namespace
