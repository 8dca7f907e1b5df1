#include "app/LanguageLibrary.h"

#include <cstdio>
#include <cstring>

HMODULE LangLibrary = nullptr;

QmGetLangNameAndPathProc QmGetLangNameAndPath = nullptr;
QmTranslateStrProc QmTranslateStr = nullptr;
QmTranslateStrWProc QmTranslateStrW = nullptr;
QmTranslateStrFProc QmTranslateStrF = nullptr;
QmSetLangNameProc QmSetLangName = nullptr;
QmGetLangNameProc QmGetLangName = nullptr;
QmGetLangFolderPathProc QmGetLangFolderPath = nullptr;
QmCheckLangFileNameProc QmCheckLangFileName = nullptr;

char LangName[QmLangNameSize] = {};
char LangIniPath[QmLangPathSize] = {};
wchar_t LangIniPathW[LangIniPathWSize] = {};
wchar_t* TranslationBuffer = nullptr;
int TranslationBufferSize = InitialTranslationBufferSize;

namespace {

constexpr const char* LibraryName = "ZiDizezIraz.dll";

template <class Proc>
void LookUp(Proc& proc, const char* name) {
    proc = reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(LangLibrary, name)));
}

// Asks the library for the name and the path. It writes into scratch buffers well above the
// contract's sizes, so a library that overruns them a little cannot reach our globals; only what
// fits the contract is kept. A path that does not fit is dropped rather than cut, because a cut
// path would name some other file.
void AskLibrary(const char* langFolder) {
    if (!QmGetLangNameAndPath) return;
    char name[4 * QmLangNameSize] = {};
    char path[4 * QmLangPathSize] = {};
    QmGetLangNameAndPath(langFolder, name, path);
    name[sizeof(name) - 1] = '\0';
    path[sizeof(path) - 1] = '\0';
    std::snprintf(LangName, sizeof(LangName), "%s", name);
    if (std::strlen(path) < sizeof(LangIniPath)) std::snprintf(LangIniPath, sizeof(LangIniPath), "%s", path);
}

void NewTranslationBuffer() {
    TranslationBuffer = new wchar_t[TranslationBufferSize / 2]();
}

}  // namespace

int LoadLanguageLibrary(const char* langFolder) {
    char program[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {  // cut: the folder would be wrong
        UnloadLanguageLibrary();
        return 1;
    }
    if (char* slash = std::strrchr(program, '\\')) *slash = '\0';
    return LoadLanguageLibraryFrom(program, langFolder);
}

int LoadLanguageLibraryFrom(const char* programFolder, const char* langFolder) {
    UnloadLanguageLibrary();

    char path[MAX_PATH] = {};
    const int length = std::snprintf(path, sizeof(path), "%s\\images\\%s", programFolder, LibraryName);
    if (length < 0 || length >= static_cast<int>(sizeof(path))) return 1;

    LangLibrary = LoadLibraryA(path);
    if (!LangLibrary) return 1;

    LookUp(QmGetLangNameAndPath, "QmGetLangNameAndPath");
    LookUp(QmTranslateStr, "QmTranslateStr");
    LookUp(QmTranslateStrW, "QmTranslateStrW");
    LookUp(QmTranslateStrF, "QmTranslateStrF");
    LookUp(QmSetLangName, "QmSetLangName");
    LookUp(QmGetLangName, "QmGetLangName");
    LookUp(QmGetLangFolderPath, "QmGetLangFolderPath");
    LookUp(QmCheckLangFileName, "QmCheckLangFileName");

    AskLibrary(langFolder);
    WidenIniPath();
    NewTranslationBuffer();
    return 0;
}

void WidenIniPath() {
    std::memset(LangIniPathW, 0, sizeof(LangIniPathW));
    LangIniPath[sizeof(LangIniPath) - 1] = '\0';
    if (MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, LangIniPath, -1, LangIniPathW, LangIniPathWSize) == 0) {
        // Too long for the buffer (260 ANSI characters need 261 wide ones) or not convertible:
        // a partly written path must not be used.
        std::memset(LangIniPathW, 0, sizeof(LangIniPathW));
    }
}

int GetLanguageName(char* dest) {
    if (dest) std::memcpy(dest, LangName, std::strlen(LangName) + 1);
    return static_cast<int>(std::strlen(LangName));
}

const wchar_t* TranslateText(const wchar_t* key) {
    if (!key) return nullptr;
    // Without a language file there is nothing to look up (and, without a library, no buffer).
    if (!TranslationBuffer || LangIniPathW[0] == L'\0') return key;

    DWORD n = GetPrivateProfileStringW(L"Translations", key, key, TranslationBuffer, TranslationBufferSize / 2,
                                       LangIniPathW);
    // The profile API answers capacity - 1 when it had to cut the text.
    while (n == static_cast<DWORD>(TranslationBufferSize / 2 - 1)) {
        delete[] TranslationBuffer;
        TranslationBuffer = nullptr;
        TranslationBufferSize *= 2;
        NewTranslationBuffer();
        n = GetPrivateProfileStringW(L"Translations", key, key, TranslationBuffer, TranslationBufferSize / 2,
                                     LangIniPathW);
    }
    return TranslationBuffer;
}

int UnloadLanguageLibrary() {
    delete[] TranslationBuffer;
    TranslationBuffer = nullptr;
    TranslationBufferSize = InitialTranslationBufferSize;

    int result = 1;
    if (LangLibrary) result = FreeLibrary(LangLibrary);
    LangLibrary = nullptr;

    QmGetLangNameAndPath = nullptr;
    QmTranslateStr = nullptr;
    QmTranslateStrW = nullptr;
    QmTranslateStrF = nullptr;
    QmSetLangName = nullptr;
    QmGetLangName = nullptr;
    QmGetLangFolderPath = nullptr;
    QmCheckLangFileName = nullptr;

    std::memset(LangName, 0, sizeof(LangName));
    std::memset(LangIniPath, 0, sizeof(LangIniPath));
    std::memset(LangIniPathW, 0, sizeof(LangIniPathW));
    return result;
}
