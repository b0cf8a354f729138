#pragma once

#include <cstdint>

// The pseudo-random sequence of the C runtime's rand() on the system the program was first
// written for. Tables built from it must come out the same on every platform, so the rule is
// fixed here instead of taken from the local C library. The state belongs to the calling thread
// and starts at 1 on every new thread.
class CRuntimeRandom {
public:
    static constexpr int32_t kMaxValue = 32767;

    // The next value of the calling thread's sequence, 0..kMaxValue.
    static int32_t Next();
};
