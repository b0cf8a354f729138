#pragma once

// A virtual display of the test's own, with a window manager on it when asked, made the display
// the toolkit opens (DISPLAY) while the object lives. The display all tests share has no window
// manager, and none may be started there: it would move the windows of every other test. The
// toolkit keeps the first display it opened for the life of the process, so a test on a display
// of its own runs in a process of its own, as CTest runs every test.

#include "support/ScopedEnvironment.h"

#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

class PrivateDisplay {
public:
    explicit PrivateDisplay(bool windowManager) {
        StartServer();
        if (!name_.empty() && windowManager) {
            manager_ = Spawn({"openbox", "--sm-disable"});
            // The toolkit asks once what the window manager can do, and does not ask again for
            // a while: it must find the manager there from the start.
            if (manager_ > 0 && !AwaitWindowManager())
                Stop(std::exchange(manager_, 0));
        }
    }
    ~PrivateDisplay() {
        Stop(manager_);
        display_.reset();
        Stop(server_);
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Empty when the server did not start.
    const std::string& Name() const { return name_; }
    // Whether the window manager was started; it takes the screen a moment later.
    bool HasWindowManager() const { return manager_ > 0; }
    // Holds the window manager still, as a loaded machine keeps it from its turn, and lets it go
    // on: what the program asks of it meanwhile waits, and is done once it goes on.
    void PauseWindowManager() const {
        if (manager_ > 0)
            ::kill(manager_, SIGSTOP);
    }
    void ResumeWindowManager() const {
        if (manager_ > 0)
            ::kill(manager_, SIGCONT);
    }

private:
    static constexpr int kStartTimeoutMs = 20000;
    static constexpr int kPollMs = 10;

    // Until the manager names itself on the screen's root window, as managers do once they
    // manage it. Xlib is reached through the toolkit, which loads it.
    bool AwaitWindowManager() const {
        using OpenDisplay = void* (*)(const char* name);
        using CloseDisplay = int (*)(void* display);
        using InternAtom = unsigned long (*)(void* display, const char* name, int onlyIfExists);
        using DefaultRoot = unsigned long (*)(void* display);
        using GetProperty = int (*)(
            void* display, unsigned long window, unsigned long property, long offset, long length,
            int remove, unsigned long type, unsigned long* actualType, int* actualFormat,
            unsigned long* items, unsigned long* bytesAfter, unsigned char** data);
        using Free = int (*)(void* data);
        const auto open = reinterpret_cast<OpenDisplay>(::dlsym(RTLD_DEFAULT, "XOpenDisplay"));
        const auto close = reinterpret_cast<CloseDisplay>(::dlsym(RTLD_DEFAULT, "XCloseDisplay"));
        const auto intern = reinterpret_cast<InternAtom>(::dlsym(RTLD_DEFAULT, "XInternAtom"));
        const auto root =
            reinterpret_cast<DefaultRoot>(::dlsym(RTLD_DEFAULT, "XDefaultRootWindow"));
        const auto get = reinterpret_cast<GetProperty>(::dlsym(RTLD_DEFAULT, "XGetWindowProperty"));
        const auto free = reinterpret_cast<Free>(::dlsym(RTLD_DEFAULT, "XFree"));
        if (!open || !close || !intern || !root || !get || !free)
            return false;
        void* display = open(name_.c_str());
        if (display == nullptr)
            return false;
        const unsigned long check = intern(display, "_NET_SUPPORTING_WM_CHECK", 0);
        constexpr unsigned long kAnyPropertyType = 0;
        bool found = false;
        for (int waited = 0; !found && waited < kStartTimeoutMs; waited += kPollMs) {
            unsigned long type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            get(display, root(display), check, 0, 1, 0, kAnyPropertyType, &type, &format, &items,
                &after, &data);
            found = items > 0;
            if (data != nullptr)
                free(data);
            if (!found)
                ::usleep(kPollMs * 1000);
        }
        close(display);
        return found;
    }

    static pid_t Spawn(std::vector<std::string> argv) {
        std::vector<char*> arguments;
        for (std::string& argument : argv)
            arguments.push_back(argument.data());
        arguments.push_back(nullptr);
        pid_t child = 0;
        return posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments.data(), environ) == 0
                   ? child
                   : 0;
    }
    static void Stop(pid_t child) {
        if (child <= 0)
            return;
        ::kill(child, SIGTERM);
        // A paused child takes the signal only once it runs again.
        ::kill(child, SIGCONT);
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }

    // The server picks a free display number and writes it to the pipe once it takes clients.
    void StartServer() {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        server_ = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                         "1280x1024x24", "-nolisten", "tcp"});
        ::close(ready[1]);
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        char c = 0;
        while (server_ > 0 && ::poll(&wait, 1, kStartTimeoutMs) > 0 &&
               ::read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(ready[0]);
        if (number.empty())
            return;
        name_ = ":" + number;
        display_.emplace("DISPLAY", name_.c_str());
    }

    pid_t server_ = 0;
    pid_t manager_ = 0;
    std::string name_;
    std::optional<ScopedEnvironmentVariable> display_;
};
