#include "app/Panel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "app/Director.h"
#include "app/OsdMode.h"
#include "vcl/IniFiles.h"
#include "vcl/SysUtils.h"

Gdiplus::GdiplusStartupInput gdiplusStartupInput(nullptr, FALSE, FALSE);
ULONG_PTR gdiplusToken = 0;
TPanelForm* PanelForm = nullptr;
int StartMode = OsdMode::None;

int FadeLevel(int alphaStart, int elapsed, int total) {
    if (total == 0) return std::clamp(alphaStart, 0, 255);
    const long double share = static_cast<long double>(elapsed) / total;
    // The difference stays in extended precision until it is clamped, so no value of the
    // settings can overflow an int on the way.
    const long double level = alphaStart - std::trunc(share * alphaStart);
    return static_cast<int>(std::clamp(level, 0.0L, 255.0L));
}

unsigned TimerInterval(int milliseconds) { return milliseconds < 0 ? 0u : static_cast<unsigned>(milliseconds); }

TPanelForm::TPanelForm(TComponent* Owner) : TForm(Owner) {
    LoadFormResource();

    // Only the token tells whether GDI+ runs; without it nothing can be drawn.
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusStartupInput, nullptr);
    if (gdiplusToken == 0) std::exit(1);

    SetBorderStyle(bsNone);
    SetScaled(false);

    FDirector = new Director();
    FDirector->Build(StartMode);

    ReadSettings();

    Timer_BeforeFade->SetInterval(1);
    Timer_BeforeFade->SetEnabled(true);
}

// What the form's designer would stream in: the window's look, the two timers and the handlers.
void TPanelForm::LoadFormResource() {
    SetLeft(0);
    SetTop(0);
    SetBorderStyle(bsNone);
    SetCaption(PanelCaption);
    SetClientWidth(183);
    SetClientHeight(141);
    SetColor(clBtnFace);
    Font()->SetName(L"Tahoma");
    Font()->SetHeight(-14);
    Font()->SetCharset(DEFAULT_CHARSET);
    Font()->SetColor(clWindowText);
    SetScaled(false);

    Timer_BeforeFade = new TTimer(this);
    Timer_BeforeFade->SetEnabled(false);
    Timer_BeforeFade->SetInterval(200);
    Timer_BeforeFade->SetOnTimer(Closure(this, &TPanelForm::Timer_BeforeFadeTimer));
    Timer_Paint = new TTimer(this);
    Timer_Paint->SetEnabled(false);
    Timer_Paint->SetInterval(200);
    Timer_Paint->SetOnTimer(Closure(this, &TPanelForm::Timer_PaintTimer));

    OnActivate = Closure(this, &TPanelForm::FormActivate);
    OnDestroy = Closure(this, &TPanelForm::FormDestroy);
    OnShow = Closure(this, &TPanelForm::FormShow);
}

void TPanelForm::ReadSettings() {
    TIniFile ini(ExtractFilePath(Application->ExeName()) + L"Setting.ini");
    FAlphaStart = ini.ReadInteger(L"Setting", L"Alpha_Start", 235);
    FBeforeFade = ini.ReadInteger(L"Setting", L"BeforeFade", 3000);
    FTotal = ini.ReadInteger(L"Setting", L"Total", 5000);
    FInterval = ini.ReadInteger(L"Setting", L"Interval", 100);
}

int TPanelForm::ClampedAlphaStart() const { return std::clamp(FAlphaStart, 0, 255); }

void TPanelForm::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.ExStyle &= ~static_cast<DWORD>(WS_EX_APPWINDOW);
}

void TPanelForm::FormShow(TObject*) { ShowWindow(Application->Handle(), SW_HIDE); }

void TPanelForm::FormActivate(TObject*) { ShowWindow(Application->Handle(), SW_HIDE); }

void TPanelForm::Timer_BeforeFadeTimer(TObject*) {
    Timer_BeforeFade->SetEnabled(false);
    FDirector->SetAlpha(ClampedAlphaStart());
    Timer_Paint->SetInterval(TimerInterval(FBeforeFade));
    Timer_Paint->SetEnabled(true);
}

void TPanelForm::Timer_PaintTimer(TObject*) {
    Timer_Paint->SetInterval(TimerInterval(FInterval));
    FDirector->SetAlpha(FadeLevel(FAlphaStart, FElapsed, FTotal));
    if (FElapsed >= FTotal) {
        Timer_Paint->SetEnabled(false);
        StopBeingFound();
        Sleep(100);
        Close();
        return;
    }
    // Saturates instead of wrapping, so a huge step still ends the fade.
    FElapsed = static_cast<int>(std::min<long long>(static_cast<long long>(FElapsed) + FInterval, INT_MAX));
}

void TPanelForm::WndProc(TMessage& Message) {
    if (Message.Msg != WM_DOCK_EVENT) {
        TForm::WndProc(Message);
        return;
    }
    // A panel that is closing cannot show the event: it refuses it, and the second run, which no
    // longer finds it, shows its own panel instead.
    const bool closing = Application->Terminated() || !FDirector;
    if (closing) {
        StopBeingFound();
    } else {
        TakeDockEvent(static_cast<int>(Message.WParam));
    }
    TForm::WndProc(Message);
    Message.Result = closing ? 0 : DockEventTaken;
}

void TPanelForm::TakeDockEvent(int mode) {
    if (FDirector->IsMode(mode)) return;
    Timer_BeforeFade->SetEnabled(false);
    Timer_Paint->SetEnabled(false);
    FElapsed = 0;
    FDirector->SetMode(mode);
    Timer_BeforeFade->SetInterval(1);
    Timer_BeforeFade->SetEnabled(true);
}

// A second run finds the panel by its caption; without it the run starts a panel of its own.
void TPanelForm::StopBeingFound() { SetCaption(UnicodeString()); }

void TPanelForm::HoldFade() {
    Timer_BeforeFade->SetEnabled(false);
    Timer_Paint->SetEnabled(false);
    FElapsed = 0;
    FDirector->SetAlpha(ClampedAlphaStart());
}

void TPanelForm::RestartFade() {
    Timer_BeforeFade->SetEnabled(false);
    FElapsed = 0;
    FDirector->SetAlpha(ClampedAlphaStart());
    Timer_Paint->SetInterval(TimerInterval(FInterval));
    Timer_Paint->SetEnabled(true);
}

void TPanelForm::FormDestroy(TObject*) {
    Gdiplus::GdiplusShutdown(gdiplusToken);
    if (FDirector) {
        delete FDirector;
        FDirector = nullptr;
    }
    Timer_BeforeFade->SetEnabled(false);
    Timer_Paint->SetEnabled(false);
}
