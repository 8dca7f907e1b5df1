// Windows and the application of the framework layer:
//   TControl      - something that can be invalidated and has a cursor (a widget tree's host)
//   TWinControl   - a TControl with a window handle, made on demand from CreateParams
//   TCustomForm / TForm - a top-level window with paint, mouse, show, activate and destroy events
//   TApplication  - the hidden application window, form creation and the message loop
//   TScreen       - the primary screen's size
//
// Globals: Application and Screen exist from program start; Forms are owned by Application.
// InstallFaultHandler (FaultHandler.h) comes with this header: it ends the process quietly on the
// faults that the event handlers' reporting cannot deal with.
#pragma once

#include <new>

#include "Classes.h"
#include "FaultHandler.h"
#include "Graphics.h"
#include "Win.h"

struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

struct TCreateParams {
    const wchar_t* Caption = nullptr;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    HWND WndParent = nullptr;
    UnicodeString WinClassName;
};

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner) : TComponent(AOwner) {}
    UnicodeString ClassName() const override { return L"TControl"; }

    // Asks for a repaint at the next chance of the message loop. A bare control does nothing.
    virtual void Invalidate() {}

    TCursor Cursor() const { return FCursor; }
    virtual void SetCursor(TCursor value) { FCursor = value; }

private:
    TCursor FCursor = crDefault;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner) : TControl(AOwner) {}
    ~TWinControl() override;
    UnicodeString ClassName() const override { return L"TWinControl"; }

    // The window, created on first use from CreateParams.
    HWND Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void Invalidate() override;

protected:
    virtual void CreateParams(TCreateParams& Params);
    // The window procedure of the control; the default handles nothing and calls DefWindowProc.
    virtual void WndProc(TMessage& Message);
    void DefaultHandler(TMessage& Message);
    // Called once the window exists.
    virtual void CreateWnd();
    void DestroyHandle();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND FHandle = nullptr;
};

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    UnicodeString ClassName() const override { return L"TCustomForm"; }

    const UnicodeString& Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& value);
    int Left() const { return FLeft; }
    void SetLeft(int value);
    int Top() const { return FTop; }
    void SetTop(int value);
    int ClientWidth() const { return FClientWidth; }
    void SetClientWidth(int value);
    int ClientHeight() const { return FClientHeight; }
    void SetClientHeight(int value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    bool Scaled() const { return FScaled; }
    void SetScaled(bool value) { FScaled = value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    TFont* Font() { return &FFont; }
    bool Visible() const { return FVisible; }

    void SetCursor(TCursor value) override;

    void Show();
    void Hide();
    // Closes the form; closing the main form terminates the application.
    void Close();

    // Events; the form calls them from its window procedure.
    TNotifyEvent OnShow;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnPaint;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnMouseLeave;

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
public:
    // Fires OnDestroy once, then destroys the window.
    void BeforeDestruction() override;

private:
    void UpdateBounds();
    void MouseButton(TMessage& Message, TMouseButton button, bool down);

    UnicodeString FCaption;
    int FLeft = 0;
    int FTop = 0;
    int FClientWidth = 0;
    int FClientHeight = 0;
    TBorderStyle FBorderStyle = bsSizeable;
    bool FScaled = true;
    bool FVisible = false;
    bool FTrackingLeave = false;
    bool FDestroyed = false;
    TColor FColor = clBtnFace;
    TFont FFont;
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
    UnicodeString ClassName() const override { return L"TForm"; }
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;
    UnicodeString ClassName() const override { return L"TApplication"; }

    void Initialize();
    bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
    void SetMainFormOnTaskBar(bool value) { FMainFormOnTaskBar = value; }
    const UnicodeString& Title() const { return FTitle; }
    void SetTitle(const UnicodeString& value);
    // Full path of the program's file.
    UnicodeString ExeName() const;
    // The application's own hidden top-level window; forms are owned by it.
    HWND Handle();
    TCustomForm* MainForm() const { return FMainForm; }
    bool Terminated() const { return FTerminated; }

    // Creates a form owned by the application. Reference is set before the form's constructor
    // runs, so the constructor can reach the form through it. The first form becomes MainForm.
    template <class T>
    void CreateForm(T*& Reference);

    // Shows the main form and runs the message loop until Terminate; then destroys the forms.
    void Run();
    // Ends the message loop.
    void Terminate();
    // Reports an exception that escaped an event handler; the loop goes on.
    void HandleException(const std::exception& e);

private:
    void FormCreated(TCustomForm* form);

    bool FMainFormOnTaskBar = true;
    bool FTerminated = false;
    UnicodeString FTitle;
    HWND FHandle = nullptr;
    TCustomForm* FMainForm = nullptr;
};

class TScreen {
public:
    int Width() const;   // primary screen, pixels
    int Height() const;
};

extern TApplication* Application;
extern TScreen* Screen;

template <class T>
void TApplication::CreateForm(T*& Reference) {
    void* storage = ::operator new(sizeof(T));
    Reference = static_cast<T*>(storage);
    try {
        new (storage) T(this);
    } catch (...) {
        Reference = nullptr;
        ::operator delete(storage);
        throw;
    }
    FormCreated(Reference);
}
