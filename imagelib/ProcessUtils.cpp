#include "imagelib/ProcessUtils.h"

#include "platform/PlatformTime.h"

namespace {
constexpr uint32_t kTimeSeedMask = 0x1924C873;
}

uint32_t TimeSeed() {
    return MonotonicMilliseconds() ^ kTimeSeedMask;
}
