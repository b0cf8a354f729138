#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// A joinable thread whose end can be awaited with a timeout and whose scheduling priority (nice
// value) can be changed while it runs.
class PlatformThread {
public:
    PlatformThread();
    // Waits for the work to end: a running thread is never cut off.
    ~PlatformThread();
    PlatformThread(const PlatformThread&) = delete;
    PlatformThread& operator=(const PlatformThread&) = delete;

    // Runs work on a new thread at the given nice value; false when no thread could be made.
    bool Start(std::function<void()> work, int niceValue);
    bool IsStarted() const;
    bool HasEnded() const;
    // True once the work has ended; false when timeoutMilliseconds (0: no limit) passed first.
    bool WaitForEnd(uint32_t timeoutMilliseconds);
    // False when the system refuses (raising a priority needs privileges) or the work has ended.
    bool SetNiceValue(int niceValue);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    struct Handle;
    std::unique_ptr<Handle> handle_;
};
