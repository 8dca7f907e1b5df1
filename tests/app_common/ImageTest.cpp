// The image folder, image loading and the widget factories.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Common.h"
#include "toolkit/KtAppearance.h"
#include "toolkit/WdgControls.h"
#include "toolkit/WdgImage.h"
#include "vcl/Forms.h"
#include "vcl/GdiObjects.h"
#include "vcl/SysUtils.h"

namespace {

// A pixel of a 32-bit bitmap as 0xAARRGGBB (its bytes are B, G, R, A).
std::uint32_t PixelAt(TBitmap* bitmap, int x, int y) {
    // The word is copied with memcpy at byte offset 4 * x (x = 3 starts at byte 12), so the scan
    // line needs no alignment or type punning.
    std::uint32_t v;
    std::memcpy(&v, static_cast<std::uint8_t*>(bitmap->ScanLine(y)) + 4 * x, 4);
    return v;
}

// A bitmap that already holds something, so a test sees the load replace it.
void FillWithSomething(TBitmap* bitmap) {
    // The 5 x 5 size means any other size afterwards, 4 x 1 or 0 x 0, proves the load replaced or
    // cleared the bitmap.
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(5, 5);
}

// The exact error box text the loader is expected to show for a path.
std::wstring LoadImageBox(const std::wstring& path) { return L"Can not load image " + path; }

// The folder changes at 3840: 3839 still gives the 1920 folder and 3840 gives the 4k one.
// GetImageFolder must apply the same rule to the current screen width.
TEST(ImageFolderTest, ScreenWidthChoosesTheFolder) {
    const std::wstring program = ExtractFilePath(Application->ExeName());
    ASSERT_FALSE(program.empty());
    const struct {
        int width;
        const wchar_t* folder;
    } cases[] = {
        {1920, L"images\\1920\\"},
        {3839, L"images\\1920\\"},
        {3840, L"images\\4k\\"},
        {7680, L"images\\4k\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(ImageFolderForWidth(c.width), program + c.folder) << c.width;
    EXPECT_EQ(GetImageFolder(), ImageFolderForWidth(Screen->Width()));
}

// One GDI+ session serves the whole suite, FactoryTest included. Each test gets its own scratch
// folder through Files.
class ImageLoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Gdiplus = new support::GdiplusSession; }
    static void TearDownTestSuite() {
        delete Gdiplus;
        Gdiplus = nullptr;
    }

    static support::GdiplusSession* Gdiplus;
    support::ScratchFolder Files;
};

support::GdiplusSession* ImageLoadTest::Gdiplus = nullptr;

// Input pixels are 0xRRGGBBAA and output pixels 0xAARRGGBB, with colours multiplied by alpha /
// 255. For the last pixel, alpha 0x33 = 51: 200, 100 and 50 become 40, 20 and 10, giving
// 0x3328140A. The transparent red becomes all zero.
TEST_F(ImageLoadTest, PngGivesPremultipliedColoursAndTheFilesAlpha) {
    const std::wstring path = Files.File(L"alpha.png");
    // White at half alpha, red that is fully transparent, an opaque colour, the same colour at 20 %.
    support::WritePng(path, 4, 1, {0xFFFFFF80u, 0xFF000000u, 0xC86432FFu, 0xC8643233u});

    support::MessageBoxCloser boxes;
    TBitmap bitmap;
    FillWithSomething(&bitmap);
    LoadImageToBitmap(path, &bitmap);

    EXPECT_TRUE(boxes.Texts().empty());
    ASSERT_EQ(bitmap.Width(), 4);
    ASSERT_EQ(bitmap.Height(), 1);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    EXPECT_EQ(PixelAt(&bitmap, 0, 0), 0x80808080u);
    EXPECT_EQ(PixelAt(&bitmap, 1, 0), 0x00000000u);
    EXPECT_EQ(PixelAt(&bitmap, 2, 0), 0xFFC86432u);
    EXPECT_EQ(PixelAt(&bitmap, 3, 0), 0x3328140Au);
}

TEST_F(ImageLoadTest, RowsStayInTheirOrder) {
    const std::wstring path = Files.File(L"rows.png");
    support::WritePng(path, 1, 3, {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu});
    TBitmap bitmap;
    LoadImageToBitmap(path, &bitmap);
    ASSERT_EQ(bitmap.Height(), 3);
    EXPECT_EQ(PixelAt(&bitmap, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(&bitmap, 0, 1), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(&bitmap, 0, 2), 0xFF0000FFu);
}

TEST_F(ImageLoadTest, JpegIsOpaque) {
    support::MessageBoxCloser boxes;
    TBitmap bitmap;
    LoadImageToBitmap(support::WinPath(OSD_TEST_DATA_DIR "/opaque.jpg"), &bitmap);

    EXPECT_TRUE(boxes.Texts().empty());
    ASSERT_EQ(bitmap.Width(), 6);
    ASSERT_EQ(bitmap.Height(), 4);
    for (int y = 0; y < bitmap.Height(); ++y) {
        // Shifting right by 24 leaves the alpha byte, which must be 0xFF for every JPEG pixel.
        for (int x = 0; x < bitmap.Width(); ++x) EXPECT_EQ(PixelAt(&bitmap, x, y) >> 24, 0xFFu) << x << "," << y;
    }
}

// Three different failures are tried: a missing file, a short file that does not hold a whole
// image, and a zero-byte file. Each must leave a 0 x 0 bitmap and exactly one box naming that
// path. A new closer per iteration keeps the count to one file.
TEST_F(ImageLoadTest, FileThatDoesNotLoadEmptiesTheBitmapAndShowsOneBox) {
    support::WriteBytes(Files.File(L"corrupt.png"), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3, 4, 5});
    support::WriteBytes(Files.File(L"empty.jpg"), {});
    for (const wchar_t* name : {L"missing.png", L"corrupt.png", L"empty.jpg"}) {
        const std::wstring path = Files.File(name);
        support::MessageBoxCloser boxes;
        TBitmap bitmap;
        FillWithSomething(&bitmap);
        LoadImageToBitmap(path, &bitmap);

        EXPECT_EQ(bitmap.Width(), 0) << path;
        EXPECT_EQ(bitmap.Height(), 0) << path;
        EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{LoadImageBox(path)}) << path;
    }
}

