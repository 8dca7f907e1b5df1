/*
 * Maps the framework's forms onto Win32 windows. A control creates its window on first use from
 * the virtual CreateParams. One static WindowProc finds the owning object through the window's
 * user data and passes each message to the virtual WndProc behind the fault barrier. TCustomForm
 * turns paint, mouse, cursor, activation and close messages into its events, and keeps its bounds
 * in client terms. TApplication owns a hidden window that owns the other forms, runs the message
 * loop until Terminate, then destroys its components.
 */
#include "vcl/Forms.h"

#include <windowsx.h>

#include <vector>

#include "vcl/GdiObjects.h"

namespace {

// Objects with static storage; Application and Screen point at them, so both exist before main
// runs.
TApplication gApplication;
TScreen gScreen;

// The executable's module: window classes and the MAINICON resource are looked up there.
HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

void RegisterWindowClass(const UnicodeString& name, WNDPROC proc) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // A class already registered under this name is kept with its first procedure, so a second
    // control of the same class name never registers it again.
    if (GetClassInfoExW(Instance(), name.c_str(), &existing)) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(Instance(), L"MAINICON");
    wc.lpszClassName = name.c_str();
    RegisterClassExW(&wc);
}

// Mouse messages carry Shift, Ctrl and the buttons in wParam but not Alt, which GetKeyState
// reports as a negative value while held; e.g. MK_LBUTTON | MK_CONTROL with Alt up gives {ssCtrl,
// ssLeft}.
TShiftState ShiftFromKeys(WPARAM keys) {
    TShiftState shift;
    if (keys & MK_SHIFT) shift << ssShift;
    if (keys & MK_CONTROL) shift << ssCtrl;
    if (keys & MK_LBUTTON) shift << ssLeft;
    if (keys & MK_RBUTTON) shift << ssRight;
    if (keys & MK_MBUTTON) shift << ssMiddle;
    if (GetKeyState(VK_MENU) < 0) shift << ssAlt;
    return shift;
}

// Only crHandPoint has a cursor of its own; every other value, crDefault included, shows the
// arrow.
LPCWSTR SystemCursor(TCursor cursor) {
    switch (cursor) {
        case crHandPoint: return IDC_HAND;
        default: return IDC_ARROW;
    }
}

void ReportException(const std::exception& e) { Application->HandleException(e); }

// BeginPaint and EndPaint as a pair: EndPaint also runs when the paint handler throws, or every
// failed paint would keep a device context. The DC is counted as a borrowed window DC.
class ScopedPaint {
public:
    // TrackCreated ignores a null HDC, so a failed BeginPaint leaves the count unchanged.
    explicit ScopedPaint(HWND window) : FWindow(window) { gdi::TrackCreated(BeginPaint(window, &FPaint)); }
    ~ScopedPaint() {
        gdi::TrackDeleted(FPaint.hdc);
        EndPaint(FWindow, &FPaint);
    }
    ScopedPaint(const ScopedPaint&) = delete;
    ScopedPaint& operator=(const ScopedPaint&) = delete;

private:
    HWND FWindow;
    PAINTSTRUCT FPaint{};
};

}  // namespace

TApplication* Application = &gApplication;
TScreen* Screen = &gScreen;

// ---- TWinControl ---------------------------------------------------------------------------

TWinControl::~TWinControl() { DestroyHandle(); }

// The return value of CreateWindowExW is not needed: FHandle is already set at WM_NCCREATE, and it
// stays null only when creation failed before that point.
HWND TWinControl::Handle() {
    if (FHandle) return FHandle;
    TCreateParams params;
    CreateParams(params);
    RegisterWindowClass(params.WinClassName, &TWinControl::WindowProc);
    // WindowProc stores FHandle at WM_NCCREATE, so messages sent during creation already find it.
    CreateWindowExW(params.ExStyle, params.WinClassName.c_str(), params.Caption ? params.Caption : L"",
                    params.Style, params.X, params.Y, params.Width, params.Height, params.WndParent, nullptr,
                    Instance(), this);
    if (!FHandle) throw Exception(L"Error creating window of class " + params.WinClassName + L".");
    // FHandle is set by now, so an override that calls Handle() gets the window back without
    // recursion.
    CreateWnd();
    return FHandle;
}

