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
// Both live as long as the process.
HANDLE ReportWanted = nullptr;
HANDLE Reporter = nullptr;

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

LONG WINAPI LastChanceFilter(EXCEPTION_POINTERS*) { ReportAndEndFromAnyThread(); }

void StartReporter() {
    ReportWanted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!ReportWanted) return;
    Reporter =
        CreateThread(nullptr, 64 * 1024, &ReportAndEnd, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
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
