#include "platform/PlatformThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <unistd.h>

// What the thread and its owner both see; shared so that neither outlives it.
struct PlatformThread::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    pid_t threadId = 0;
    bool ended = false;
};

struct PlatformThread::Handle {
    std::thread thread;
};

namespace {

bool ApplyNiceValue(pid_t threadId, int niceValue) {
    // On Linux the nice value belongs to each thread, addressed by its thread id.
    return setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), niceValue) == 0;
}

} // namespace

PlatformThread::PlatformThread() = default;

PlatformThread::~PlatformThread() {
    if (handle_ && handle_->thread.joinable()) {
        handle_->thread.join();
    }
}

bool PlatformThread::Start(std::function<void()> work, int niceValue) {
    if (handle_) {
        return false;
    }
    auto shared = std::make_shared<Shared>();
    auto handle = std::make_unique<Handle>();
    try {
        handle->thread = std::thread([shared, niceValue, work = std::move(work)] {
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                shared->threadId = gettid();
                ApplyNiceValue(shared->threadId, niceValue);
            }
            shared->changed.notify_all();
            work();
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                shared->ended = true;
            }
            shared->changed.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    // The id is known before Start returns, so a priority change right after it reaches the
    // thread.
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->changed.wait(lock, [&shared] { return shared->threadId != 0; });
    lock.unlock();
    shared_ = std::move(shared);
    handle_ = std::move(handle);
    return true;
}

bool PlatformThread::IsStarted() const {
    return handle_ != nullptr;
}

bool PlatformThread::HasEnded() const {
    if (!shared_) {
        return false;
    }
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->ended;
}

bool PlatformThread::WaitForEnd(uint32_t timeoutMilliseconds) {
    if (!shared_) {
        return true;
    }
    std::unique_lock<std::mutex> lock(shared_->mutex);
    const auto ended = [this] { return shared_->ended; };
    if (timeoutMilliseconds == 0) {
        shared_->changed.wait(lock, ended);
        return true;
    }
    return shared_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), ended);
}

bool PlatformThread::SetNiceValue(int niceValue) {
    if (!shared_) {
        return false;
    }
    // Under the lock the thread cannot end, so its id cannot have been handed to another thread.
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return !shared_->ended && ApplyNiceValue(shared_->threadId, niceValue);
}