void TWinControl::Invalidate() {
    // FALSE asks for no background erase; forms answer WM_ERASEBKGND without drawing anyway.
    if (FHandle) InvalidateRect(FHandle, nullptr, FALSE);
}

void TWinControl::CreateParams(TCreateParams& Params) {
    // Each subclass that overrides ClassName gets a window class of its own.
    Params.WinClassName = ClassName();
    Params.Style = WS_POPUP;
}

void TWinControl::CreateWnd() {}

void TWinControl::WndProc(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::DefaultHandler(TMessage& Message) {
    Message.Result = DefWindowProcW(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TWinControl::DestroyHandle() {
    if (!FHandle) return;
    HWND handle = FHandle;
    // User data and FHandle are cleared before DestroyWindow, so the WM_DESTROY and WM_NCDESTROY
    // sent during destruction reach DefWindowProcW and never the object; a second call does
    // nothing.
    SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    FHandle = nullptr;
    DestroyWindow(handle);
}

LRESULT CALLBACK TWinControl::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_NCCREATE find no user data and get default handling. At
    // WM_NCCREATE, lpCreateParams is the control passed as the last argument of CreateWindowExW.
    if (msg == WM_NCCREATE) {
        auto* control = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        control->FHandle = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
    }
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!control) return DefWindowProcW(hwnd, msg, wParam, lParam);

    // Result starts at 0: a handler that does not set it, or that throws, answers 0.
    TMessage message{msg, wParam, lParam, 0};
    // C++ exceptions must not unwind through the system's dispatch code: they are reported and
    // the message loop goes on. A hardware fault ends the process quietly at the barrier.
    CallBehindFaultBarrier([control, &message] {
        try {
            control->WndProc(message);
        } catch (const std::exception& e) {
            ReportException(e);
        } catch (...) {
            ReportException(Exception(L"Unknown exception in a window procedure."));
        }
    });
    return message.Result;
}

// ---- TCustomForm ---------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {}

TCustomForm::~TCustomForm() = default;

void TCustomForm::BeforeDestruction() {
    // The flag makes OnDestroy fire once even when this runs twice; the window is destroyed only
    // after OnDestroy, so the handler can still use it.
    if (!FDestroyed) {
        FDestroyed = true;
        if (OnDestroy) OnDestroy(this);
    }
    DestroyHandle();
}

void TCustomForm::SetCaption(const UnicodeString& value) {
    FCaption = value;
    // Before the window exists, only the field changes; CreateParams takes the caption from it
    // later.
    if (HandleAllocated()) SetWindowTextW(Handle(), FCaption.c_str());
}

void TCustomForm::SetLeft(int value) {
    FLeft = value;
    // Before the window exists, UpdateBounds does nothing and CreateParams reads the stored value.
    UpdateBounds();
}

void TCustomForm::SetTop(int value) {
    FTop = value;
    UpdateBounds();
}

void TCustomForm::SetClientWidth(int value) {
    FClientWidth = value;
    UpdateBounds();
}

void TCustomForm::SetClientHeight(int value) {
    FClientHeight = value;
    UpdateBounds();
}

// Only stored: CreateParams reads it when the window is made. It tells bsNone apart from all other
// styles.
void TCustomForm::SetBorderStyle(TBorderStyle value) { FBorderStyle = value; }

void TCustomForm::SetCursor(TCursor value) {
    if (value == Cursor()) return;
    TControl::SetCursor(value);
    // Show the new cursor at once when the pointer is over the form.
    if (!HandleAllocated()) return;
    POINT p;
    // WindowFromPoint returns the topmost window under the pointer, so a child window or an
    // overlapping window there leaves the cursor unchanged.
    if (GetCursorPos(&p) && WindowFromPoint(p) == Handle()) ::SetCursor(LoadCursorW(nullptr, SystemCursor(value)));
}

void TCustomForm::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    Params.Caption = FCaption.c_str();
    // Replaces the base WS_POPUP; bsNone adds it back.
    Params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (FBorderStyle == bsNone) {
        Params.Style |= WS_POPUP;
    } else {
        Params.Style |= WS_OVERLAPPEDWINDOW;
        Params.ExStyle |= WS_EX_WINDOWEDGE;
    }
    // Client size becomes window size. For example, {0, 0, 300, 200} with a framed style grows to
    // negative left and top and larger right and bottom, so right - left counts both borders.
    RECT r{0, 0, FClientWidth, FClientHeight};
    AdjustWindowRectEx(&r, Params.Style, FALSE, Params.ExStyle);
    Params.X = FLeft;
    Params.Y = FTop;
    Params.Width = r.right - r.left;
    Params.Height = r.bottom - r.top;
    // Only the main form, with MainFormOnTaskBar set, gets an unowned window with a taskbar
    // button.
    if (Application->MainFormOnTaskBar() && Application->MainForm() == this) {
        Params.ExStyle |= WS_EX_APPWINDOW;
    } else {
        // Owned by the application's hidden window: no taskbar button of its own.
        Params.WndParent = Application->Handle();
    }
}

