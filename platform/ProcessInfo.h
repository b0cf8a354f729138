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
// One image being read or written may take at most this fraction (1/N) of the memory: a few
// bytes of a file can declare more pixels than the machine holds, and the system grants any
// request and fails only when the pages are touched.
constexpr uint64_t kImageMemoryShareDivisor = 4;
// The memory the image share is taken of: the physical memory, unless this process was given
// less to count with.
uint64_t ImageMemoryBytes();
// Makes the process count with that much memory for its images (a fuzz target, whose
// allocation limit is far below the machine's memory); 0 returns to the physical memory.
void SetImageMemoryBytes(uint64_t bytes);
// Whether an image, or a row of one, of that many bytes fits in the share of that much memory;
// a machine that does not tell its memory holds anything.
bool FitsInMachineMemory(uint64_t imageBytes, uint64_t machineBytes);
// The same for the memory of ImageMemoryBytes.
bool FitsInImageMemoryShare(uint64_t imageBytes);
