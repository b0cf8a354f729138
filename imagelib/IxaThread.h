#pragma once

#include <cstdint>
#include <memory>

class PlatformThread;

// Scheduling priorities of an IxaThread.
enum ThreadPriority {
    ThreadPriorityIdle = 0,
    ThreadPriorityLowest = 1,
    ThreadPriorityBelowNormal = 2,
    ThreadPriorityNormal = 3,
    ThreadPriorityAboveNormal = 4,
    ThreadPriorityHighest = 5,
};

// Base of a thread whose work is Run. A subclass must let Run end (and Wait for it) before its
// own members are destroyed; the base destructor only waits for a thread that still runs.
class IxaThread {
public:
    IxaThread();
    // Waits for a running thread to end, logging when that takes long; never cuts it off.
    virtual ~IxaThread();
    IxaThread(const IxaThread&) = delete;
    IxaThread& operator=(const IxaThread&) = delete;

    // Starts Run on a new thread at the given ThreadPriority; false when the thread could not be
    // made or the previous one still runs.
    bool Start(int priority = ThreadPriorityNormal);
    // Changes the priority of the running thread; values outside ThreadPriority change nothing.
    void SetPriority(int priority);
    // True once the thread has ended (at once when none was started); false when
    // timeoutMilliseconds (0: no limit) passed first.
    bool Wait(uint32_t timeoutMilliseconds);

protected:
    virtual void Run() = 0;

private:
    std::unique_ptr<PlatformThread> thread_;
};
