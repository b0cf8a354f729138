#pragma once

// Makes the image limits count with a given memory while it lives, whatever the machine
// holds, so that a test of a limit gives the same answer on every machine.

#include "platform/ProcessInfo.h"

#include <cstdint>

class ScopedImageMemory {
public:
    explicit ScopedImageMemory(uint64_t bytes) { SetImageMemoryBytes(bytes); }
    ~ScopedImageMemory() { SetImageMemoryBytes(0); }
    ScopedImageMemory(const ScopedImageMemory&) = delete;
    ScopedImageMemory& operator=(const ScopedImageMemory&) = delete;
};