void TCustomForm::UpdateBounds() {
    if (!HandleAllocated()) return;
    HWND h = Handle();
    RECT r{0, 0, FClientWidth, FClientHeight};
    // Uses the live window's styles rather than FBorderStyle, so the frame matches the window as
    // it was created.
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(h, GWL_EXSTYLE)));
    // Moving or resizing the form leaves its z-order and the active window unchanged.
    SetWindowPos(h, nullptr, FLeft, FTop, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TCustomForm::Show() {
    FVisible = true;
    // OnShow runs on every call, before ShowWindow. On the first Show it also runs before Handle()
    // creates the window.
    if (OnShow) OnShow(this);
    ShowWindow(Handle(), SW_SHOWNORMAL);
}

void TCustomForm::Hide() {
    FVisible = false;
    // Hiding a form that has no window does not create one.
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

void TCustomForm::Close() {
    if (Application->MainForm() == this) {
        // The main form is not hidden here: it stays up until Run destroys the components. Any
        // other form is only hidden, never destroyed.
        Application->Terminate();
        return;
    }
    Hide();
}

// A press keeps the mouse until its last button is released, so that a release outside the form
// still reaches it, in client coordinates that may lie outside. The capture is taken before the
// handler runs: a handler that starts a drag of the window lets go of it first.
void TCustomForm::MouseButton(TMessage& Message, TMouseButton button, bool down) {
    const int x = GET_X_LPARAM(Message.LParam);
    const int y = GET_Y_LPARAM(Message.LParam);
    const TShiftState shift = ShiftFromKeys(Message.WParam);
    if (down) {
        ::SetCapture(Handle());
        if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
        return;
    }
    // wParam of a button-up message gives the buttons still held. For example, a left release
    // while the right button is down keeps MK_RBUTTON set, so the capture stays.
    constexpr WPARAM anyButton = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2;
    if (!(Message.WParam & anyButton) && GetCapture() == Handle()) ReleaseCapture();
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TCustomForm::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_PAINT: {
            // BeginPaint validates the update region even with no OnPaint; without it WM_PAINT
            // would keep arriving.
            ScopedPaint paint(Handle());
            if (OnPaint) OnPaint(this);
            return;
        }
        case WM_ERASEBKGND:
            Message.Result = 1;  // the form's surface is never drawn on
            return;
        case WM_MOUSEMOVE: {
            // A TME_LEAVE request ends once WM_MOUSELEAVE is sent, so the flag is cleared there
            // and the next move requests it again.
            if (!FTrackingLeave) {
                TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, Handle(), 0};
                FTrackingLeave = TrackMouseEvent(&tme) != FALSE;
            }
            if (OnMouseMove)
                OnMouseMove(this, ShiftFromKeys(Message.WParam), GET_X_LPARAM(Message.LParam),
                            GET_Y_LPARAM(Message.LParam));
            return;
        }
        case WM_MOUSELEAVE:
            FTrackingLeave = false;
            if (OnMouseLeave) OnMouseLeave(this);
            return;
        case WM_LBUTTONDOWN: MouseButton(Message, mbLeft, true); return;
        case WM_LBUTTONUP: MouseButton(Message, mbLeft, false); return;
        case WM_RBUTTONDOWN: MouseButton(Message, mbRight, true); return;
        case WM_RBUTTONUP: MouseButton(Message, mbRight, false); return;
        case WM_MBUTTONDOWN: MouseButton(Message, mbMiddle, true); return;
        case WM_MBUTTONUP: MouseButton(Message, mbMiddle, false); return;
        case WM_SETCURSOR:
            // LOWORD(lParam) is the hit-test code. Frame areas and crDefault fall through to
            // DefWindowProc, which shows the class cursor.
            if (LOWORD(Message.LParam) == HTCLIENT && Cursor() != crDefault) {
                ::SetCursor(LoadCursorW(nullptr, SystemCursor(Cursor())));
                Message.Result = TRUE;
                return;
            }
            break;
        case WM_ACTIVATE:
            // break, not return: the default handling of activation still runs.
            if (LOWORD(Message.WParam) != WA_INACTIVE && OnActivate) OnActivate(this);
            break;
        case WM_CLOSE:
            // Not passed on to DefWindowProc, which would destroy the window: closing hides the
            // form or ends the application.
            Close();
            return;
        default: break;
    }
    DefaultHandler(Message);
}

