// TPanelForm: the panel's window. It starts GDI+, owns the Director that builds and paints the
// scene, reads the timing settings and drives the panel's life: a hold at the start opacity, a
// fade in fixed steps, then the close that ends the application.
#pragma once

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/GdiPlus.h"

class Director;

class TPanelForm : public TForm {
public:
    explicit TPanelForm(TComponent* Owner);
    UnicodeString ClassName() const override { return L"TPanelForm"; }

    // Stops the hold and the fade and shows the start opacity until RestartFade.
    void HoldFade();
    // Starts the fade again from the start opacity, without a hold.
    void RestartFade();

    // Components and handlers of the form.
    TTimer* Timer_BeforeFade;  // owned by the form (as a component)
    TTimer* Timer_Paint;       // owned by the form (as a component)
    void FormActivate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormShow(TObject* Sender);
    void Timer_BeforeFadeTimer(TObject* Sender);
    void Timer_PaintTimer(TObject* Sender);

    // For tests: the state of the hold and the fade.
    Director* GetDirector() const { return FDirector; }
    int AlphaStart() const { return FAlphaStart; }
    int BeforeFade() const { return FBeforeFade; }
    int Total() const { return FTotal; }
    int Interval() const { return FInterval; }
    int Elapsed() const { return FElapsed; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;

private:
    void LoadFormResource();
    void ReadSettings();
    int ClampedAlphaStart() const;
    // A new event restarts the hold with its scene; the event already shown changes nothing.
    void TakeDockEvent(int mode);
    void StopBeingFound();

    Director* FDirector = nullptr;  // owned; deleted in FormDestroy
    int FAlphaStart = 255;
    int FBeforeFade = 3000;
    int FTotal = 5000;
    int FInterval = 100;
    int FElapsed = 0;
};

// Filled when the program starts: GDI+ version 1, no debug callback, background thread and
// external codecs not suppressed.
extern Gdiplus::GdiplusStartupInput gdiplusStartupInput;
// The token GdiplusStartup gave; 0 when GDI+ did not start.
extern ULONG_PTR gdiplusToken;

// The panel form; set by Application->CreateForm before the form's constructor runs.
extern TPanelForm* PanelForm;

// The event the program was started with; read by the form's constructor.
extern int StartMode;

// The opacity of one fade step: start - trunc(elapsed / total * start), computed in extended
// precision and clamped to 0..255. A fade time of 0 shows the start opacity (the value every other
// fade time gives at elapsed 0); results beyond the int range are clamped like any other.
int FadeLevel(int alphaStart, int elapsed, int total);

// A timer interval from a setting: negative values count as 0, which leaves the timer stopped.
unsigned TimerInterval(int milliseconds);
