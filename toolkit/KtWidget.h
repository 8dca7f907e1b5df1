// The base of every widget of the toolkit:
//   KtWidgetStyle  - one-byte set of style bits (wsDefault, wsBubbleMouseMove, wsOffscreen)
//   KtDrawMode     - the alpha convention in which a widget hands bitmaps to DrawBitmap
//   KtNotifyEvent, KtMouseEvent, KtMouseMoveEvent - the widget closures
//   KtWidget       - a node of the widget tree: bounds, painting, mouse routing, capture, hover
//
// Widgets own their children; a tree is deleted through its root. The root's Host is the control
// whose Invalidate repaints the whole tree.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <list>
#include <vector>

#include "vcl/Graphics.h"
#include "vcl/Types.h"

class TControl;

namespace kt {

class KtWidget;

enum KtWidgetStyleItem : std::uint8_t {
    wsDefault = 0,          // set by the constructor; nothing reads it
    wsBubbleMouseMove = 1,  // the widget's OnMouseMove fires also when a child handled the move
    wsOffscreen = 3,        // the widget and its children are composed in a buffer of ContentExtent
};

// A set of KtWidgetStyleItem in one byte.
using KtWidgetStyle = SmallSet<KtWidgetStyleItem, std::uint8_t>;
static_assert(sizeof(KtWidgetStyle) == 1);

// How a widget's bitmaps reach the target in DrawBitmap. Any value other than these three
// behaves as dmStraightAlpha.
enum KtDrawMode : int {
    dmCopy = 0,           // straight source, premultiplied and copied over the target
    dmStraightAlpha = 1,  // straight source, premultiplied and blended
    dmPremultiplied = 2,  // premultiplied source, blended unchanged
};

// Closures: empty when unassigned. The widget always passes itself as Sender; X and Y are in the
// widget's content coordinates. Bind a method with Closure(obj, &Class::Method).
using KtNotifyEvent = std::function<void(KtWidget* Sender)>;
using KtMouseEvent = std::function<void(KtWidget* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using KtMouseMoveEvent = std::function<void(KtWidget* Sender, TShiftState Shift, int X, int Y)>;

// Width and height of a widget's content (the buffer size of a wsOffscreen widget).
struct KtExtent {
    int Width = 0;
    int Height = 0;
};

class KtWidget {
public:
    KtWidget();
    // Deletes the whole subtree. It does not unlink the widget from its parent: delete roots only,
    // or a branch that SetParent(nullptr) has taken out of its tree.
    virtual ~KtWidget();
    KtWidget(const KtWidget&) = delete;
    KtWidget& operator=(const KtWidget&) = delete;

    // ---- virtual operations, in slot order ----
    // True when (x, y), in the parent's content coordinates, lies inside the bounds.
    virtual bool HitTest(int x, int y);
    // Moves the widget to become the last (top-most) child of parent; null detaches it. The widget
    // leaves its old place without a capture, a press or hover: the levels above that led a press
    // to it let go, the control that held the press ends it, and its subtree is left, with the
    // leave hooks running while it is detached. Raises Exception and changes nothing when parent
    // lies inside the widget's own subtree, and, from a leave hook, when the move would take a
    // leaving branch away again or move something into it.
    virtual void SetParent(KtWidget* parent);
    // The four setters store the value only: no repaint, ContentExtent unchanged.
    virtual void SetLeft(int value);
    virtual void SetTop(int value);
    virtual void SetWidth(int value);
    virtual void SetHeight(int value);
    // Stores and invalidates, also when the value is unchanged.
    virtual void SetEnabled(bool value);
    // Store and invalidate only on a change.
    virtual void SetVisible(bool value);
    virtual void SetText(const UnicodeString& value);
    // Draws the widget's own content with rect's top-left corner as origin. Empty here, so a plain
    // KtWidget is an invisible container.
    virtual void PaintSelf(TBitmap* target, TRect rect);
    // Reserved hooks; nothing calls them.
    virtual void SpareHookA(int a, std::uint8_t flags, int b);
    virtual void SpareHookB(int a, std::uint8_t flags, int b);
    // The class's own reaction when the widget handles a mouse event itself; each runs before the
    // matching closure.
    virtual void DoMouseMove(TShiftState Shift, int x, int y);
    virtual void DoMouseDown(TMouseButton Button, TShiftState Shift, int x, int y);
    virtual void DoMouseUp(TMouseButton Button, TShiftState Shift, int x, int y);
    virtual void DoMouseLeave();
    virtual void DoMouseEnter();
    // Called on a widget's Listener after each press: the child that took it, or null.
    virtual void CaptureNotify(KtWidget* child);
    // The press that this widget held itself was taken from it: its branch moved elsewhere.
    virtual void DoCancelPress();

    // ---- tree and bounds ----
    // Stores all four and raises ContentExtent to at least width x height. No repaint.
    void SetBounds(int left, int top, int width, int height);
    // Asks the root's Host for a repaint of the whole tree; nothing without a Host.
    void Invalidate();
    // The top of the tree that the widget is in: the widget itself when it has no parent.
    KtWidget* Root();
    // Creates Children on first use; does not set the child's Parent (SetParent does).
    void AddChild(KtWidget* child);
    // Removes every entry equal to child; the child is not deleted.
    void RemoveChild(KtWidget* child);
    // True when w is this widget or lies in its subtree.
    bool Contains(const KtWidget* w) const;

    // ---- painting ----
    // Paints the widget and its subtree at its own rectangle (Left, Top, Left + Width, Top + Height).
    void PaintTo(TBitmap* target);
    void Paint(TBitmap* target, TRect rect);
    void PaintChildren(TBitmap* target, TRect rect);
    static TRect ChildRect(TRect parentRect, int childLeft, int childTop, int childWidth, int childHeight);
    // Puts source, at its own size, at rect's top-left corner by DrawMode and Opacity. source is
    // never changed.
    void DrawBitmap(TBitmap* target, TRect rect, TBitmap* source);

    // ---- mouse routing ----
    // The top-most eligible (visible, enabled, not mouse-transparent) child under (x, y), or null.
    KtWidget* ChildAt(int x, int y);
    bool HasCapture() const { return Capture != nullptr; }
    // Capture when it names a child; null when it is null or this widget.
    KtWidget* CapturedChild() const;
    void SetCapture(KtWidget* w);
    // Clears Capture from this widget downwards.
    void ReleaseCaptureChain();
    // Entries, with X and Y in the caller's coordinates (host client or parent content).
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void MouseMove(TShiftState Shift, int X, int Y);
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void MouseEnter();
    void MouseLeave();

    // ---- fields, in declared order; a direct write never repaints ----
    KtWidget* Listener = nullptr;  // not owned
    KtExtent ContentExtent;
    KtWidget* Parent = nullptr;  // not owned; null for a root
    KtWidgetStyle Style{wsDefault};
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Visible = true;
    bool Enabled = true;
    bool MouseTransparent = false;
    std::uint8_t Opacity = 255;
    KtDrawMode DrawMode = dmPremultiplied;
    KtNotifyEvent OnPaint;
    KtNotifyEvent OnClick;
    KtMouseEvent OnMouseDown;
    KtMouseEvent OnMouseUp;
    KtMouseMoveEvent OnMouseMove;
    KtNotifyEvent OnMouseEnter;
    KtNotifyEvent OnMouseLeave;
    bool Hovered = false;
    KtWidget* Capture = nullptr;  // not owned: null, this widget or one of its children
    TControl* Host = nullptr;     // not owned; set on a root only
    TRect ScrollOrigin;           // only Left and Top are used
    UnicodeString Text;
    std::list<KtWidget*>* Children = nullptr;  // owned, and so is every widget in it

private:
    // Enabled, visible and not mouse-transparent: the test of the entries and of hit tests.
    bool TakesMouse() const;
    // Clears Capture at every level above that leads the current press to this widget.
    void ReleaseCaptureAbove();
    // The detached widget drops what belonged to its old place: the press of its capture chain
    // and the hover of its subtree.
    void LeavePlace();
    void Attach(KtWidget* parent);
    // A copy of Children, for walks that run hooks; empty without a child list.
    std::vector<KtWidget*> ChildrenNow() const;

    bool FLeavingPlace = false;  // LeavePlace is running its hooks
};

}  // namespace kt