// ---- TApplication --------------------------------------------------------------------------

namespace {

LRESULT CALLBACK ApplicationWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
    // Runs during static destruction; forms are already gone by then if Run has returned.
    if (FHandle) DestroyWindow(FHandle);
}

void TApplication::Initialize() {}

void TApplication::SetTitle(const UnicodeString& value) {
    FTitle = value;
    if (FHandle) SetWindowTextW(FHandle, FTitle.c_str());
}

UnicodeString TApplication::ExeName() const {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A truncated path fills the buffer and returns its size, so n < size means the path fit.
        // Otherwise the buffer doubles: 260, 520, 1040 and so on.
        if (n < buffer.size()) return UnicodeString(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

HWND TApplication::Handle() {
    if (FHandle) return FHandle;
    RegisterWindowClass(L"TApplication", &ApplicationWindowProc);
    // Zero size and no WS_VISIBLE: the window is never shown and serves only as the owner of the
    // forms.
    FHandle = CreateWindowExW(0, L"TApplication", FTitle.c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                              nullptr, nullptr, Instance(), nullptr);
    return FHandle;
}

void TApplication::FormCreated(TCustomForm* form) {
    // Only the first form created becomes the main form; later ones leave it unchanged.
    if (!FMainForm) FMainForm = form;
}

void TApplication::Run() {
    // If Terminate ran before Run, no form is shown and the loop never starts.
    if (FMainForm && !FTerminated) FMainForm->Show();
    MSG msg;
    // The loop checks FTerminated before each wait, so it ends after the message that called
    // Terminate has been dispatched. GetMessageW ending with 0 (WM_QUIT) or -1 (error) also ends
    // it.
    while (!FTerminated && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Set here as well, because the loop may have ended through a WM_QUIT or an error rather than
    // Terminate.
    FTerminated = true;
    // As at the end of the program: the forms are destroyed (their OnDestroy runs) here.
    DestroyComponents();
    // The main form was among the destroyed components, so the pointer is cleared and a later
    // CreateForm picks a new main form.
    FMainForm = nullptr;
}

void TApplication::Terminate() {
    if (FTerminated) return;
    FTerminated = true;
    // The posted WM_QUIT makes a waiting GetMessageW return 0; repeated calls post nothing more.
    PostQuitMessage(0);
}

void TApplication::HandleException(const std::exception& e) {
    // A panel on the screen must never stop behind a modal box: the report goes to the debugger.
    const auto* vclException = dynamic_cast<const Exception*>(&e);
    UnicodeString text = vclException ? vclException->Message() : UnicodeString();
    if (!vclException) {
        const std::string narrow = e.what();
        // Each byte of what() becomes one wide character, which reads correctly only for ASCII
        // text.
        text.assign(narrow.begin(), narrow.end());
    }
    OutputDebugStringW(text.c_str());
}

// ---- TScreen -------------------------------------------------------------------------------

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }

// The primary monitor's height in pixels, read on every call, so a change of resolution shows at
// once.
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }
