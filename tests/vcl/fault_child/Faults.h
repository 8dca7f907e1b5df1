// Hardware faults made on purpose, for the tests of the quiet ending. The compiler cannot see that
// the pointer is null or the divisor zero, so it emits the plain access and division rather than
// a trap instruction of its own.
#pragma once

#include <cstring>

namespace faults {

inline int NullRead() {
    const int* volatile nowhere = nullptr;
    return *nowhere;
}

inline int DivideByZero() {
    volatile int one = 1;
    volatile int zero = 0;
    return one / zero;
}

// Calls itself, each call keeping Frame bytes of its own, until the stack runs out. The sum is
// taken after the inner call returns, so the compiler can make it neither a loop nor a tail call.
template <int Frame>
__attribute__((noinline)) int Descend(volatile char* above, int depth) {
    volatile char frame[Frame];
    frame[0] = static_cast<char>(above[0] + 1);
    return depth > 0 ? Descend<Frame>(frame, depth - 1) + frame[0] : frame[0];
}

template <int Frame>
int OverflowStack() {
    volatile char top = 0;
    volatile int depth = 1 << 30;  // deeper than any stack
    return Descend<Frame>(&top, depth);
}

// The fault named by kind; 0 for a name not listed:
//   null, divide  a read through a null pointer, an integer division by zero
//   overflow      a stack overflow, a page a call
//   recursion     a stack overflow in small frames, as in a function that calls itself by mistake:
//                 the stack pointer itself walks into the guard page and leaves next to no stack
//                 to handle the overflow on (a page-sized frame is probed a page ahead of it)
inline int Make(const char* kind) {
    if (std::strcmp(kind, "null") == 0) return NullRead();
    if (std::strcmp(kind, "divide") == 0) return DivideByZero();
    if (std::strcmp(kind, "overflow") == 0) return OverflowStack<4096>();
    if (std::strcmp(kind, "recursion") == 0) return OverflowStack<16>();
    return 0;
}

}  // namespace faults
