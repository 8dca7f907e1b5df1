// The language binding, with our ZiDizezIraz.dll from the distribution folder, two stand-in
// libraries, and language files written by the tests.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/LanguageLibrary.h"

namespace {

// The build-tree folders are turned into Z: paths and narrowed to char, because the binding takes
// char paths. Narrow keeps only the low byte of each character, so these paths must be plain
// ASCII.
const std::string DistFolder = support::Narrow(support::WinPath(OSD_DIST_DIR));
// A library folder whose images library has every export but QmGetLangNameAndPath, used to show
// that the binding loads it but calls nothing in it.
const std::string NoExportFolder = support::Narrow(support::WinPath(OSD_FAKE_LANGLIB_DIR "/langlib_noexport"));
// A library folder whose QmGetLangNameAndPath writes a name and a path longer than the binding's
// buffers, used to show that the binding cuts the name and drops the path.
const std::string OverlongFolder = support::Narrow(support::WinPath(OSD_FAKE_LANGLIB_DIR "/langlib_overlong"));

// The one-line texts of the panel that are translated.
const wchar_t* const PanelTexts[] = {
    L"Charge the Harbex Dock to a power source using the power adapter.",
    L"When docked on Harbex Dock, your notebook PC's LAN port function is disabled. You can use the the LAN port "
    L"on Harbex Dock to connect to the Internet.",
    L"Please select the network access",
    L"You need to update the network card driver. Please download it from:",
    L"Wi-Fi",
    L"Harbex Dock LAN port (Wi-Fi off)",
};

// Writes the UTF-16 little-endian byte order mark FF FE, then each character as low byte and high
// byte. For example, é (0x00E9) becomes E9 00. This lets a language file hold non-ASCII
// translations.
void WriteUtf16(const std::wstring& path, const std::wstring& text) {
    std::vector<std::uint8_t> bytes = {0xFF, 0xFE};
    for (wchar_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    support::WriteBytes(path, bytes);
}

// Writes an ASCII Language.ini with CRLF line ends into the folder. Its [Settings] Language value
// is what the load goes by when it picks a language name and file.
void PinLanguage(const support::ScratchFolder& folder, const std::string& name) {
    const std::string text = "[Settings]\r\nLanguage=" + name + "\r\n";
    support::WriteBytes(folder.File(L"Language.ini"), std::vector<std::uint8_t>(text.begin(), text.end()));
}

// A null result becomes the text "(null)", so EXPECT_EQ can compare and print it instead of
// building a wstring from a null pointer.
std::wstring Translated(const wchar_t* key) {
    const wchar_t* text = TranslateText(key);
    return text ? text : L"(null)";
}

// Each test gets a fresh scratch folder. TearDown unloads after every test, so the binding's
// global state cannot carry into the next test. Unloading when nothing is loaded just returns 1.
class LanguageTest : public ::testing::Test {
protected:
    void TearDown() override { UnloadLanguageLibrary(); }

    // Loads our library with a language folder of the test's own, pinned to Dutch, whose
    // Dutch.ini holds the given lines of [Translations].
    void LoadDutch(const std::wstring& translations) {
        // Both files must exist before the load, because the load fixes LangName and LangIniPath
        // at that moment.
        PinLanguage(Lang, "Dutch");
        WriteUtf16(Lang.File(L"Dutch.ini"), L"[Translations]\r\n" + translations);
        // ASSERT_EQ inside a helper only returns from the helper. A failed load still lets the
        // calling test run on, and its own checks then fail.
        ASSERT_EQ(LoadLanguageLibraryFrom(DistFolder.c_str(), support::Narrow(Lang.Folder()).c_str()), 0);
    }

    support::ScratchFolder Lang;
};

TEST_F(LanguageTest, WithoutTheLibraryEverythingStaysEnglish) {
    // Nothing lies in images\ beside the test program.
    EXPECT_EQ(LoadLanguageLibrary(support::Narrow(Lang.Folder()).c_str()), 1);
    EXPECT_EQ(LangLibrary, nullptr);
    // Prefilled so that the test proves the call writes an empty string rather than leaving the
    // buffer as it was.
    char name[260] = "garbage";
    EXPECT_EQ(GetLanguageName(name), 0);
    EXPECT_STREQ(name, "");
    // A null buffer is accepted and still gives 0.
    EXPECT_EQ(GetLanguageName(nullptr), 0);
    EXPECT_EQ(Translated(L"Wi-Fi"), L"Wi-Fi");
    EXPECT_EQ(TranslateText(nullptr), nullptr);
    EXPECT_EQ(UnloadLanguageLibrary(), 1);
}

TEST_F(LanguageTest, TextsAreLookedUpInTheLanguageFile) {
    // The é characters check that non-ASCII text survives the UTF-16 file. The second key checks
    // that a key may contain a space.
    LoadDutch(L"Wi-Fi=Draadloos \u00e9\u00e9n\r\nTwo words=Twee woorden\r\n");
    EXPECT_NE(LangLibrary, nullptr);
    char name[260] = {};
    // The return value is the length of the name: 5 for "Dutch".
    EXPECT_EQ(GetLanguageName(name), 5);
    EXPECT_STREQ(name, "Dutch");
    // The narrow and wide paths must both name the Dutch.ini in this test's own folder.
    EXPECT_EQ(std::string(LangIniPath), support::Narrow(Lang.File(L"Dutch.ini")));
    EXPECT_EQ(std::wstring(LangIniPathW), Lang.File(L"Dutch.ini"));

    const struct {
        const wchar_t* key;
        std::wstring expected;
    } cases[] = {
        {L"Wi-Fi", L"Draadloos \u00e9\u00e9n"},
        {L"Two words", L"Twee woorden"},
        {L"Not in the file", L"Not in the file"},
        {L"Category:\r\nTwo words", L"Category:\r\nTwo words"},  // a key is one line: never found
    };
    for (const auto& c : cases) EXPECT_EQ(Translated(c.key), c.expected) << support::Narrow(c.key);
    EXPECT_EQ(TranslateText(nullptr), nullptr);
    // Short translations never grow the buffer beyond its starting size of 260.
    EXPECT_EQ(TranslationBufferSize, 260);
}

// Sizes are in bytes, so 260 bytes hold 130 wide characters. A text of 128 characters plus its
// terminator uses 129 of them. A text of 129 fills all 130, so it is read again at 520 bytes. A
// text of 300 needs more than 260 characters, so the buffer doubles once more to 1040.
TEST_F(LanguageTest, LongTranslationGrowsTheBufferForGood) {
    const struct {
        size_t length;
        int bufferSize;
    } cases[] = {
        {128, 260},   // fits the first 130 characters with room to spare
        {129, 520},   // fills them exactly: taken as possibly cut and read again
        {300, 1040},  // 520 bytes are still too small
    };
    for (const auto& c : cases) {
        const std::wstring longText(c.length, L'x');
        // Each pass rewrites Dutch.ini in the same folder. This is possible because the previous
        // pass unloaded at its end.
        LoadDutch(L"Long=" + longText + L"\r\nShort=s\r\n");
        EXPECT_EQ(Translated(L"Long"), longText) << c.length;
        EXPECT_EQ(TranslationBufferSize, c.bufferSize) << c.length;
        EXPECT_EQ(Translated(L"Short"), L"s");
        EXPECT_EQ(TranslationBufferSize, c.bufferSize) << "never shrinks";
        // The next load starts from the first size again.
        EXPECT_NE(UnloadLanguageLibrary(), 0);
        EXPECT_EQ(TranslationBufferSize, 260);
        EXPECT_EQ(TranslationBuffer, nullptr);
    }
}

TEST_F(LanguageTest, UnloadForgetsTheLanguage) {
    LoadDutch(L"Wi-Fi=Draadloos\r\n");
    // Unloading clears the library handle, the looked-up exports, the name and the path. After
    // that, texts fall back to the key, and a second unload reports that nothing was loaded.
    EXPECT_NE(UnloadLanguageLibrary(), 0);
    EXPECT_EQ(LangLibrary, nullptr);
    EXPECT_EQ(QmGetLangNameAndPath, nullptr);
    EXPECT_STREQ(LangName, "");
    EXPECT_STREQ(LangIniPath, "");
    EXPECT_EQ(Translated(L"Wi-Fi"), L"Wi-Fi");
    EXPECT_EQ(UnloadLanguageLibrary(), 1);
}

TEST_F(LanguageTest, LibraryWithoutTheExportIsLoadedButNeverCalled) {
    // The load still succeeds with 0. Only the missing export stays null, and with no language
    // file each text comes back as its key.
    ASSERT_EQ(LoadLanguageLibraryFrom(NoExportFolder.c_str(), support::Narrow(Lang.Folder()).c_str()), 0);
    ASSERT_NE(LangLibrary, nullptr);
    EXPECT_EQ(QmGetLangNameAndPath, nullptr);
    EXPECT_NE(QmTranslateStr, nullptr);  // the others are looked up all the same
    EXPECT_NE(QmCheckLangFileName, nullptr);
    EXPECT_EQ(GetLanguageName(nullptr), 0);
    EXPECT_STREQ(LangIniPath, "");
    EXPECT_EQ(Translated(L"Wi-Fi"), L"Wi-Fi");

    // Going through void* turns the FARPROC into the plain function pointer type. FakeCalls counts
    // calls into every export, so 0 proves that neither the load nor TranslateText called into the
    // library.
    auto calls = reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(LangLibrary, "FakeCalls")));
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls(), 0);
}

