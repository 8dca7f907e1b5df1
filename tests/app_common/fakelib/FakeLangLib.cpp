// Stand-ins for the language library in the binding's tests.
//   FAKE_LANGLIB_NOEXPORT: has every export but QmGetLangNameAndPath.
//   FAKE_LANGLIB_OVERLONG: QmGetLangNameAndPath writes a name and a path longer than allowed
//                          (still terminated, and within 4 times the allowed sizes).
//   FAKE_LANGLIB_ASIS:     QmGetLangNameAndPath gives the name in OSD_FAKE_LANGUAGE as it is
//                          written, and no language file.
//   FAKE_LANGLIB_FAULT:    QmGetLangNameAndPath makes the hardware fault named by FAKE_FAULT
//                          (Faults.h); with FAKE_FAULT_ON_ATTACH, DllMain makes it instead, inside
//                          LoadLibrary and with the loader lock held, and there is no
//                          QmGetLangNameAndPath.
// FakeCalls counts the calls into any export, so a test can prove that none was made.
#include <cstring>

#include "vcl/Win.h"
#ifdef FAKE_LANGLIB_FAULT
#include "tests/vcl/fault_child/Faults.h"
#endif

#define FAKE_EXPORT extern "C" __declspec(dllexport)

static int Calls = 0;

FAKE_EXPORT int FakeCalls() { return Calls; }

#ifdef FAKE_LANGLIB_OVERLONG
FAKE_EXPORT int QmGetLangNameAndPath(const char*, char* name, char* path) {
    ++Calls;
    std::memset(name, 'N', 100);
    name[100] = '\0';
    std::memset(path, 'P', 300);
    path[300] = '\0';
    return 0;
}
#endif

#ifdef FAKE_LANGLIB_ASIS
FAKE_EXPORT int QmGetLangNameAndPath(const char*, char* name, char* path) {
    ++Calls;
    name[0] = '\0';
    GetEnvironmentVariableA("OSD_FAKE_LANGUAGE", name, 65);
    path[0] = '\0';
    return 0;
}
#endif

#if defined(FAKE_LANGLIB_FAULT) && !defined(FAKE_FAULT_ON_ATTACH)
FAKE_EXPORT int QmGetLangNameAndPath(const char*, char* name, char*) {
    ++Calls;
    name[0] = static_cast<char>(faults::Make(FAKE_FAULT));
    return 0;
}
#endif

#if defined(FAKE_LANGLIB_FAULT) && defined(FAKE_FAULT_ON_ATTACH)
static volatile int Sink = 0;

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) Sink = faults::Make(FAKE_FAULT);
    return TRUE;
}
#endif

FAKE_EXPORT int QmTranslateStr(const char*, char*, int) { return ++Calls; }
FAKE_EXPORT int QmTranslateStrW(const wchar_t*, wchar_t*, int) { return ++Calls; }
FAKE_EXPORT int QmTranslateStrF(const char*, const char*, char*, int) { return ++Calls; }
FAKE_EXPORT int QmSetLangName(const char*) { return ++Calls; }
FAKE_EXPORT int QmGetLangName(char*, int) { return ++Calls; }
FAKE_EXPORT int QmGetLangFolderPath(char*, int) { return ++Calls; }
FAKE_EXPORT int QmCheckLangFileName(const char*) { return ++Calls; }
