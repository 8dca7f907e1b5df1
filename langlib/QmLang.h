// The exports of the language library ZiDizezIraz.dll, as plain C functions.
//
// The OSD program looks every one of them up by name but calls only QmGetLangNameAndPath; the
// others are small helpers for tools that share the language files. The types below are the
// function-pointer types the program stores its look-ups in.
#pragma once

// Buffer sizes of QmGetLangNameAndPath, terminators included.
constexpr int QmLangNameSize = 65;   // at most 64 characters of name
constexpr int QmLangPathSize = 261;  // at most 260 characters of path

extern "C" {

// Writes the current language's name into name and the full path of its language file into path
// (langFolder followed by the file's name). Both come back terminated within their sizes above;
// a path that would not fit comes back empty. Returns 0, or 1 when langFolder is null.
typedef int (*QmGetLangNameAndPathProc)(const char* langFolder, char* name, char* path);

// Translations from the language file chosen by the last QmGetLangNameAndPath (section
// "Translations", the English text as key). The result is cut to fit; the return value is the
// number of characters written, the key itself being the fall-back.
typedef int (*QmTranslateStrProc)(const char* key, char* out, int outSize);
typedef int (*QmTranslateStrWProc)(const wchar_t* key, wchar_t* out, int outChars);
// The same, from a language file of the language folder named by its file name.
typedef int (*QmTranslateStrFProc)(const char* langFileName, const char* key, char* out, int outSize);

// Chooses the language for the following QmGetLangNameAndPath calls, before any other rule.
// Returns 0 for a known language name, 1 otherwise (and then changes nothing); null clears it.
typedef int (*QmSetLangNameProc)(const char* name);
// The name / language folder of the last QmGetLangNameAndPath, cut to fit; returns the length.
typedef int (*QmGetLangNameProc)(char* name, int size);
typedef int (*QmGetLangFolderPathProc)(char* path, int size);
// 1 when the file name (without folder) is one of the library's language files, else 0.
typedef int (*QmCheckLangFileNameProc)(const char* fileName);

}  // extern "C"