TEST_F(LanguageTest, AnswersBeyondTheLimitsAreKeptWithinTheBuffers) {
    // The stand-in writes a name of 100 characters and a path of 300.
    ASSERT_EQ(LoadLanguageLibraryFrom(OverlongFolder.c_str(), support::Narrow(Lang.Folder()).c_str()), 0);
    // The name that was written, 100 characters long, is cut to its first 64.
    EXPECT_EQ(std::string(LangName), std::string(64, 'N'));
    EXPECT_STREQ(LangIniPath, "");  // a cut path would name another file
    EXPECT_EQ(std::wstring(LangIniPathW), L"");
    // Room for 64 characters plus the terminator, matching the length returned.
    char name[65];
    EXPECT_EQ(GetLanguageName(name), 64);
    EXPECT_EQ(Translated(L"Wi-Fi"), L"Wi-Fi");
}

TEST_F(LanguageTest, ProgramFolderTooLongLoadsNothing) {
    // 3 + 250 = 253 characters. Adding the 23 of "\images\ZiDizezIraz.dll" gives 276, past 259, so
    // the load gives 1 without finding any library.
    const std::string folder = "C:\\" + std::string(250, 'f');  // + "\images\ZiDizezIraz.dll" > 259
    EXPECT_EQ(LoadLanguageLibraryFrom(folder.c_str(), "C:\\"), 1);
    EXPECT_EQ(LangLibrary, nullptr);
    EXPECT_STREQ(LangName, "");
    EXPECT_EQ(Translated(L"Wi-Fi"), L"Wi-Fi");
}

