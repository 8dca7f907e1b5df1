/*
 * Painting and measuring both go through TextEffect's painter, using flags from TextFormat.
 * PaintText draws into the given rectangle, while FitToText measures on a scratch bitmap and sets
 * the bounds. FitToText runs whenever Text changes, or AutoSize is switched on, while AutoSize is
 * on.
 */
#include "toolkit/WdgLabel.h"

#include "toolkit/KtTextEffect.h"
#include "vcl/Win.h"

namespace kt {

WdgLabel::WdgLabel() : TextEffect(new KtTextRadiationEffect) {}

WdgLabel::~WdgLabel() { delete TextEffect; }

void WdgLabel::SetText(const UnicodeString& value) {
    // The base stores the text first, so FitToText measures the new text.
    KtWidget::SetText(value);
    if (AutoSize) FitToText();
}

void WdgLabel::PaintSelf(TBitmap* target, TRect rect) {
    if (Text.empty()) return;
    PaintText(target, rect);
}

void WdgLabel::PaintText(TBitmap* target, TRect rect) {
    const int format = TextFormat();
    TRect r = rect;
    // DrawText centres and bottom-aligns single lines only, so wrapped text is placed by hand.
    if (WordWrap && VAlign != 0) {
        TRect m = r;
        TextEffect->GetPainter()->CalcRect(target->Canvas(), Text.c_str(), &m, format);
        const int h = m.Bottom - m.Top;
        const int avail = r.Bottom - r.Top;
        if (h < avail) {
            // Bottom placement equals moving Top down by avail - h: a rectangle from 0 to 50 with
            // text 20 high starts the text at 30.
            if (VAlign == 1)
                r.Top += (avail - h) / 2;
            else
                r.Top = r.Bottom - h;
        }
    }
    TextEffect->GetPainter()->DrawText(target, Text.c_str(), &r, format, 0, true);
}

void WdgLabel::SetAutoSize(bool value) {
    if (value == AutoSize) return;
    AutoSize = value;
    if (AutoSize) FitToText();
}

int WdgLabel::TextFormat() const {
    int format = 0;
    if (Alignment == 1) format |= DT_RIGHT;
    else if (Alignment == 2) format |= DT_CENTER;
    if (VAlign == 1) format |= DT_VCENTER;
    else if (VAlign == 2) format |= DT_BOTTOM;
    // Unlike a control's one-line caption, a one-line label follows VAlign through DT_VCENTER or
    // DT_BOTTOM.
    format |= WordWrap ? DT_WORDBREAK : DT_SINGLELINE;
    return format;
}

TRect WdgLabel::MeasureText(TBitmap* surface) {
    TRect m(0, 0, 0, 0);
    TextEffect->GetPainter()->CalcRect(surface->Canvas(), Text.c_str(), &m, TextFormat());
    return m;
}

void WdgLabel::FitToText() {
    TBitmap scratch;
    const TRect m = MeasureText(&scratch);
    SetBounds(Left, Top, m.Right - m.Left, m.Bottom - m.Top);
}

}  // namespace kt
