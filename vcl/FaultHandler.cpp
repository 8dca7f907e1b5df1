#include "vcl/FaultHandler.h"

#include <exception>

#include "vcl/Win.h"

namespace {

// Stack that Windows keeps back on the GUI thread for handling its stack overflow.
constexpr ULONG StackKeptForOverflow = 32 * 1024;
// A report that hangs (on a lock that the faulting thread held, say) must not keep the process
// alive.
constexpr DWORD ReportTimeoutMs = 3000;

const wchar_t* Report = nullptr;  // null until installed
// All live as long as the process.
HANDLE ReportWanted = nullptr;
HANDLE Reporter = nullptr;
HANDLE Installer = nullptr;  // the thread that installed the handler
HANDLE Started = nullptr;    // set by each standby thread once it runs its own code

// After a fault nothing of the program can be trusted: no destructors, no exit handlers.
[[noreturn]] void EndQuietly() {
    TerminateProcess(GetCurrentProcess(), 0);
    for (;;) Sleep(INFINITE);  // not reached: the process is gone
}

// The report is written by a thread of its own, started before any fault: after a stack overflow
// the faulting thread has too little stack left for OutputDebugStringW (which raises an exception
// of its own), and a thread started only after the fault could wait forever for the loader lock
// if the faulting thread holds it.
DWORD WINAPI ReportAndEnd(void*) {
    SetEvent(Started);
    WaitForSingleObject(ReportWanted, INFINITE);
    OutputDebugStringW(Report);
    EndQuietly();
}

[[noreturn]] void ReportAndEndFromAnyThread() {
    if (!Reporter) {
        OutputDebugStringW(Report);
        EndQuietly();
    }
    SetEvent(ReportWanted);
    WaitForSingleObject(Reporter, ReportTimeoutMs);
    EndQuietly();
}

// A thread can end without any handler of ours being called: when a stack overflow leaves no room
// to handle the exception on, Wine ends the thread there and then. Once the installing (GUI)
// thread has gone the program cannot go on, so this asks for the report as a faulting thread
// would. The normal end cannot set it off: ExitProcess ends every other thread before its caller.
// It calls nothing but the kernel, so a lock that the dead thread still holds (the loader lock,
// when it died in a DllMain) cannot stop it; should such a lock stop the report, the process
// still ends after ReportTimeoutMs.
DWORD WINAPI WatchInstaller(void*) {
    SetEvent(Started);
    WaitForSingleObject(Installer, INFINITE);
    ReportAndEndFromAnyThread();
}

LONG WINAPI LastChanceFilter(EXCEPTION_POINTERS*) { ReportAndEndFromAnyThread(); }

// Starts a thread and waits until it runs its own code. Before that, a new thread calls every
// library's DllMain under the loader lock, which a thread that faults inside LoadLibrary holds
// for good.
HANDLE StartStandbyThread(LPTHREAD_START_ROUTINE routine) {
    HANDLE thread =
        CreateThread(nullptr, 64 * 1024, routine, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread) {
        const HANDLE either[] = {Started, thread};
        WaitForMultipleObjects(2, either, FALSE, ReportTimeoutMs);
    }
    return thread;
}

void StartReporter() {
    ReportWanted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    Started = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!ReportWanted || !Started) return;
    Reporter = StartStandbyThread(&ReportAndEnd);
    if (Reporter && DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &Installer,
                                    SYNCHRONIZE, FALSE, 0)) {
        if (HANDLE watch = StartStandbyThread(&WatchInstaller)) CloseHandle(watch);
    }
}

}  // namespace

// The barrier's frame handler: the system calls it while it looks for a handler of an exception
// raised inside the barrier, only after every frame inside has declined it.
extern "C" __attribute__((used)) EXCEPTION_DISPOSITION FaultBarrierHandler(EXCEPTION_RECORD* record, void*,
                                                                           CONTEXT*, void*) {
    if (Report && !IS_UNWINDING(record->ExceptionFlags)) ReportAndEndFromAnyThread();
    return ExceptionContinueSearch;
}

// g++ has no __try, so the barrier is a small function of its own whose unwind information names
// FaultBarrierHandler as its exception handler. It calls call(argument) with the usual 32 bytes
// of home space; the nop keeps the return address off the epilogue, where the unwinder would take
// the frame for one already being left.
asm(R"(
    .text
    .p2align 4
    .globl  CallBehindFaultBarrier
    .def    CallBehindFaultBarrier; .scl 2; .type 32; .endef
    .seh_proc CallBehindFaultBarrier
CallBehindFaultBarrier:
    subq    $40, %rsp
    .seh_stackalloc 40
    .seh_endprologue
    movq    %rcx, %rax
    movq    %rdx, %rcx
    call    *%rax
    nop
    addq    $40, %rsp
    ret
    .seh_handler FaultBarrierHandler, @except
    .seh_handlerdata
    .long   0
    .text
    .seh_endproc
)");

void InstallFaultHandler(const wchar_t* report) {
    const bool first = Report == nullptr;
    Report = report;
    if (!first) return;
    // No crash dialog, and no "insert a disk" box either: a panel started by a service has no one
    // to answer them.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    ULONG kept = StackKeptForOverflow;
    SetThreadStackGuarantee(&kept);
    StartReporter();
    SetUnhandledExceptionFilter(&LastChanceFilter);
    // An exception that meets a noexcept boundary never reaches the filter, and the run-time's own
    // ending would show a message box.
    std::set_terminate(&ReportAndEndFromAnyThread);
}
