// Helpers shared by the widget tests:
//   CountingHost    - a host control that counts Invalidate calls
//   CallLog         - the ordered record of hooks and closures that ran
//   ChangeCounter   - counts the reports of a change event
//   RecordingWidget - a widget that logs its hooks and closures, fills its rectangle when painted
//                     and counts its destruction
//   MakeBitmap32, PixelAt, SetPixel - tiny 32-bit bitmaps read and written pixel by pixel
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/KtWidget.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"

namespace fixtures {

// Counts the reports of a TNotifyEvent and remembers their last sender.
struct ChangeCounter {
    // Count rises by one on each report of the event the handler is attached to; LastSender holds
    // the sender of the latest report and stays null until the first one.
    int Count = 0;
    TObject* LastSender = nullptr;
    // The returned handler captures this, so the counter must outlive every event it is stored in,
    // and copying the counter later leaves the handler writing to the original.
    TNotifyEvent Event() {
        return [this](TObject* sender) {
            ++Count;
            LastSender = sender;
        };
    }
};

// A host control built with no owner whose Invalidate only counts, without calling the base, so a
// test can read how many times a widget tree asked its host to repaint.
class CountingHost : public TControl {
public:
    CountingHost() : TControl(nullptr) {}
    void Invalidate() override { ++Count; }
    int Count = 0;
};

using CallLog = std::vector<std::string>;

// mbLeft maps to "L", mbRight to "R", and every other button value to "M".
inline std::string ButtonName(TMouseButton b) { return b == mbLeft ? "L" : b == mbRight ? "R" : "M"; }

// Pixels are written as 0xAARRGGBB.
inline std::uint32_t PixelAt(TBitmap* bmp, int x, int y) {
    // Reads the four bytes at offset 4 * x in row y, so the result only makes sense for a 32-bit
    // bitmap; memcpy keeps the read free of alignment and aliasing concerns, and x and y are not
    // checked.
    std::uint32_t v;
    std::memcpy(&v, static_cast<std::uint8_t*>(bmp->ScanLine(y)) + 4 * x, 4);
    return v;
}

inline void SetPixel(TBitmap* bmp, int x, int y, std::uint32_t argb) {
    std::memcpy(static_cast<std::uint8_t*>(bmp->ScanLine(y)) + 4 * x, &argb, 4);
}

// The pixel format and a black brush are set before SetSize, and the loop then overwrites every
// pixel, alpha included, with fill, so the bitmap's content does not depend on what SetSize leaves
// in a reused store.
inline std::unique_ptr<TBitmap> MakeBitmap32(int w, int h, std::uint32_t fill = 0) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetPixelFormat(pf32bit);
    bmp->Canvas()->Brush()->SetColor(clBlack);
    bmp->SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(bmp.get(), x, y, fill);
    return bmp;
}

// Joins only the pixel bytes of each row (4 * Width for pf32bit, 3 * Width otherwise) and leaves
// out any bytes past them, so two bitmaps compare equal when their visible pixels do; a 5 x 2
// 32-bit bitmap gives 40 bytes.
inline std::vector<std::uint8_t> Bytes(TBitmap* bmp) {
    const int rowBytes = bmp->PixelFormat() == pf32bit ? 4 * bmp->Width() : 3 * bmp->Width();
    std::vector<std::uint8_t> all;
    for (int y = 0; y < bmp->Height(); ++y) {
        auto* row = static_cast<std::uint8_t*>(bmp->ScanLine(y));
        all.insert(all.end(), row, row + rowBytes);
    }
    return all;
}

