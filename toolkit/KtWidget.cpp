#include "toolkit/KtWidget.h"

#include <memory>
#include <vector>

#include "effects/BlendHelpers.h"
#include "vcl/Forms.h"

namespace kt {

KtWidget::KtWidget() = default;

KtWidget::~KtWidget() {
    if (!Children) return;
    // Children never unlink themselves, so the list stays intact while we walk it.
    for (KtWidget* child : *Children) delete child;
    delete Children;
    Children = nullptr;
}

// ---- virtual operations ---------------------------------------------------------------------

bool KtWidget::HitTest(int x, int y) {
    return Left <= x && x < Left + Width && Top <= y && y < Top + Height;
}

void KtWidget::SetParent(KtWidget* parent) {
    if (parent == Parent) return;
    // A widget inside its own subtree would close a loop that Invalidate and painting never leave.
    if (Contains(parent))
        throw Exception(L"A widget cannot become a child of itself or of one of its children.");
    // A branch that is leaving its place runs hooks while it is detached. Moving it again from
    // there would list it twice, and moving something into it could put its new parent inside it.
    if (FLeavingPlace || (parent && parent->Root()->FLeavingPlace))
        throw Exception(L"A widget cannot be moved into or out of its place while that place is being left.");
    if (Parent) {
        ReleaseCaptureAbove();
        Parent->RemoveChild(this);
        Parent = nullptr;
    }
    // Attached also when a leave hook throws: the branch must not end up owned by nobody.
    try {
        LeavePlace();
    } catch (...) {
        Attach(parent);
        throw;
    }
    Attach(parent);
}

void KtWidget::LeavePlace() {
    FLeavingPlace = true;
    struct Done {
        KtWidget* widget;
        ~Done() { widget->FLeavingPlace = false; }
    } done{this};
    // The press that ran through the old place is over, and so is the control's pressed look.
    KtWidget* holder = this;
    while (holder->Capture && holder->Capture != holder) holder = holder->Capture;
    const bool pressHeld = holder->Capture == holder;
    ReleaseCaptureChain();
    if (pressHeld) holder->DoCancelPress();
    // Left while detached, so that the leave's own repaint requests reach no host: a move never
    // repaints.
    MouseLeave();
}

void KtWidget::Attach(KtWidget* parent) {
    Parent = parent;
    if (Parent) Parent->AddChild(this);
}

void KtWidget::SetLeft(int value) { Left = value; }
void KtWidget::SetTop(int value) { Top = value; }
void KtWidget::SetWidth(int value) { Width = value; }
void KtWidget::SetHeight(int value) { Height = value; }

void KtWidget::SetEnabled(bool value) {
    Enabled = value;
    Invalidate();
}

void KtWidget::SetVisible(bool value) {
    if (value == Visible) return;
    Visible = value;
    Invalidate();
}

void KtWidget::SetText(const UnicodeString& value) {
    if (value == Text) return;
    Text = value;
    Invalidate();
}

void KtWidget::PaintSelf(TBitmap*, TRect) {}
void KtWidget::SpareHookA(int, std::uint8_t, int) {}
void KtWidget::SpareHookB(int, std::uint8_t, int) {}
void KtWidget::DoMouseMove(TShiftState, int, int) {}
void KtWidget::DoMouseDown(TMouseButton, TShiftState, int, int) {}
void KtWidget::DoMouseUp(TMouseButton, TShiftState, int, int) {}
void KtWidget::DoMouseLeave() {}
void KtWidget::DoMouseEnter() {}
void KtWidget::CaptureNotify(KtWidget*) {}
void KtWidget::DoCancelPress() {}

// ---- tree and bounds ------------------------------------------------------------------------

void KtWidget::SetBounds(int left, int top, int width, int height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
    if (width > ContentExtent.Width) ContentExtent.Width = width;
    if (height > ContentExtent.Height) ContentExtent.Height = height;
}

void KtWidget::Invalidate() {
    KtWidget* root = Root();
    if (root->Host) root->Host->Invalidate();
}

KtWidget* KtWidget::Root() {
    KtWidget* root = this;
    while (root->Parent) root = root->Parent;
    return root;
}

void KtWidget::AddChild(KtWidget* child) {
    if (!Children) Children = new std::list<KtWidget*>;
    Children->push_back(child);
}

void KtWidget::RemoveChild(KtWidget* child) {
    if (!Children) return;
    Children->remove(child);
}

std::vector<KtWidget*> KtWidget::ChildrenNow() const {
    if (!Children) return {};
    return std::vector<KtWidget*>(Children->begin(), Children->end());
}

bool KtWidget::Contains(const KtWidget* w) const {
    for (; w; w = w->Parent)
        if (w == this) return true;
    return false;
}

// ---- painting -------------------------------------------------------------------------------

void KtWidget::PaintTo(TBitmap* target) {
    Paint(target, TRect(Left, Top, Left + Width, Top + Height));
}

void KtWidget::Paint(TBitmap* target, TRect rect) {
    if (!Visible) return;
    if (Style.Contains(wsOffscreen)) {
        // Transparent black to start with: a zero brush fills every byte of the new size with 0.
        auto buffer = std::make_unique<TBitmap>();
        buffer->SetPixelFormat(pf32bit);
        buffer->Canvas()->Brush()->SetColor(clBlack);
        buffer->SetWidth(ContentExtent.Width);
        buffer->SetHeight(ContentExtent.Height);
        const TRect content(0, 0, ContentExtent.Width, ContentExtent.Height);
        PaintSelf(buffer.get(), content);
        PaintChildren(buffer.get(), content);
        AlphaBlendBitmap(target, rect, buffer.get(), TPoint(ScrollOrigin.Left, ScrollOrigin.Top), 255);
    } else {
        PaintSelf(target, rect);
        PaintChildren(target, rect);
    }
    if (OnPaint) OnPaint(this);
}

void KtWidget::PaintChildren(TBitmap* target, TRect rect) {
    if (!Children) return;
    for (KtWidget* child : *Children)
        child->Paint(target, ChildRect(rect, child->Left, child->Top, child->Width, child->Height));
}

TRect KtWidget::ChildRect(TRect parentRect, int childLeft, int childTop, int childWidth, int childHeight) {
    const int left = parentRect.Left + childLeft;
    const int top = parentRect.Top + childTop;
    return TRect(left, top, left + childWidth, top + childHeight);
}

void KtWidget::DrawBitmap(TBitmap* target, TRect rect, TBitmap* source) {
    // The source's own size decides where it lands, not the widget's.
    const TRect dest(rect.Left, rect.Top, rect.Left + source->Width(), rect.Top + source->Height());
    const TPoint origin(0, 0);

    if (DrawMode == dmPremultiplied) {
        AlphaBlendBitmap(target, dest, source, origin, Opacity);
        return;
    }
    if (target->PixelFormat() != pf32bit) {
        // The software blend takes straight alpha as it is.
        BlendBitmap24(target, dest, source, origin, Opacity);
        return;
    }
    // Straight sources are premultiplied on a work copy; the caller's bitmap stays as it was.
    TBitmap premultiplied;
    premultiplied.Assign(source);
    PremultiplyAlpha(&premultiplied);
    if (DrawMode == dmCopy)
        CopyBitmapToCanvas(target->Canvas(), dest, &premultiplied, origin);
    else
        AlphaBlendBitmap(target, dest, &premultiplied, origin, Opacity);
}

// ---- mouse routing --------------------------------------------------------------------------

bool KtWidget::TakesMouse() const { return Enabled && !MouseTransparent && Visible; }

KtWidget* KtWidget::ChildAt(int x, int y) {
    if (!Children) return nullptr;
    for (auto it = Children->rbegin(); it != Children->rend(); ++it) {
        KtWidget* child = *it;
        if (child->TakesMouse() && child->HitTest(x, y)) return child;
    }
    return nullptr;
}

KtWidget* KtWidget::CapturedChild() const { return Capture == this ? nullptr : Capture; }

void KtWidget::SetCapture(KtWidget* w) {
    if (w == Capture) return;
    if (Capture) Capture->ReleaseCaptureChain();
    Capture = w;
}

void KtWidget::ReleaseCaptureChain() {
    if (!Capture) return;
    if (Capture != this) Capture->ReleaseCaptureChain();
    Capture = nullptr;
}

void KtWidget::ReleaseCaptureAbove() {
    // Each level names the next one down the path of the press; the first level that names
    // something else holds a press that does not run through this widget, and neither do those
    // above it.
    const KtWidget* link = this;
    for (KtWidget* level = Parent; level && level->Capture == link; level = level->Parent) {
        level->Capture = nullptr;
        link = level;
    }
}

void KtWidget::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (!TakesMouse()) return;
    const int x = X - Left + ScrollOrigin.Left;
    const int y = Y - Top + ScrollOrigin.Top;

