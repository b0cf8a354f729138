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
