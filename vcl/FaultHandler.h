// The last chance for failures that no handler of the program can deal with: a hardware fault
// (access violation, division by zero, stack overflow, ...) or a C++ exception that leaves every
// handler. The process then ends quietly: the report goes to the debugger output, the exit code is
// 0, and Windows shows no crash dialog.
//
//   InstallFaultHandler     - turns it on for the whole process: any thread, any time
//   CallBehindFaultBarrier  - runs a function so that what escapes it ends the process at once,
//                             before system code further up the stack can swallow it
#pragma once

#include <type_traits>

// Call it on the GUI thread before the program's own work begins. report must live as long as the
// process (a string literal does). A second call only changes the report. The calling thread must
// last until the process ends: should it end first, in whatever way (under Wine, a stack overflow
// with no stack left to handle it on ends the thread with no exception), the process ends as
// after a fault.
void InstallFaultHandler(const wchar_t* report);

// Wine, and 64-bit Windows in its older ways, call many window procedures (paint, activation,
// creation, messages sent from other threads and processes) under an exception handler of their
// own that swallows everything, so a fault there would never reach the process-wide handling, and
// the program would run on in an unknown state. Window procedures therefore run their work behind this barrier: an exception
// that nothing inside call(argument) handles ends the process quietly, as above. C++ exceptions
// that call handles itself pass unnoticed. Without InstallFaultHandler the barrier does nothing.
extern "C" void CallBehindFaultBarrier(void (*call)(void* argument), void* argument);

template <class Function>
void CallBehindFaultBarrier(Function&& function) {
    using Callable = std::remove_reference_t<Function>;
    CallBehindFaultBarrier([](void* f) { (*static_cast<Callable*>(f))(); }, &function);
}
