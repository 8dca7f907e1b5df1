// The fault barrier of the window procedures, in a process without the fault handler. That the
// handler ends a process quietly is shown end to end, with a program whose handlers fault
// (fault_child/FaultChild.cpp).
#include <gtest/gtest.h>

#include "vcl/FaultHandler.h"
#include "vcl/Types.h"

namespace {

TEST(FaultBarrier, RunsItsCallAndLetsExceptionsPassWhileNoHandlerIsInstalled) {
    int calls = 0;
    auto count = [&] { ++calls; };
    CallBehindFaultBarrier(count);
    CallBehindFaultBarrier(count);
    EXPECT_EQ(calls, 2);

    // Unwinding crosses the barrier's own frame (twice here), which its unwind information must
    // describe: the exception arrives, and the frame around it is intact.
    volatile int outer = 1234;
    auto inner = [] { throw Exception(L"through the barrier"); };
    auto nested = [&] { CallBehindFaultBarrier(inner); };
    try {
        CallBehindFaultBarrier(nested);
        ADD_FAILURE() << "the exception was lost";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"through the barrier");
    }
    EXPECT_EQ(outer, 1234);
}

}  // namespace