// Loads are repeated into the same bitmap, including a failing one. The count is taken after the
// bitmap is destroyed at the end of the block.
TEST_F(ImageLoadTest, LoadsLeaveNoGdiObjectBehind) {
    const std::wstring path = Files.File(L"small.png");
    support::WriteOpaquePng(path, 3, 2);
    support::MessageBoxCloser boxes;
    const long before = gdi::LiveGdiObjects();
    {
        TBitmap bitmap;
        LoadImageToBitmap(path, &bitmap);
        LoadImageToBitmap(path, &bitmap);
        LoadImageToBitmap(Files.File(L"missing.png"), &bitmap);
        LoadImageToBitmap(path, &bitmap);
    }
    EXPECT_EQ(gdi::LiveGdiObjects(), before);
}

// The factories read from the real image folder beside the test program: this fixture puts
// pictures of distinct widths there (s0.png is 5 wide, s1.png 6, ... s4.png 9; all 3 high) and
// takes them away again.
class FactoryTest : public ImageLoadTest {
protected:
    // The folder is created first in case the image folder does not exist yet beside the test
    // program.
    void SetUp() override {
        Folder = GetImageFolder();
        std::filesystem::create_directories(std::filesystem::path(Folder));
        for (int i = 0; i < 5; ++i) support::WriteOpaquePng(Folder + Name(i), 5 + i, 3);
    }
    // Only the five pictures are removed; the folder itself stays.
    void TearDown() override {
        for (int i = 0; i < 5; ++i) std::filesystem::remove(std::filesystem::path(Folder + Name(i)));
    }
    static std::wstring Name(int i) { return L"s" + std::to_wstring(i) + L".png"; }

    std::wstring Folder;
};

// The factory loads the picture (s2 is 7 x 3) but leaves the widget at width 0, without AutoSize
// and without a parent. A missing file still returns a widget, with an empty bitmap that sizes to
// 0 x 0. The box shows the image folder prefixed to the name.
TEST_F(FactoryTest, ImageWidgetHoldsTheImageButKeepsItsSize) {
    support::MessageBoxCloser boxes;
    std::unique_ptr<kt::WdgImage> image(CreateImageWidget(L"s2.png"));
    EXPECT_EQ(image->Bitmap->Width(), 7);
    EXPECT_EQ(image->Bitmap->Height(), 3);
    EXPECT_EQ(image->Bitmap->PixelFormat(), pf32bit);
    EXPECT_FALSE(image->AutoSize);
    EXPECT_EQ(image->Width, 0);
    EXPECT_EQ(image->Parent, nullptr);

    std::unique_ptr<kt::WdgImage> missing(CreateImageWidget(L"no_such_icon.png"));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->Bitmap->Empty());
    missing->SetAutoSize(true);
    EXPECT_EQ(missing->Width, 0);
    EXPECT_EQ(missing->Height, 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{LoadImageBox(Folder + L"no_such_icon.png")});
}

