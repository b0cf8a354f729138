#pragma once

// Someone else who may write into an output folder, as in a shared folder: whenever a new name
// appears there, the racer puts a symbolic link to a file outside the folder, or a pipe, in its
// place, while the program that made the name goes on using it. It watches the folder through
// inotify (IN_CREATE: files, links, pipes and folders made new; not names renamed into the
// folder) and replaces a name in one step, by renaming a link or pipe of its own over it. It
// also records every name made in the folder, so that a test sees which files a save made.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

class NameRacer {
public:
    enum class Plant {
        Nothing,     // only records the names made
        LinkOutside, // a symbolic link to the victim, a file outside the folder
        Fifo,        // a pipe without writer
    };

    // Watches from the moment it is made; names in spared are recorded but left alone.
    NameRacer(std::string folder, Plant plant, std::string victim,
              std::set<std::string> spared = {})
        : folder_(std::move(folder)), plant_(plant), victim_(std::move(victim)),
          spared_(std::move(spared)) {
        watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch_ < 0 || ::inotify_add_watch(watch_, folder_.c_str(), IN_CREATE) < 0) {
            ADD_FAILURE() << "cannot watch " << folder_ << ": errno " << errno;
            return;
        }
        thread_ = std::thread([this] { Run(); });
    }
    ~NameRacer() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (watch_ >= 0)
            ::close(watch_);
    }
    NameRacer(const NameRacer&) = delete;
    NameRacer& operator=(const NameRacer&) = delete;

    // Every name made in the folder so far, the racer's own aside, in the order seen.
    std::vector<std::string> Made() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return made_;
    }
    // The names the racer put its link or pipe at so far.
    std::vector<std::string> Replaced() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return replaced_;
    }
    // Waits until a name was replaced, at most the bound; whether one was.
    bool WaitForReplacement(std::chrono::milliseconds bound) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, bound, [this] { return !replaced_.empty(); });
    }

private:
    static constexpr const char* kOwnPrefix = ".racer";
    static constexpr int kPollMilliseconds = 10;

    void Run() {
        alignas(inotify_event) char buffer[16384];
        while (!stop_) {
            pollfd wanted{watch_, POLLIN, 0};
            if (::poll(&wanted, 1, kPollMilliseconds) <= 0)
                continue;
            const ssize_t got = ::read(watch_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                const std::string name = event->len > 0 ? event->name : "";
                if (name.empty() || name.rfind(kOwnPrefix, 0) == 0)
                    continue;
                Take(name);
            }
        }
    }

    void Take(const std::string& name) {
        bool replaced = false;
        if (plant_ != Plant::Nothing && spared_.count(name) == 0) {
            const std::string own = folder_ + "/" + kOwnPrefix + std::to_string(count_++);
            const bool planted = plant_ == Plant::Fifo
                                     ? ::mkfifo(own.c_str(), 0666) == 0
                                     : ::symlink(victim_.c_str(), own.c_str()) == 0;
            replaced = planted && ::rename(own.c_str(), (folder_ + "/" + name).c_str()) == 0;
            if (planted && !replaced)
                ::unlink(own.c_str());
        }
        std::lock_guard<std::mutex> lock(mutex_);
        made_.push_back(name);
        if (replaced)
            replaced_.push_back(name);
        changed_.notify_all();
    }

    std::string folder_;
    Plant plant_;
    std::string victim_;
    std::set<std::string> spared_;
    int watch_ = -1;
    int count_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> made_;
    std::vector<std::string> replaced_;
};
