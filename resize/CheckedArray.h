#pragma once

#include <cstddef>
#include <memory>
#include <new>

// Allocates count zero-initialised elements, or answers nullptr when memory runs out, so that a
// failed allocation takes the caller's error path instead of ending the process.
template <typename T> std::unique_ptr<T[]> MakeCheckedArray(std::size_t count) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}
