// ZiDizezIraz.dll: tells the OSD which language to show and where that language's texts are.
//
// The language follows the user's Windows display language (Japanese, Polish and Dutch have
// language files; everything else is English). A tester can pin a language without changing
// Windows: Language.ini in the language folder, section [Settings], key Language (for example
// Language=Poland). Language files are UTF-16 INI files with a section [Translations] whose keys
// are the English texts.
#include <cstdio>
#include <cstring>

#include "langlib/QmLang.h"
#include "vcl/Win.h"

#define QM_EXPORT extern "C" __declspec(dllexport)

namespace {

struct Language {
    WORD PrimaryLanguage;
    const char* Name;      // what the program compares against
    const char* FileStem;  // the language file is FileStem + ".ini"
};

// The first entry is the fall-back.
constexpr Language Languages[] = {
    {LANG_ENGLISH, "English", "English"},
    {LANG_JAPANESE, "Japanese", "Japanese"},
    {LANG_POLISH, "Poland", "Polish"},
    {LANG_DUTCH, "Dutch", "Dutch"},
};

const Language* ChosenByCaller = nullptr;  // QmSetLangName
const Language* Current = &Languages[0];   // chosen by the last QmGetLangNameAndPath
char CurrentFolder[MAX_PATH + 1] = "";     // the folder given to it, "" when it did not fit

// Bounded copy that always terminates; a null source gives "". Returns the length written.
int CopyCut(char* dest, int size, const char* source) {
    if (!dest || size <= 0) return 0;
    int n = std::snprintf(dest, static_cast<size_t>(size), "%s", source ? source : "");
    if (n < 0) {
        dest[0] = '\0';
        return 0;
    }
    return n < size ? n : size - 1;
}

// A known language by its name or its file stem, ignoring case.
const Language* FindLanguage(const char* text) {
    if (!text || !*text) return nullptr;
    for (const Language& lang : Languages) {
        if (lstrcmpiA(text, lang.Name) == 0 || lstrcmpiA(text, lang.FileStem) == 0) return &lang;
    }
    return nullptr;
}

const Language* FromUserInterface() {
    WORD primary = PRIMARYLANGID(GetUserDefaultUILanguage());
    for (const Language& lang : Languages) {
        if (lang.PrimaryLanguage == primary) return &lang;
    }
    return &Languages[0];
}

// folder + name into out; false (and out empty) when the result would not fit. A folder without a
// trailing separator gets one.
bool JoinPath(char* out, int size, const char* folder, const char* name) {
    size_t len = std::strlen(folder);
    const char* separator = (len > 0 && folder[len - 1] != '\\' && folder[len - 1] != '/') ? "\\" : "";
    int n = std::snprintf(out, static_cast<size_t>(size), "%s%s%s", folder, separator, name);
    if (n < 0 || n >= size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

const Language* FromSettingsFile(const char* folder) {
    if (!*folder) return nullptr;  // a bare file name would be looked for in the Windows folder
    char settingsPath[MAX_PATH + 1];
    if (!JoinPath(settingsPath, sizeof settingsPath, folder, "Language.ini")) return nullptr;
    char value[QmLangNameSize] = "";
    GetPrivateProfileStringA("Settings", "Language", "", value, sizeof value, settingsPath);
    return FindLanguage(value);
}

const Language* ChooseLanguage(const char* folder) {
    if (ChosenByCaller) return ChosenByCaller;
    if (const Language* pinned = FromSettingsFile(folder)) return pinned;
    return FromUserInterface();
}

// Path of the current language's file (or of another one by file name); "" when it does not fit.
bool LanguageFilePath(char* out, int size, const char* fileName) {
    return JoinPath(out, size, CurrentFolder, fileName);
}

bool CurrentLanguageFilePath(char* out, int size) {
    char fileName[64];
    std::snprintf(fileName, sizeof fileName, "%s.ini", Current->FileStem);
    return LanguageFilePath(out, size, fileName);
}

}  // namespace

QM_EXPORT int QmGetLangNameAndPath(const char* langFolder, char* name, char* path) {
    if (!langFolder) {
        CopyCut(name, QmLangNameSize, "");
        CopyCut(path, QmLangPathSize, "");
        return 1;
    }
    if (CopyCut(CurrentFolder, sizeof CurrentFolder, langFolder) != static_cast<int>(std::strlen(langFolder))) {
        CurrentFolder[0] = '\0';  // a cut folder would name some other place
    }
    Current = ChooseLanguage(CurrentFolder);
    CopyCut(name, QmLangNameSize, Current->Name);
    if (path) {
        char full[MAX_PATH + 1];
        if (!CurrentFolder[0] || !CurrentLanguageFilePath(full, sizeof full)) full[0] = '\0';
        CopyCut(path, QmLangPathSize, full);
    }
    return 0;
}

QM_EXPORT int QmTranslateStr(const char* key, char* out, int outSize) {
    if (!out || outSize <= 0) return 0;
    if (!key) return CopyCut(out, outSize, "");
    char file[MAX_PATH + 1];
    if (!CurrentFolder[0] || !CurrentLanguageFilePath(file, sizeof file)) return CopyCut(out, outSize, key);
    return static_cast<int>(GetPrivateProfileStringA("Translations", key, key, out, outSize, file));
}

QM_EXPORT int QmTranslateStrW(const wchar_t* key, wchar_t* out, int outChars) {
    if (!out || outChars <= 0) return 0;
    out[0] = L'\0';
    if (!key) return 0;
    char file[MAX_PATH + 1];
    wchar_t fileW[MAX_PATH + 1] = L"";
    if (CurrentFolder[0] && CurrentLanguageFilePath(file, sizeof file) &&
        MultiByteToWideChar(CP_ACP, 0, file, -1, fileW, MAX_PATH + 1) > 0) {
        return static_cast<int>(GetPrivateProfileStringW(L"Translations", key, key, out, outChars, fileW));
    }
    lstrcpynW(out, key, outChars);
    return lstrlenW(out);
}

QM_EXPORT int QmTranslateStrF(const char* langFileName, const char* key, char* out, int outSize) {
    if (!out || outSize <= 0) return 0;
    if (!key) return CopyCut(out, outSize, "");
    char file[MAX_PATH + 1];
    if (!langFileName || !CurrentFolder[0] || !LanguageFilePath(file, sizeof file, langFileName)) {
        return CopyCut(out, outSize, key);
    }
    return static_cast<int>(GetPrivateProfileStringA("Translations", key, key, out, outSize, file));
}

QM_EXPORT int QmSetLangName(const char* name) {
    if (!name) {
        ChosenByCaller = nullptr;
        return 0;
    }
    const Language* lang = FindLanguage(name);
    if (!lang) return 1;
    ChosenByCaller = lang;
    return 0;
}

QM_EXPORT int QmGetLangName(char* name, int size) { return CopyCut(name, size, Current->Name); }

QM_EXPORT int QmGetLangFolderPath(char* path, int size) { return CopyCut(path, size, CurrentFolder); }

QM_EXPORT int QmCheckLangFileName(const char* fileName) {
    if (!fileName) return 0;
    for (const Language& lang : Languages) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%s.ini", lang.FileStem);
        if (lstrcmpiA(fileName, expected) == 0) return 1;
    }
    return 0;
}