    if (KtWidget* child = ChildAt(x, y)) {
        SetCapture(child);
        child->MouseDown(Button, Shift, x, y);
    } else {
        SetCapture(this);
        DoMouseDown(Button, Shift, x, y);
        if (OnMouseDown) OnMouseDown(this, Button, Shift, x, y);
    }
    if (Listener) Listener->CaptureNotify(CapturedChild());
}

void KtWidget::MouseMove(TShiftState Shift, int X, int Y) {
    if (!TakesMouse()) return;
    const int x = X - Left + ScrollOrigin.Left;
    const int y = Y - Top + ScrollOrigin.Top;

    // A chain through a child pins the moves to it only while the left button is held.
    KtWidget* target = CapturedChild();
    if (target && !Shift.Contains(ssLeft)) {
        SetCapture(nullptr);
        target = nullptr;
    }
    // Leave hooks may move widgets, so the walk goes over the children as they were when it began
    // and passes over one that has left meanwhile.
    const std::vector<KtWidget*> children = ChildrenNow();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        KtWidget* child = *it;
        if (child->Parent != this) continue;
        if (!target && child->TakesMouse() && child->HitTest(x, y))
            target = child;
        else if (child != target)
            child->MouseLeave();
    }
    MouseEnter();
    // A target that a hook has moved elsewhere no longer lies under these coordinates.
    if (target && target->Parent != this) target = nullptr;

    if (target) {
        target->MouseMove(Shift, x, y);
        if (Style.Contains(wsBubbleMouseMove) && OnMouseMove) OnMouseMove(this, Shift, x, y);
        return;
    }
    DoMouseMove(Shift, x, y);
    if (OnMouseMove) OnMouseMove(this, Shift, x, y);
}

void KtWidget::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (!TakesMouse()) return;
    const int x = X - Left + ScrollOrigin.Left;
    const int y = Y - Top + ScrollOrigin.Top;

    KtWidget* target = CapturedChild();
    if (!target) target = ChildAt(x, y);
    if (target) {
        target->MouseUp(Button, Shift, x, y);
        if (!target->HasCapture()) SetCapture(nullptr);
        return;
    }
    DoMouseUp(Button, Shift, x, y);
    if (OnMouseUp) OnMouseUp(this, Button, Shift, x, y);
    // Only a press that this widget took itself turns a left release into a click.
    if (Button == mbLeft && HasCapture()) {
        if (OnClick) OnClick(this);
        SetCapture(nullptr);
    }
}

void KtWidget::MouseEnter() {
    if (Hovered) return;
    Hovered = true;
    DoMouseEnter();
    if (OnMouseEnter) OnMouseEnter(this);
}

void KtWidget::MouseLeave() {
    if (!Hovered) return;
    for (KtWidget* child : ChildrenNow())
        if (child->Parent == this) child->MouseLeave();
    SetCapture(nullptr);
    Hovered = false;
    DoMouseLeave();
    if (OnMouseLeave) OnMouseLeave(this);
}

}  // namespace kt
