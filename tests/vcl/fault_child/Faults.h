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

// Each call keeps a page of its own, so the stack runs out long before the depth does.
__attribute__((noinline)) inline int Descend(volatile char* above, int depth) {
    volatile char page[4096];
    page[0] = static_cast<char>(above[0] + 1);
    return depth > 0 ? Descend(page, depth - 1) + page[0] : page[0];
}

inline int StackOverflow() {
    volatile char top = 0;
    volatile int depth = 1 << 30;
    return Descend(&top, depth);
}

// The fault named "null", "divide" or "overflow"; 0 for any other name.
inline int Make(const char* kind) {
    if (std::strcmp(kind, "null") == 0) return NullRead();
    if (std::strcmp(kind, "divide") == 0) return DivideByZero();
    if (std::strcmp(kind, "overflow") == 0) return StackOverflow();
    return 0;
}

}  // namespace faults
