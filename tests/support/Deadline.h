#pragma once

// A bound on a step that must end: when the step has not ended by then, the test program says
// so and ends, so that a hang is a failure of its own rather than a run held until the harness
// gives up.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Deadline {
public:
    Deadline(std::chrono::seconds bound, std::string step) : step_(std::move(step)) {
        thread_ = std::thread([this, bound] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!ended_.wait_for(lock, bound, [this] { return done_; })) {
                std::fprintf(stderr, "%s did not end within %lld s\n", step_.c_str(),
                             static_cast<long long>(bound.count()));
                std::_Exit(EXIT_FAILURE);
            }
        });
    }
    ~Deadline() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::string step_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};
