/*
 * Reads the steady clock as milliseconds cut to 32 bits, so values wrap about every 49.7 days, and
 * puts the calling thread to sleep.
 */
#include "platform/PlatformTime.h"

#include <chrono>
#include <thread>

uint32_t MonotonicMilliseconds() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart);
    return static_cast<uint32_t>(milliseconds.count());
}

void SleepMilliseconds(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
