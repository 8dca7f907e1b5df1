// Director: the keeper of the panel's scene. It builds every widget once, shows and retexts them
// for each dock event, renders and pushes every frame, and answers the panel's mouse input.
#pragma once

#include "vcl/Types.h"

class TObject;

namespace kt {
class KtWidget;
class TPerPixelLayeredWindowMaker;
class WdgButton;
class WdgImage;
class WdgLabel;
class WdgRadioButton;
}  // namespace kt

class Director {
public:
    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // Builds the whole scene once and shows the scene of mode.
    void Build(int mode);
    bool IsMode(int mode) const { return mode == Mode; }
    // Switches the scene; any value is accepted (values without a scene hide the event widgets).
    void SetMode(int mode);
    // Sets the panel's opacity for the next frame and asks for it.
    void SetAlpha(int level);

    // Handlers installed on the form and the widgets.
    void OnFormPaint(TObject* Sender);
    void OnFormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void OnFormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void OnFormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void OnFormMouseLeave(TObject* Sender);
    void OnRootMouseMove(kt::KtWidget* Sender, TShiftState Shift, int X, int Y);
    void OnWidgetMouseDown(kt::KtWidget* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void OnRootMouseUp(kt::KtWidget* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void OnRootMouseLeave(kt::KtWidget* Sender);
    void OnWidgetClick(kt::KtWidget* Sender);
    void OnLinkMouseMove(kt::KtWidget* Sender, TShiftState Shift, int X, int Y);
    void OnLinkMouseLeave(kt::KtWidget* Sender);

    // Records the network choice in Status.txt beside the program: "1" for the LAN port, "0" for Wi-Fi.
    void WriteNetworkSelect(bool lanChosen);
    // Starts the help program beside the program, when it is there.
    void LaunchHelp();

    // Fields, in declared order.
    char LanguageName[260] = {};
    int Scale = 1;
    int Mode = 0;
    kt::TPerPixelLayeredWindowMaker* Maker = nullptr;  // owned
    kt::WdgImage* Root = nullptr;                      // owned, and through it every widget below
    kt::WdgButton* CloseButton = nullptr;
    kt::WdgButton* HelpButton = nullptr;
    kt::WdgRadioButton* WifiRadio = nullptr;
    kt::WdgRadioButton* LanRadio = nullptr;
    kt::WdgLabel* TitleLabel = nullptr;
    kt::WdgLabel* MessageLabel = nullptr;
    kt::WdgLabel* LinkLabel = nullptr;
    kt::WdgLabel* CategoryLabel = nullptr;
    kt::WdgLabel* FileNameLabel = nullptr;
    kt::WdgLabel* WifiLabel = nullptr;
    kt::WdgLabel* LanLabel = nullptr;
    kt::WdgImage* NoPowerIcon = nullptr;
    kt::WdgImage* WifiIcon = nullptr;
    kt::WdgImage* LanIcon = nullptr;
    kt::WdgImage* ConnectedIcon = nullptr;
    kt::WdgImage* NoLinkIcon = nullptr;

private:
    void LoadLanguage();
    void HookEvents();
    void BuildBackground();
    void BuildLabels();
    void BuildButtons();
    void BuildIcons();
    void AdjustLabelsForLanguage();
    void AdjustLanRadioForLanguage();
    bool IsLanguage(const char* name) const;
    void ShowEventWidgets(int mode);
    void SetEventTexts(int mode);
    void OpenDriverPage();
};

// The driver page's address, and the text of the link label (broken after the product group).
UnicodeString DriverPageAddress();
UnicodeString DriverPageLinkText();