// ---- our library and language files, as the distribution folder has them ------------------

class LanguageChoiceTest : public LanguageTest {
protected:
    // Copies every language file of the distribution into this test's own folder. The tests
    // therefore read the real files but pin the language in a Language.ini of their own. The
    // scratch folder starts empty, so copy_file never meets an existing file.
    void SetUp() override {
        for (const auto& entry :
             std::filesystem::directory_iterator(support::WinPath(OSD_DIST_DIR "/images/LangFiles"))) {
            std::filesystem::copy_file(entry.path(), Lang.Path / entry.path().filename());
        }
    }
};

TEST_F(LanguageChoiceTest, PinnedLanguageChoosesItsFile) {
    // "pOLAND" shows the pin is matched regardless of case and reported as "Poland". The Poland
    // rows show that the file name, Polish.ini, need not equal the language name. English
    // translates the key to itself.
    const struct {
        const char* pinned;
        const char* name;
        const wchar_t* file;
        std::wstring selectNetwork;
    } cases[] = {
        {"Japanese", "Japanese", L"Japanese.ini", L"\u30cd\u30c3\u30c8\u30ef\u30fc\u30af\u63a5\u7d9a\u3092\u9078\u629e"
                                                  L"\u3057\u3066\u304f\u3060\u3055\u3044"},
        {"Poland", "Poland", L"Polish.ini", L"Wybierz spos\u00f3b dost\u0119pu do sieci"},
        {"pOLAND", "Poland", L"Polish.ini", L"Wybierz spos\u00f3b dost\u0119pu do sieci"},
        {"Dutch", "Dutch", L"Dutch.ini", L"Selecteer de netwerktoegang"},
        {"English", "English", L"English.ini", L"Please select the network access"},
    };
    for (const auto& c : cases) {
        PinLanguage(Lang, c.pinned);
        ASSERT_EQ(LoadLanguageLibraryFrom(DistFolder.c_str(), support::Narrow(Lang.Folder()).c_str()), 0);
        EXPECT_STREQ(LangName, c.name) << c.pinned;
        EXPECT_EQ(std::wstring(LangIniPathW), Lang.File(c.file)) << c.pinned;
        EXPECT_EQ(Translated(L"Please select the network access"), c.selectNetwork) << c.pinned;
        // Unloading before the next case means each pass loads from scratch with the newly written
        // pin.
        UnloadLanguageLibrary();
    }
}

