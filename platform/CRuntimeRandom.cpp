#include "platform/CRuntimeRandom.h"

namespace {

constexpr uint32_t kMultiplier = 214013u;
constexpr uint32_t kIncrement = 2531011u;

thread_local uint32_t threadState = 1u;

} // namespace

int32_t CRuntimeRandom::Next() {
    // Unsigned arithmetic wraps modulo 2^32, as the rule requires.
    threadState = threadState * kMultiplier + kIncrement;
    return static_cast<int32_t>((threadState >> 16) & static_cast<uint32_t>(kMaxValue));
}
