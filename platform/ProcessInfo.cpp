/*
 * Reports facts about the running process and machine: the program's path, the temporary and
 * current folders, and the physical memory. It also keeps a process-wide override of the memory
 * that image-size checks count against. ReadGrowing serves the two path queries that fill a
 * caller's buffer. FitsInImageMemoryShare combines the override, or else the physical memory, with
 * the quarter share.
 */
#include "platform/ProcessInfo.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Zero means no override. Relaxed order is enough because only this value is read, with no other
// data tied to it.
std::atomic<uint64_t> imageMemoryBytes{0};

// Calls a function that fills a buffer of a given size, growing the buffer until the result fits.
template <class Fill> std::string ReadGrowing(Fill fill) {
    // Tries 256, 512, … up to 1 MiB bytes. A result that fills the whole buffer may be cut short,
    // so only a shorter one is taken.
    for (size_t size = 256; size <= 1 << 20; size *= 2) {
        std::vector<char> buffer(size);
        const ssize_t length = fill(buffer.data(), size);
        if (length < 0) {
            return std::string();
        }
        if (static_cast<size_t>(length) < size) {
            return std::string(buffer.data(), static_cast<size_t>(length));
        }
    }
    return std::string();
}

} // namespace

std::string ExecutablePath() {
    return ReadGrowing(
        [](char* buffer, size_t size) { return readlink("/proc/self/exe", buffer, size); });
}

std::string TempFolderPath() {
    const char* fromEnvironment = std::getenv("TMPDIR");
    struct stat status {};
    if (fromEnvironment != nullptr && fromEnvironment[0] == '/' &&
        stat(fromEnvironment, &status) == 0 && S_ISDIR(status.st_mode)) {
        std::string folder(fromEnvironment);
        if (folder.back() != '/') {
            folder.push_back('/');
        }
        return folder;
    }
    return "/tmp/";
}

std::string CurrentFolderPath() {
    return ReadGrowing([](char* buffer, size_t size) -> ssize_t {
        // getcwd returns no length, so it is measured up to the terminating null.
        if (getcwd(buffer, size) != nullptr) {
            return static_cast<ssize_t>(std::string(buffer).size());
        }
        // ERANGE: the buffer was too small; report it full so that a larger one is tried.
        return errno == ERANGE ? static_cast<ssize_t>(size) : -1;
    });
}

uint64_t PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageBytes = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 when the value is unknown.
    if (pages <= 0 || pageBytes <= 0) {
        return 0;
    }
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageBytes);
}

uint64_t ImageMemoryBytes() {
    const uint64_t given = imageMemoryBytes.load(std::memory_order_relaxed);
    return given != 0 ? given : PhysicalMemoryBytes();
}

void SetImageMemoryBytes(uint64_t bytes) {
    imageMemoryBytes.store(bytes, std::memory_order_relaxed);
}

bool FitsInMachineMemory(uint64_t imageBytes, uint64_t machineBytes) {
    // With 16 GiB, the share is 4 GiB, so a 5 GiB image fails. The division rounds down.
    return machineBytes == 0 || imageBytes <= machineBytes / kImageMemoryShareDivisor;
}

bool FitsInImageMemoryShare(uint64_t imageBytes) {
    return FitsInMachineMemory(imageBytes, ImageMemoryBytes());
}