TEST_F(LanguageChoiceTest, EveryLanguageFileTranslatesEveryOneLineText) {
    for (const wchar_t* file : {L"Japanese.ini", L"Polish.ini", L"Dutch.ini"}) {
        for (const wchar_t* key : PanelTexts) {
            wchar_t value[1024] = {};
            // Reads each file directly, not through the binding, with a sentinel default so that a
            // missing key shows as "?missing?".
            GetPrivateProfileStringW(L"Translations", key, L"?missing?", value, 1024, Lang.File(file).c_str());
            EXPECT_STRNE(value, L"?missing?") << support::Narrow(file) << ": " << support::Narrow(key);
        }
    }
}

// Calls the export directly so that writes past each buffer can be seen.
TEST_F(LanguageChoiceTest, NameAndPathStayWithinTheirSizes) {
    PinLanguage(Lang, "Japanese");
    ASSERT_EQ(LoadLanguageLibraryFrom(DistFolder.c_str(), support::Narrow(Lang.Folder()).c_str()), 0);
    ASSERT_NE(QmGetLangNameAndPath, nullptr);

    // Guard bytes after each buffer must survive; a folder too long for the path gives no path.
    struct {
        char name[QmLangNameSize];
        char nameGuard[16];
        char path[QmLangPathSize];
        char pathGuard[16];
    } out;
    std::memset(&out, '#', sizeof out);
    // The folder is 3 + 252 + 1 = 256 characters before any file name is added.
    const std::string longFolder = "C:\\" + std::string(252, 'd') + "\\";
    EXPECT_EQ(QmGetLangNameAndPath(longFolder.c_str(), out.name, out.path), 0);
    EXPECT_STREQ(out.path, "");
    EXPECT_EQ(std::string(out.nameGuard, 16), std::string(16, '#'));
    EXPECT_EQ(std::string(out.pathGuard, 16), std::string(16, '#'));

    std::memset(&out, '#', sizeof out);
    // The buffers are filled with '#' first, so the empty strings prove that a null folder still
    // clears both outputs while returning 1.
    EXPECT_EQ(QmGetLangNameAndPath(nullptr, out.name, out.path), 1);
    EXPECT_STREQ(out.name, "");
    EXPECT_STREQ(out.path, "");
}

}  // namespace
