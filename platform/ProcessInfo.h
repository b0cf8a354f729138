#pragma once

#include <cstdint>
#include <string>

// Full path of the running program file; empty when the system does not tell.
std::string ExecutablePath();
// The folder for temporary files, ending in '/': $TMPDIR when it names a folder, else /tmp/.
std::string TempFolderPath();
// The current working folder, without a trailing '/' (except for the root); empty on failure.
std::string CurrentFolderPath();
// The machine's physical memory in bytes; 0 when the system does not tell.
uint64_t PhysicalMemoryBytes();
// One image being read may take at most this fraction (1/N) of the physical memory: a few
// bytes of a file can declare more pixels than the machine holds, and the system grants any
// request and fails only when the pages are touched.
constexpr uint64_t kImageMemoryShareDivisor = 4;