// A test widget that logs every overridden hook as "Name:verb …" or "Name.PaintSelf x,y", and
// every bound closure as "Name.OnX …", so one log shows both paths and their order.
class RecordingWidget : public kt::KtWidget {
public:
    // Fill: the opaque colour (0xAARRGGBB) that PaintSelf writes over its rectangle, 0 for none.
    RecordingWidget(std::string name, CallLog* log, std::uint32_t fill = 0)
        : Name(std::move(name)), Log(log), Fill(fill) {
        // Each event is bound to a private member of this widget, so a test that replaces one of
        // these events loses that closure's log line but keeps the hook's.
        OnPaint = Closure(this, &RecordingWidget::Painted);
        OnClick = Closure(this, &RecordingWidget::Clicked);
        OnMouseDown = Closure(this, &RecordingWidget::Pressed);
        OnMouseUp = Closure(this, &RecordingWidget::Released);
        OnMouseMove = Closure(this, &RecordingWidget::Moved);
        OnMouseEnter = Closure(this, &RecordingWidget::Entered);
        OnMouseLeave = Closure(this, &RecordingWidget::Exited);
    }
    // Destroyed is only set after construction, so a widget whose counter was never set is
    // destroyed without being counted.
    ~RecordingWidget() override {
        if (Destroyed) ++*Destroyed;
    }

    // Sets the bounds before attaching the child and returns it, so a caller can keep the pointer
    // while the new parent holds the child; the tests expect that deleting a root also deletes the
    // children added this way.
    RecordingWidget* Add(RecordingWidget* child, int l, int t, int w, int h) {
        child->SetBounds(l, t, w, h);
        child->SetParent(this);
        return child;
    }

    // Logs the rectangle's top-left corner, then fills the rectangle clipped only to the target
    // bitmap, not to the parent; a rectangle from 9,1 to 15,6 on a 12 x 12 target fills x 9 to 11
    // and y 1 to 5.
    void PaintSelf(TBitmap* target, TRect rect) override {
        Write(Name + ".PaintSelf " + std::to_string(rect.Left) + "," + std::to_string(rect.Top));
        // A fill of 0 means "paint nothing", so transparent black can never be used as a fill
        // colour.
        if (!Fill) return;
        for (int y = std::max(rect.Top, 0); y < std::min(rect.Bottom, target->Height()); ++y)
            for (int x = std::max(rect.Left, 0); x < std::min(rect.Right, target->Width()); ++x)
                SetPixel(target, x, y, Fill);
    }
    void DoMouseMove(TShiftState, int x, int y) override { Write(Name + ":move " + Xy(x, y)); }
    void DoMouseDown(TMouseButton b, TShiftState, int x, int y) override {
        Write(Name + ":down " + ButtonName(b) + " " + Xy(x, y));
    }
    void DoMouseUp(TMouseButton b, TShiftState, int x, int y) override {
        Write(Name + ":up " + ButtonName(b) + " " + Xy(x, y));
    }
    void DoMouseEnter() override { Write(Name + ":enter"); }
    void DoMouseLeave() override { Write(Name + ":leave"); }
    // Logs the child's name, or "-" when the child is not a RecordingWidget, which includes a null
    // child because dynamic_cast of null yields null.
    void CaptureNotify(kt::KtWidget* child) override {
        auto* named = dynamic_cast<RecordingWidget*>(child);
        Write(Name + ":notify " + (named ? named->Name : std::string("-")));
    }

    std::string Name;
    // May be null; Write then drops every entry, which the deletion test relies on.
    CallLog* Log;
    std::uint32_t Fill;
    int* Destroyed = nullptr;

private:
    static std::string Xy(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    void Write(const std::string& s) {
        if (Log) Log->push_back(s);
    }
    void Painted(kt::KtWidget*) { Write(Name + ".OnPaint"); }
    void Clicked(kt::KtWidget*) { Write(Name + ".OnClick"); }
    void Pressed(kt::KtWidget*, TMouseButton b, TShiftState, int x, int y) {
        Write(Name + ".OnMouseDown " + ButtonName(b) + " " + Xy(x, y));
    }
    void Released(kt::KtWidget*, TMouseButton b, TShiftState, int x, int y) {
        Write(Name + ".OnMouseUp " + ButtonName(b) + " " + Xy(x, y));
    }
    void Moved(kt::KtWidget*, TShiftState, int x, int y) { Write(Name + ".OnMouseMove " + Xy(x, y)); }
    void Entered(kt::KtWidget*) { Write(Name + ".OnMouseEnter"); }
    void Exited(kt::KtWidget*) { Write(Name + ".OnMouseLeave"); }
};

}  // namespace fixtures
