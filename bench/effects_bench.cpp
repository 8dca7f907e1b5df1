// How expensive the text effects are: a 400 x 120 text rectangle drawn as the widgets draw it
// (wide text on a 32-bit bitmap, composited, premultiplied) by the base painter and by the
// outer-glow painter at several radii, each against one AlphaBlend of the same rectangle timed in
// the same run.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "effects/BlendHelpers.h"
#include "effects/OuterGlowTextPainter.h"
#include "effects/TextPainter.h"
#include "vcl/Win.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 120;
constexpr int kFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
const wchar_t* const kText = L"Please select the network";

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Microseconds per call of draw: a few calls to warm up, then as many as fit in minSeconds.
template <class Draw>
double MicrosecondsPerDraw(Draw draw, double minSeconds) {
    for (int i = 0; i < 3; ++i) draw();
    int count = 0;
    const double start = Now();
    double elapsed = 0;
    do {
        draw();
        ++count;
        elapsed = Now() - start;
    } while (elapsed < minSeconds || count < 10);
    return elapsed * 1e6 / count;
}

std::unique_ptr<TBitmap> NewTarget() {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->Canvas()->Brush()->SetColor(clBlack);
    bitmap->SetWidth(kWidth);
    bitmap->SetHeight(kHeight);
    TFont* font = bitmap->Canvas()->Font();
    font->SetName(L"Arial");
    font->SetHeight(-32);
    font->SetStyle(TFontStyles{fsBold});
    font->SetColor(clWhite);
    return bitmap;
}

struct Result {
    std::string name;
    double micros;
};

}  // namespace

int main(int argc, char** argv) {
    const double minSeconds = argc > 1 ? std::atof(argv[1]) : 0.5;
    const TRect rect(0, 0, kWidth, kHeight);
    std::vector<Result> results;

    // The reference: one AlphaBlend of a premultiplied 400 x 120 image.
    auto target = NewTarget();
    auto image = NewTarget();
    {
        TTextPainter painter;
        TRect r = rect;
        painter.DrawText(image.get(), kText, &r, kFormat, 1, true);
    }
    const double alphaBlend = MicrosecondsPerDraw(
        [&] { AlphaBlendBitmap(target.get(), rect, image.get(), TPoint(0, 0), 255); }, minSeconds);
    results.push_back({"AlphaBlend 400 x 120", alphaBlend});

    TTextPainter base;
    results.push_back({"base composite", MicrosecondsPerDraw(
                                             [&] {
                                                 TRect r = rect;
                                                 base.DrawText(target.get(), kText, &r, kFormat, 0, true);
                                             },
                                             minSeconds)});

    for (std::uint32_t radius : {0u, 2u, 5u, 10u}) {
        TOuterGlowTextPainter* glow = NewOuterGlowTextPainter();
        glow->Radius = radius;
        const double micros = MicrosecondsPerDraw(
            [&] {
                TRect r = rect;
                glow->DrawText(target.get(), kText, &r, kFormat, 0, true);
            },
            minSeconds);
        glow->Release();
        results.push_back({"outer glow, radius " + std::to_string(radius), micros});
    }

    std::printf("effects_bench: %d x %d text rectangle, wide text composited onto a 32-bit bitmap\n", kWidth,
                kHeight);
    std::printf("%-26s %14s %14s\n", "case", "us per draw", "x AlphaBlend");
    for (const Result& r : results)
        std::printf("%-26s %14.1f %14.1f\n", r.name.c_str(), r.micros, r.micros / alphaBlend);
    return 0;
}