// Names fill Raised, Sunken, Hovered and Disabled in that order. An empty name loads nothing and
// shows no box. The button takes its size only from the Raised image, so a missing first picture
// leaves it 0 x 0 even when other states load.
TEST_F(FactoryTest, ButtonStatesComeFromTheFourNames) {
    const struct {
        const char* what;
        std::wstring names[4];
        int widths[4];  // Raised, Sunken, Hovered, Disabled; 0 for no image
        int buttonWidth;
        size_t boxes;
    } cases[] = {
        {"all four", {L"s0.png", L"s1.png", L"s2.png", L"s3.png"}, {5, 6, 7, 8}, 5, 0},
        {"none", {L"", L"", L"", L""}, {0, 0, 0, 0}, 0, 0},
        {"no first name: not sized", {L"", L"s1.png", L"s2.png", L""}, {0, 6, 7, 0}, 0, 0},
        {"Raised fails: sized 0 x 0", {L"gone.png", L"s1.png", L"s2.png", L""}, {0, 6, 7, 0}, 0, 1},
    };
    for (const auto& c : cases) {
        support::MessageBoxCloser boxes;
        std::unique_ptr<kt::WdgButton> button(CreateButtonWidget(c.names));
        kt::KtButtonAppearance* look = button->Appearance;
        TBitmap* states[] = {look->GetRaised(), look->GetSunken(), look->GetHovered(), look->GetDisabled()};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(states[i]->Width(), c.widths[i]) << c.what << ", state " << i;
            if (c.widths[i]) {
                EXPECT_EQ(states[i]->Height(), 3) << c.what;
                EXPECT_EQ(states[i]->PixelFormat(), pf32bit) << c.what;
            }
        }
        EXPECT_TRUE(look->GetFocused()->Empty()) << c.what;
        EXPECT_TRUE(look->GetActive()->Empty()) << c.what;
        EXPECT_EQ(button->Width, c.buttonWidth) << c.what;
        EXPECT_EQ(button->Height, c.buttonWidth ? 3 : 0) << c.what;
        EXPECT_EQ(boxes.Texts().size(), c.boxes) << c.what;
    }
}

// Names 0 and 1 fill the unchecked Raised and Hovered states, and names 2 and 3 the checked ones.
// The size comes from s0.png (5 x 3), the group is the second argument, and the radio starts
// unchecked.
TEST_F(FactoryTest, RadioButtonReadsFourNamesIntoBothSets) {
    // The fifth name names a file that exists and one that does not: neither is ever read.
    for (const wchar_t* fifth : {L"s4.png", L"not_there.png"}) {
        const std::wstring names[] = {L"s0.png", L"s1.png", L"s2.png", L"s3.png", fifth};
        support::MessageBoxCloser boxes;
        std::unique_ptr<kt::WdgRadioButton> radio(CreateRadioButtonWidget(names, 7));
        kt::KtButtonAppearance* unchecked = radio->Appearance->Unchecked;
        kt::KtButtonAppearance* checked = radio->Appearance->Checked;

        EXPECT_EQ(unchecked->GetRaised()->Width(), 5);
        EXPECT_EQ(unchecked->GetHovered()->Width(), 6);
        EXPECT_EQ(checked->GetRaised()->Width(), 7);
        EXPECT_EQ(checked->GetHovered()->Width(), 8);
        for (TBitmap* empty : {unchecked->GetSunken(), unchecked->GetDisabled(), unchecked->GetFocused(),
                               unchecked->GetActive(), checked->GetSunken(), checked->GetDisabled(),
                               checked->GetFocused(), checked->GetActive()}) {
            EXPECT_TRUE(empty->Empty());
        }
        EXPECT_EQ(radio->Group, 7);
        EXPECT_EQ(radio->Checked, 0);
        EXPECT_EQ(radio->Width, 5);
        EXPECT_EQ(radio->Height, 3);
        EXPECT_TRUE(boxes.Texts().empty());
    }
}

// Exactly two boxes are expected, because gone.png is read once by each factory: in the button's
// Hovered slot and in the radio's checked Raised slot. The empty fifth name is never loaded.
TEST_F(FactoryTest, FactoriesLeaveNoGdiObjectBehind) {
    const std::wstring names[] = {L"s0.png", L"s1.png", L"gone.png", L"s3.png", L""};
    support::MessageBoxCloser boxes;
    const long before = gdi::LiveGdiObjects();
    delete CreateImageWidget(L"s0.png");
    delete CreateButtonWidget(names);
    delete CreateRadioButtonWidget(names, 1);
    EXPECT_EQ(gdi::LiveGdiObjects(), before);
    EXPECT_EQ(boxes.Texts().size(), 2u);
}

}  // namespace
