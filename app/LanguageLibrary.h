// The binding of the language library ZiDizezIraz.dll and the translation of the panel's texts.
//
// The library lies in images\ beside the program. It is asked once, at load, for the current
// language's name and the path of its language file; after that every English text is looked up
// in that file (section "Translations", the English text as key and as fall-back). Without the
// library, or without a language file, every text stays English.
#pragma once

#include "langlib/QmLang.h"
#include "vcl/Win.h"

// ---- State of the binding (all zero or null until LoadLanguageLibrary) ----------------------
extern HMODULE LangLibrary;

// Every export is looked up; only QmGetLangNameAndPath is ever called, and only when present.
extern QmGetLangNameAndPathProc QmGetLangNameAndPath;
extern QmTranslateStrProc QmTranslateStr;
extern QmTranslateStrWProc QmTranslateStrW;
extern QmTranslateStrFProc QmTranslateStrF;
extern QmSetLangNameProc QmSetLangName;
extern QmGetLangNameProc QmGetLangName;
extern QmGetLangFolderPathProc QmGetLangFolderPath;
extern QmCheckLangFileNameProc QmCheckLangFileName;

constexpr int LangIniPathWSize = 260;
constexpr int InitialTranslationBufferSize = 260;  // bytes

extern char LangName[QmLangNameSize];        // ANSI, at most 64 characters
extern char LangIniPath[QmLangPathSize];     // ANSI, at most 260 characters
extern wchar_t LangIniPathW[LangIniPathWSize];  // LangIniPath for the profile API
extern wchar_t* TranslationBuffer;           // owned; the result of TranslateText
extern int TranslationBufferSize;            // bytes; doubles while a translation is cut

// ---- Operations ----------------------------------------------------------------------------

// Loads <program folder>\images\ZiDizezIraz.dll and asks it about langFolder. 0 when the library
// was loaded, 1 when not (the panel then stays English). Starts from a clean state: a library
// loaded before is unloaded first.
int LoadLanguageLibrary(const char* langFolder);
// The same with the program's folder given (no trailing backslash). A folder whose library path
// would not fit in MAX_PATH loads nothing and gives 1.
int LoadLanguageLibraryFrom(const char* programFolder, const char* langFolder);

// Copies LangName with its terminator into dest (when not null; at least 65 bytes) and returns
// its length.
int GetLanguageName(char* dest);

// The translation of key, or key itself when there is none; null for a null key. A translation
// lives in TranslationBuffer until the next call.
const wchar_t* TranslateText(const wchar_t* key);

// Frees the buffer and the library and resets every global above. FreeLibrary's result, or 1
// when no library was loaded.
int UnloadLanguageLibrary();

// LangIniPath into LangIniPathW; a path that does not convert into the buffer leaves it empty.
void WidenIniPath();
