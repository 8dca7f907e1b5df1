/*
 * Builds the panel's scene once from the layout tables and shows the scene for each dock event.
 * Build creates Root first, then hangs the labels, buttons, radios and icons on it, and applies
 * the first mode last. After that, SetMode only switches visibility and texts. Each paint renders
 * Root into a fresh 32-bit frame and hands it to the layered-window maker. The form's mouse input
 * is forwarded to Root, whose widgets call back here for dragging, clicks and fade holding.
 * Translation comes from the language library loaded in the constructor, so it must come before
 * any label text is set.
 */
#include "app/Director.h"

#include "vcl/Win.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

#include "app/Common.h"
#include "app/LanguageLibrary.h"
#include "app/OsdMode.h"
#include "app/Panel.h"
#include "toolkit/KtTextEffect.h"
#include "toolkit/PerPixelLayeredWindow.h"
#include "toolkit/WdgControls.h"
#include "toolkit/WdgImage.h"
#include "toolkit/WdgLabel.h"
#include "vcl/Forms.h"

#ifndef OSD_DRIVER_PAGE_HOST
// The driver page's address is this host, then DriverPagePath, then DriverPageProduct, joined with
// no separator added.
#define OSD_DRIVER_PAGE_HOST L"https://drivers.example"
#endif

