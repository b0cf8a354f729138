#pragma once

#include <cstddef>
#include <cstdint>

// Hash of a block of bytes; 0 for an empty block.
uint32_t HashBytes(const void* data, size_t length);
// Mixes the hash of a block into a running key.
uint32_t HashAccumulate(uint32_t key, const void* data, size_t length);
