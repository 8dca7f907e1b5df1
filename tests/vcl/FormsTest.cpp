/*
 * Drives TForm through real Win32 windows: a probe form logs its events as strings into one static
 * list, the tests send or post messages to its handle, and Pump dispatches whatever is queued.
 * They then compare that log, the mouse capture, window properties and the live GDI object count.
 * The tests that read Events clear it first, because the list is shared by every instance and
 * every test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/Forms.h"
#include "vcl/GdiObjects.h"
#include "vcl/Win.h"

namespace {

// Declared before the class so that the constructor can compare the global reference with this.
class TProbeForm;
TProbeForm* ProbeForm = nullptr;

// A form that records what its constructor saw and which events ran.
class TProbeForm : public TForm {
public:
    explicit TProbeForm(TComponent* owner) : TForm(owner) {
        // True only when CreateForm stored the new form in the reference before this constructor
        // body ran.
        ReferenceSetBeforeConstructor = ProbeForm == this;
        SetBorderStyle(bsNone);
        SetCaption(L"ProbeCaption");
        SetClientWidth(120);
        SetClientHeight(80);
        OnShow = [this](TObject*) { Events.push_back("show"); };
        OnDestroy = [this](TObject*) { Events.push_back("destroy"); };
        OnPaint = [this](TObject*) { Events.push_back("paint"); };
        OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
            // Button and shift state are logged as numbers (the TMouseButton value and
            // TShiftState::ToInt), so the expected strings hold those numbers.
            Events.push_back("down " + std::to_string(b) + " " + std::to_string(s.ToInt()) + " " +
                             std::to_string(x) + "," + std::to_string(y));
        };
        OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
            Events.push_back("up " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
        };
        OnMouseMove = [this](TObject*, TShiftState s, int x, int y) {
            Events.push_back("move " + std::to_string(s.ToInt()) + " " + std::to_string(x) + "," +
                             std::to_string(y));
        };
        OnMouseLeave = [this](TObject*) { Events.push_back("leave"); };
    }
    UnicodeString ClassName() const override { return L"TProbeForm"; }

    bool ReferenceSetBeforeConstructor = false;
    static inline std::vector<std::string> Events;
};

// Dispatches without TranslateMessage and returns as soon as the queue is empty, without waiting
// for new messages.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

TEST(Forms, CreateFormSetsTheReferenceFirstAndRunEndsWithTheFormDestroyed) {
    TProbeForm::Events.clear();
    Application->SetMainFormOnTaskBar(false);
    Application->CreateForm(ProbeForm);
    ASSERT_NE(ProbeForm, nullptr);
    EXPECT_TRUE(ProbeForm->ReferenceSetBeforeConstructor);
    EXPECT_EQ(Application->MainForm(), ProbeForm);

    HWND window = ProbeForm->Handle();
    EXPECT_EQ(FindWindowW(L"TProbeForm", L"ProbeCaption"), window);
    // Owned by the application's hidden window, so it has no taskbar button of its own.
    EXPECT_EQ(GetWindow(window, GW_OWNER), Application->Handle());
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 120);
    EXPECT_EQ(client.bottom, 80);

    // Closing the main form ends the loop; the form's OnDestroy runs before Run returns.
    PostMessageW(window, WM_CLOSE, 0, 0);
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(IsWindow(window));
    ASSERT_FALSE(TProbeForm::Events.empty());
    EXPECT_EQ(TProbeForm::Events.front(), "show");
    EXPECT_EQ(TProbeForm::Events.back(), "destroy");
}

TEST(Forms, MouseMessagesReachTheEventsInClientCoordinatesWithTheShiftState) {
    TProbeForm::Events.clear();
    auto* form = new TProbeForm(nullptr);
    HWND window = form->Handle();
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(10, 20));
    // -3 is packed as a WORD, and the logged "-3,5" shows the form reads client coordinates back
    // as signed values.
    SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-3), 5));
    SendMessageW(window, WM_RBUTTONUP, 0, MAKELPARAM(7, 8));
    SendMessageW(window, WM_MOUSELEAVE, 0, 0);
    const std::vector<std::string> expected = {"down 0 9 10,20", "move 8 -3,5", "up 1 7,8", "leave"};
    EXPECT_EQ(TProbeForm::Events, expected);
    delete form;
}

// A press keeps the mouse, so that its release reaches the form wherever the pointer is; the last
// released button gives it back. A handler that lets go itself (a drag of the window) is obeyed.
TEST(Forms, APressKeepsTheMouseUntilItsLastButtonIsReleased) {
    auto* form = new TProbeForm(nullptr);
    HWND window = form->Handle();
    struct Step {
        UINT message;
        WPARAM keys;  // the buttons still held after the message
        bool captured;
    };
    const Step steps[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON, true},
        {WM_MOUSEMOVE, MK_LBUTTON, true},
        {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, true},
        {WM_LBUTTONUP, MK_RBUTTON, true},
        {WM_RBUTTONUP, 0, false},
        {WM_MBUTTONDOWN, MK_MBUTTON, true},
        {WM_MBUTTONUP, MK_SHIFT, false},
    };
    for (const Step& step : steps) {
        SendMessageW(window, step.message, step.keys, MAKELPARAM(static_cast<WORD>(-40), 300));
        EXPECT_EQ(GetCapture() == window, step.captured) << "after message 0x" << std::hex << step.message;
    }

    // The handler releases capture itself; the form must not take it back after the handler
    // returns.
    form->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { ReleaseCapture(); };
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    EXPECT_EQ(GetCapture(), nullptr);
    delete form;
}

// Two Invalidate calls before a Pump must produce a single paint.
TEST(Forms, InvalidateLeadsToOnePaint) {
    TProbeForm::Events.clear();
    auto* form = new TProbeForm(nullptr);
    form->Show();
    Pump();
    // Clears the show event and the first paint that Show and the first Pump leave behind.
    TProbeForm::Events.clear();
    form->Invalidate();
    form->Invalidate();
    Pump();
    EXPECT_EQ(TProbeForm::Events, std::vector<std::string>{"paint"});
    delete form;
}

// Fifty paints in a row throw; each must still end its paint so that the next Invalidate leads to
// a new paint and no GDI object is left behind.
TEST(Forms, APaintHandlerThatThrowsStillEndsItsPaintAndTheNextPaintRuns) {
    auto* form = new TProbeForm(nullptr);
    form->Show();
    Pump();
    const long before = gdi::LiveGdiObjects();
    int failures = 50;
    int paints = 0;
    long liveDuringPaint = 0;
    form->OnPaint = [&](TObject*) {
        ++paints;
        liveDuringPaint = gdi::LiveGdiObjects();
        if (failures > 0) {
            --failures;
            throw Exception(L"Out of system resources.");
        }
    };
    for (int i = 0; i < 50; ++i) {
        form->Invalidate();
        Pump();
    }
    EXPECT_EQ(paints, 50);
    // The paint's DC is counted while the handler runs, and given back after every failure.
    EXPECT_EQ(liveDuringPaint, before + 1);
    EXPECT_EQ(gdi::LiveGdiObjects(), before);

    form->Invalidate();
    Pump();
    EXPECT_EQ(paints, 51);
    EXPECT_EQ(gdi::LiveGdiObjects(), before);
    delete form;
}

// DestroyComponents destroys the owned form, which must fire OnDestroy and destroy its window
// while the owner itself survives to be deleted afterwards.
TEST(Forms, OwnerDeletesItsComponentsAndFormsFireOnDestroyFirst) {
    TProbeForm::Events.clear();
    auto* owner = new TComponent(nullptr);
    auto* form = new TProbeForm(owner);
    HWND window = form->Handle();
    owner->DestroyComponents();
    EXPECT_EQ(TProbeForm::Events, std::vector<std::string>{"destroy"});
    EXPECT_FALSE(IsWindow(window));
    delete owner;
}

// Screen's size must match the system metrics for the primary screen.
TEST(Forms, ScreenIsThePrimaryScreen) {
    EXPECT_EQ(Screen->Width(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(Screen->Height(), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GT(Screen->Width(), 0);
}

}  // namespace