namespace {

// The link label shows these two pieces on separate lines, split with CRLF in DriverPageLinkText.
constexpr const wchar_t* DriverPagePath = L"/en/product/USBEthernet/";
constexpr const wchar_t* DriverPageProduct = L"Super-Speed_USB_Ethernet/AX88179";

// SetEventTexts sets the title as it is, without translation.
constexpr const wchar_t* TitleText = L"Norvane Harbex Dock";
constexpr const wchar_t* NoPowerText = L"Charge the Harbex Dock to a power source using the power adapter.";
// The message texts are used as keys for TranslateText when a scene is shown.
constexpr const wchar_t* SwitchLanText =
    L"When docked on Harbex Dock, your notebook PC's LAN port function is disabled. You can use the the LAN "
    L"port on Harbex Dock to connect to the Internet.";
constexpr const wchar_t* SwitchWifiText = L"Please select the network access";
constexpr const wchar_t* DownloadNotifyText =
    L"You need to update the network card driver. Please download it from:";
constexpr const wchar_t* CategoryText = L"Category:\r\nDownload  >  Software && Tools  >  Drivers\r\n\r\n";
constexpr const wchar_t* FileNameText =
    L"File Name:\r\nWindows 10 32-bit/64-bit HLK/WHCK drivers setup program";
constexpr const wchar_t* WifiText = L"Wi-Fi";
// These two are translated once at build, through their LabelLayouts rows.
constexpr const wchar_t* LanText = L"Harbex Dock LAN port (Wi-Fi off)";

// The panel stands this far above the bottom of the screen, at every scale.
constexpr int BottomGap = 46;

// TranslateText returns either the key itself or its shared buffer, which the next call overwrites
// or reallocates. The text is therefore copied into the UnicodeString at once. A null answer,
// which comes only for a null key, gives an empty string.
UnicodeString Translated(const wchar_t* english) {
    const wchar_t* text = TranslateText(english);
    return text ? UnicodeString(text) : UnicodeString();
}

// The program's folder with a trailing backslash, in a buffer of MAX_PATH characters. False
// when the program's path does not fit, so that no file outside the folder is ever touched.
bool ProgramFolder(wchar_t (&folder)[MAX_PATH]) {
    // Zero-filled so the buffer is terminated even on paths where GetModuleFileNameW does not
    // write a terminator. A result of MAX_PATH or more means the path was cut.
    std::memset(folder, 0, sizeof(folder));
    const DWORD n = GetModuleFileNameW(nullptr, folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    // Strips the file name. PathAddBackslashW returns null when the backslash does not fit.
    PathRemoveFileSpecW(folder);
    return PathAddBackslashW(folder) != nullptr;
}

// The result of ShellExecuteExW is not checked, so a failed open passes silently. hProcess is set
// only when a process was started.
void ShellOpen(const wchar_t* file, const wchar_t* directory) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.hwnd = nullptr;
    info.lpVerb = L"Open";
    info.lpFile = file;
    info.lpParameters = L"";
    info.lpDirectory = directory;
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteExW(&info);
    // Nothing waits for the started program.
    if (info.hProcess) CloseHandle(info.hProcess);
}

// Field is a pointer to a Director member, so one loop can create every label and store each in
// its own field. Positions and sizes are in 1x units and are multiplied by Scale.
struct LabelLayout {
    kt::WdgLabel* Director::*Field;
    int Left, Top, Width, Height;
    TColor Color;
    TFontStyles Style;
    bool WordWrap;
    const wchar_t* Text;  // translated at build; null for an empty label
    bool Visible;
};

// Rows with a null Text get their text from SetEventTexts. The Visible flags hold only until the
// first SetMode.
const LabelLayout LabelLayouts[] = {
    {&Director::TitleLabel, 11, 8, 200, 30, clWhite, {fsBold}, true, nullptr, true},
    {&Director::MessageLabel, 30, 60, 360, 120, clWhite, {}, true, nullptr, true},
    {&Director::LinkLabel, 30, 105, 375, 45, clBlue, {fsUnderline}, true, nullptr, false},
    {&Director::CategoryLabel, 30, 160, 375, 145, clWhite, {}, true, nullptr, true},
    {&Director::FileNameLabel, 30, 215, 375, 100, clWhite, {}, true, nullptr, true},
    {&Director::WifiLabel, 50, 96, 50, 30, clWhite, {}, false, WifiText, false},
    {&Director::LanLabel, 120, 96, 260, 40, clWhite, {}, true, LanText, false},
};

// Order: Raised, Sunken, Hovered, Disabled. The empty last name leaves the disabled state without
// an image.
const std::wstring CloseButtonImages[] = {L"close_normal.png", L"close_click.png", L"close_hover.png", L""};
const std::wstring HelpButtonImages[] = {L"help_normal.png", L"help_click.png", L"help_hover.png", L""};
// The fifth, empty entry is never read, because the radio factory takes four.
const std::wstring RadioButtonImages[] = {L"radio_btn_normal.png", L"radio_btn_hover.png",
                                          L"radio_btn_selected.png", L"radio_btn_selected_hover.png", L""};

struct IconLayout {
    kt::WdgImage* Director::*Field;
    const wchar_t* Image;
    int Top;
};

// Every icon is placed at Left 0. Top is scaled like the label positions.
const IconLayout IconLayouts[] = {
    {&Director::NoPowerIcon, L"without_power.png", 175}, {&Director::WifiIcon, L"wifi.png", 175},
    {&Director::LanIcon, L"lan.png", 175},                {&Director::ConnectedIcon, L"connect_ok.png", 114},
    {&Director::NoLinkIcon, L"nb_dock_no_link.png", 114},
};

}  // namespace

// The same host and path as DriverPageLinkText, but with no line break, so it can be opened.
UnicodeString DriverPageAddress() { return UnicodeString(OSD_DRIVER_PAGE_HOST) + DriverPagePath + DriverPageProduct; }

UnicodeString DriverPageLinkText() {
    return UnicodeString(OSD_DRIVER_PAGE_HOST) + DriverPagePath + L"\r\n" + DriverPageProduct;
}

// ---- construction, build and teardown ------------------------------------------------------

Director::Director() {
    // The language must be loaded before Build, because labels are translated as they are built.
    // Scale 2 matches the 4k image folder, which ImageFolderForWidth also picks at 3840 pixels
    // wide, so doubled coordinates pair with the larger images.
    LoadLanguage();
    Scale = Screen->Width() >= 3840 ? 2 : 1;
}

Director::~Director() {
    // Root is deleted after Maker, and every widget parented to it goes with it. The language
    // library is released last.
    delete Maker;
    delete Root;
    UnloadLanguageLibrary();
}

void Director::LoadLanguage() {
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A path cut by the buffer would name the wrong folder: then the panel stays in English.
    if (n == 0 || n >= MAX_PATH) return;
    // Strips the program's file name, leaving its folder without a trailing backslash.
    if (char* slash = std::strrchr(path, '\\')) *slash = '\0';

    char languageFolder[MAX_PATH] = {};
    // For a program folder C:\App this gives C:\App\Images\LangFiles\. A result cut by the buffer
    // is rejected, so the panel stays in English.
    const int length = std::snprintf(languageFolder, sizeof(languageFolder), "%s%s", path, "\\Images\\LangFiles\\");
    if (length < 0 || length >= static_cast<int>(sizeof(languageFolder))) return;

    LoadLanguageLibrary(languageFolder);
    // LanguageName stays empty when the library gave no name, and then no language adjustment
    // matches.
    GetLanguageName(LanguageName);
}

// Order matters: every later step needs Root from BuildBackground, and SetMode reaches every
// widget. Mode starts at 0, so Build(0) skips SetMode's work and leaves the build-time visibility.
void Director::Build(int mode) {
    BuildBackground();
    BuildLabels();
    HookEvents();
    BuildButtons();
    BuildIcons();
    SetMode(mode);
}

void Director::HookEvents() {
    // The form's paint and mouse events are all forwarded to this object, and the mouse events
    // reach Root from here.
    PanelForm->OnPaint = Closure(this, &Director::OnFormPaint);
    PanelForm->OnMouseMove = Closure(this, &Director::OnFormMouseMove);
    PanelForm->OnMouseDown = Closure(this, &Director::OnFormMouseDown);
    PanelForm->OnMouseUp = Closure(this, &Director::OnFormMouseUp);
    PanelForm->OnMouseLeave = Closure(this, &Director::OnFormMouseLeave);
    Root->OnMouseMove = Closure(this, &Director::OnRootMouseMove);
    Root->OnMouseDown = Closure(this, &Director::OnWidgetMouseDown);
    Root->OnMouseUp = Closure(this, &Director::OnRootMouseUp);
    Root->OnMouseLeave = Closure(this, &Director::OnRootMouseLeave);
}

void Director::BuildBackground() {
    // Root's autosized image fixes the panel's client size.
    Root = CreateImageWidget(L"main_bg_2.jpg");
    Root->SetAutoSize(true);
    Root->Host = PanelForm;
    PanelForm->SetClientWidth(Root->Width);
    PanelForm->SetClientHeight(Root->Height);
    // Example: on a 1920x1080 screen with a 440x300 background, the panel sits at left 1480 and
    // top 1080 - 300 - 46 = 734.
    PanelForm->SetLeft(Screen->Width() - PanelForm->ClientWidth());
    PanelForm->SetTop(Screen->Height() - PanelForm->ClientHeight() - BottomGap);

    // The maker is created only once. Every frame uses a constant alpha of 235 on top of the
    // per-pixel alpha.
    if (!Maker) {
        Maker = new kt::TPerPixelLayeredWindowMaker();
        Maker->SetUseConstantAlpha(true);
        Maker->SetConstantAlpha(235);
        Maker->SetPerPixelAlpha(true);
    }
}

void Director::BuildLabels() {
    for (const LabelLayout& layout : LabelLayouts) {
        auto* label = new kt::WdgLabel();
        this->*layout.Field = label;
        TFont* font = label->TextEffect->GetFont();
        font->SetName(L"Segoe UI");
        // Negative, so the value is the character height in pixels, following the LOGFONT
        // convention: 16 at 1x, 32 at 2x.
        font->SetHeight(-16 * Scale);
        font->SetColor(layout.Color);
        // An empty style keeps the font's default.
        if (!layout.Style.Empty()) font->SetStyle(layout.Style);
        label->SetAutoSize(false);
        label->SetLeft(layout.Left * Scale);
        label->SetTop(layout.Top * Scale);
        label->SetWidth(layout.Width * Scale);
        label->SetHeight(layout.Height * Scale);
        label->Alignment = 0;
        label->VAlign = 0;
        if (layout.WordWrap) label->WordWrap = true;
        label->SetParent(Root);
        label->SetText(layout.Text ? Translated(layout.Text) : UnicodeString());
        label->SetVisible(layout.Visible);
        // Every label sends its presses to OnWidgetMouseDown, so the panel can be dragged by a
        // label too.
        label->OnMouseDown = Closure(this, &Director::OnWidgetMouseDown);
    }
    LinkLabel->OnMouseMove = Closure(this, &Director::OnLinkMouseMove);
    LinkLabel->OnMouseLeave = Closure(this, &Director::OnLinkMouseLeave);
    // Runs after placement, so its offsets add to positions that are already scaled.
    AdjustLabelsForLanguage();
}

// Compares without regard to case.
bool Director::IsLanguage(const char* name) const { return _stricmp(LanguageName, name) == 0; }

void Director::AdjustLabelsForLanguage() {
    if (IsLanguage("Japanese")) {
        for (kt::WdgLabel* label : {TitleLabel, MessageLabel, CategoryLabel, FileNameLabel, WifiLabel, LanLabel})
            label->TextEffect->GetFont()->SetName(L"MS UI Gothic");
        // Example at Scale 2: LanLabel's top moves from 192 to 198.
        LanLabel->SetTop(LanLabel->Top + 3 * Scale);
        WifiLabel->SetTop(WifiLabel->Top + 3 * Scale);
    } else if (IsLanguage("Poland")) {
        WifiLabel->SetWidth(WifiLabel->Width + 30 * Scale);
        LanLabel->SetLeft(LanLabel->Left + 30 * Scale);
    } else if (IsLanguage("Dutch")) {
        LanLabel->SetLeft(LanLabel->Left - 10 * Scale);
    }
}

// Moves LanRadio by the same amounts AdjustLabelsForLanguage gives LanLabel for these languages,
// so the radio stays with its label.
void Director::AdjustLanRadioForLanguage() {
    if (IsLanguage("Poland")) {
        LanRadio->SetLeft(LanRadio->Left + 30 * Scale);
    } else if (IsLanguage("Dutch")) {
        LanRadio->SetLeft(LanRadio->Left - 10 * Scale);
    }
}

void Director::BuildButtons() {
    // Every control gets OnWidgetClick and is placed in scaled coordinates on Root.
    const auto place = [this](kt::KtWidget* control, int left, int top, bool visible) {
        control->SetLeft(left * Scale);
        control->SetTop(top * Scale);
        control->OnClick = Closure(this, &Director::OnWidgetClick);
        control->SetVisible(visible);
        control->SetParent(Root);
    };

    CloseButton = CreateButtonWidget(CloseButtonImages);
    place(CloseButton, 406, 0, true);
    HelpButton = CreateButtonWidget(HelpButtonImages);
    place(HelpButton, 371, 0, true);

    WifiRadio = CreateRadioButtonWidget(RadioButtonImages, 1);
    place(WifiRadio, 30, 100, false);
    // Wi-Fi starts checked, and Status.txt records "0" at build, before any click.
    WifiRadio->SetChecked(true);
    WriteNetworkSelect(false);

    LanRadio = CreateRadioButtonWidget(RadioButtonImages, 1);
    place(LanRadio, 100, 100, false);
    // Must follow place, which sets the 1x-based Left that this adjusts.
    AdjustLanRadioForLanguage();
}

void Director::BuildIcons() {
    for (const IconLayout& layout : IconLayouts) {
        kt::WdgImage* icon = CreateImageWidget(layout.Image);
        this->*layout.Field = icon;
        icon->SetAutoSize(true);
        icon->SetParent(Root);
        icon->SetLeft(0);
        icon->SetTop(layout.Top * Scale);
        icon->SetVisible(false);
    }
}

// ---- scenes --------------------------------------------------------------------------------

void Director::SetMode(int mode) {
    // A repeated mode does nothing, so its texts are not set again.
    if (mode == Mode) return;
    Mode = mode;
    ShowEventWidgets(mode);
    SetEventTexts(mode);
}

void Director::ShowEventWidgets(int mode) {
    using namespace OsdMode;
    // The Wi-Fi choice scene shows both radios, both labels and the Wi-Fi icon. Help is hidden
    // only in the no-power scene.
    const bool wifiChoice = mode == SwitchWifi;
    WifiLabel->SetVisible(wifiChoice);
    LanLabel->SetVisible(wifiChoice);
    MessageLabel->SetVisible(mode == NoPower || mode == SwitchLan || mode == SwitchWifi || mode == DownloadNotify);
    LinkLabel->SetVisible(mode == DownloadNotify);
    WifiRadio->SetVisible(wifiChoice);
    LanRadio->SetVisible(wifiChoice);
    HelpButton->SetVisible(mode != NoPower);
    NoPowerIcon->SetVisible(mode == NoPower);
    LanIcon->SetVisible(mode == SwitchLan);
    WifiIcon->SetVisible(wifiChoice);
    ConnectedIcon->SetVisible(mode == Connected);
    NoLinkIcon->SetVisible(mode == NbDockNoLink);
}

void Director::SetEventTexts(int mode) {
    using namespace OsdMode;
    const wchar_t* message = nullptr;
    switch (mode) {
        case NoPower: message = NoPowerText; break;
        case SwitchLan: message = SwitchLanText; break;
        case SwitchWifi: message = SwitchWifiText; break;
        case DownloadNotify: message = DownloadNotifyText; break;
        // These scenes have no message: the message label is emptied, and the title is still set.
        case Connected:
        case NbDockNoLink: break;
        default:
            // No scene of its own: the title and the message stay as they are.
            CategoryLabel->SetText(L"");
            FileNameLabel->SetText(L"");
            return;
    }
    MessageLabel->SetText(message ? Translated(message) : UnicodeString());
    TitleLabel->SetText(TitleText);
    if (mode == DownloadNotify) {
        // The link text is not translated.
        LinkLabel->SetText(DriverPageLinkText());
        CategoryLabel->SetText(Translated(CategoryText));
        FileNameLabel->SetText(Translated(FileNameText));
    } else {
        CategoryLabel->SetText(L"");
        FileNameLabel->SetText(L"");
    }
}

// ---- frames --------------------------------------------------------------------------------

void Director::SetAlpha(int level) {
    // The level is narrowed to 8 bits, so values outside 0..255 wrap; 256 becomes 0.
    Maker->SetConstantAlpha(static_cast<std::uint8_t>(level));
    PanelForm->Invalidate();
}

void Director::OnFormPaint(TObject*) {
    // A new frame at each paint, sized to Root, so the frame always matches the panel.
    auto frame = std::make_unique<TBitmap>();
    frame->SetPixelFormat(pf32bit);
    // Black is the brush when the size is set, so the frame starts transparent black.
    frame->Canvas()->Brush()->SetColor(clBlack);
    frame->SetWidth(Root->Width);
    frame->SetHeight(Root->Height);
    Root->PaintTo(frame.get());
    // Pushes the frame, with the current constant alpha, to the layered window.
    Maker->UpdateForm(PanelForm, frame.get());
}

// ---- mouse ---------------------------------------------------------------------------------

void Director::OnFormMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Coordinates pass through unchanged, which works because the client area is exactly Root's
    // size.
    Root->MouseDown(Button, Shift, X, Y);
}

void Director::OnFormMouseMove(TObject*, TShiftState Shift, int X, int Y) { Root->MouseMove(Shift, X, Y); }

void Director::OnFormMouseUp(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Root->MouseUp(Button, Shift, X, Y);
}

void Director::OnFormMouseLeave(TObject*) {
    // Only the scenes that wait for the user (the network choice and the download link) restart
    // the fade on leave. OnRootMouseMove holds it in the same scenes.
    if (Mode == OsdMode::SwitchWifi || Mode == OsdMode::DownloadNotify) PanelForm->RestartFade();
}

void Director::OnRootMouseMove(kt::KtWidget*, TShiftState, int, int) {
    if (Mode == OsdMode::SwitchWifi || Mode == OsdMode::DownloadNotify) PanelForm->HoldFade();
}

void Director::OnLinkMouseMove(kt::KtWidget*, TShiftState, int, int) {
    // Holds the fade in any mode. The link label is shown only in the download scene.
    PanelForm->HoldFade();
    PanelForm->SetCursor(crHandPoint);
}

void Director::OnLinkMouseLeave(kt::KtWidget*) { PanelForm->SetCursor(crDefault); }

void Director::OnRootMouseUp(kt::KtWidget*, TMouseButton, TShiftState, int, int) {}

void Director::OnRootMouseLeave(kt::KtWidget*) {}

void Director::OnWidgetMouseDown(kt::KtWidget* Sender, TMouseButton Button, TShiftState, int, int) {
    // Other buttons neither drag nor open anything.
    if (Button != mbLeft) return;
    // Outside the download scene, a press on the link label drags the panel like any other widget.
    if (Mode == OsdMode::DownloadNotify && Sender == LinkLabel) {
        OpenDriverPage();
        return;
    }
    // The window manager moves the panel with the pointer until the button is released.
    ReleaseCapture();
    SendMessageW(PanelForm->Handle(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void Director::OnWidgetClick(kt::KtWidget* Sender) {
    // A radio click swaps the network icon and records the choice.
    if (Sender == WifiRadio) {
        LanIcon->SetVisible(false);
        WifiIcon->SetVisible(true);
        WriteNetworkSelect(false);
    } else if (Sender == LanRadio) {
        WifiIcon->SetVisible(false);
        LanIcon->SetVisible(true);
        WriteNetworkSelect(true);
    } else if (Sender == CloseButton) {
        Application->Terminate();
    } else if (Sender == HelpButton) {
        LaunchHelp();
    }
}

// ---- actions -------------------------------------------------------------------------------

void Director::OpenDriverPage() { ShellOpen(DriverPageAddress().c_str(), L""); }

void Director::WriteNetworkSelect(bool lanChosen) {
    wchar_t path[MAX_PATH];
    // PathAppendW fails when the result would not fit in MAX_PATH, and then nothing is written.
    if (!ProgramFolder(path) || !PathAppendW(path, L"Status.txt")) return;
    // Clears attributes such as read-only so the profile write is not refused. The results of both
    // calls are ignored.
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    // Writes Select under section Main.
    WritePrivateProfileStringW(L"Main", L"Select", lanChosen ? L"1" : L"0", path);
}

void Director::LaunchHelp() {
    wchar_t folder[MAX_PATH];
    if (!ProgramFolder(folder)) return;
    wchar_t path[MAX_PATH] = {};
    // The folder already ends in a backslash. A result cut by the buffer is rejected rather than
    // started.
    const int length = std::swprintf(path, MAX_PATH, L"%ls%ls", folder, L"QmHarbexHelpForm.exe");
    if (length < 0 || length >= MAX_PATH) return;
    // The help program runs with the program folder as its working directory. When the file is
    // missing, nothing happens.
    if (PathFileExistsW(path)) ShellOpen(path, folder);
}
