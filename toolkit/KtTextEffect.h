// Text styling shared by the toolkit's widgets:
//   KtTextMargins                - four insets a control takes off its bounds for its caption
//   KtTextRadiationEffect        - font, text offset and the glow settings of an owned
//                                  outer-glow painter, published as one property object
//   KtOuterGlowTextEffectPainter - the effect seen as a TTextPainter; widgets draw through it
#pragma once

#include "effects/TextPainter.h"
#include "vcl/Classes.h"
#include "vcl/Graphics.h"

class TOuterGlowTextPainter;

namespace kt {

class KtTextRadiationEffect;

class KtTextMargins : public TPersistent {
public:
    KtTextMargins() = default;
    UnicodeString ClassName() const override { return L"KtTextMargins"; }

    int GetLeft() const { return Left; }
    int GetRight() const { return Right; }
    int GetTop() const { return Top; }
    int GetBottom() const { return Bottom; }
    // Each setter reports a change, also when the value is the one already stored.
    void SetLeft(int value);
    void SetRight(int value);
    void SetTop(int value);
    void SetBottom(int value);

    void Changed();

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    // ---- fields, in declared order ----
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;

public:
    TNotifyEvent OnChange;  // the last field; public, as owners assign it
};

// Draws through the effect that owns it: loads the effect's font into the target, applies the
// text offset on bitmap targets and hands the call to the effect's glow painter.
class KtOuterGlowTextEffectPainter : public TTextPainter {
public:
    explicit KtOuterGlowTextEffectPainter(KtTextRadiationEffect* effect) : Effect(effect) {}

    void DrawText(TCanvas* canvas, const char* text, TRect* rect, int format, int replace,
                  bool premultiplied) override;
    void DrawText(TCanvas* canvas, const wchar_t* text, TRect* rect, int format, int replace,
                  bool premultiplied) override;
    void DrawText(TBitmap* bitmap, const char* text, TRect* rect, int format, int replace,
                  bool premultiplied) override;
    void DrawText(TBitmap* bitmap, const wchar_t* text, TRect* rect, int format, int replace,
                  bool premultiplied) override;
    void CalcRect(TCanvas* canvas, const char* text, TRect* rect, int format) override;
    void CalcRect(TCanvas* canvas, const wchar_t* text, TRect* rect, int format) override;

private:
    template <class Char>
    void DrawOffsetText(TBitmap* bitmap, const Char* text, const TRect* rect, int format, int replace,
                        bool premultiplied);

    KtTextRadiationEffect* Effect;  // not owned: the effect owns this adapter and outlives it
};

class KtTextRadiationEffect : public TPersistent {
public:
    KtTextRadiationEffect();
    explicit KtTextRadiationEffect(TNotifyEvent onChange);
    ~KtTextRadiationEffect() override;
    KtTextRadiationEffect(const KtTextRadiationEffect&) = delete;
    KtTextRadiationEffect& operator=(const KtTextRadiationEffect&) = delete;
    UnicodeString ClassName() const override { return L"KtTextRadiationEffect"; }

    // Setters report a change only when the value differs; SetFont only when given another
    // TFont object than the effect's own (its attributes are then copied).
    unsigned char GetOpacity() const;
    void SetOpacity(unsigned char value);
    unsigned int GetRadius() const;
    void SetRadius(unsigned int value);
    unsigned char GetSpread() const;
    void SetSpread(unsigned char value);
    TColor GetColor() const;
    void SetColor(TColor value);
    int GetRadiationX() const;
    void SetRadiationX(int value);
    int GetRadiationY() const;
    void SetRadiationY(int value);
    int GetOffsetX() const { return OffsetX; }
    void SetOffsetX(int value);
    int GetOffsetY() const { return OffsetY; }
    void SetOffsetY(int value);
    // The owned font itself; changing it in place reports nothing.
    TFont* GetFont() const { return Font; }
    void SetFont(TFont* value);

    TTextPainter* GetPainter() const { return EffectPainter; }
    TOuterGlowTextPainter* GetGlowPainter() const { return GlowPainter; }

    void Changed();

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void Init();

    // ---- fields, in declared order ----
    int OffsetX = 0;
    int OffsetY = 0;
    TFont* Font = nullptr;                                 // owned
    TOuterGlowTextPainter* GlowPainter = nullptr;          // owned, ended with Release()
    KtOuterGlowTextEffectPainter* EffectPainter = nullptr; // owned

public:
    TNotifyEvent OnChange;  // the last field; public, as owners assign it
};

}  // namespace kt
