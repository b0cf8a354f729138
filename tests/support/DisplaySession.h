#pragma once

#include <wx/app.h>
#include <wx/init.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The font library fills a cache for the life of the process, also from the toolkit's own
// threads, and never frees it. Weak, so that every test file may include this.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

// Starts the toolkit with a display for one test, with a plain application object or the
// given one and the given arguments after the program's name; the toolkit deletes the
// application object on clean-up. The application's OnInit is not called. The leak checker
// watches the whole session (see LoadTimeAllocations.cpp for what it does not).
class DisplaySession {
public:
    explicit DisplaySession(const char* programName, wxApp* app = nullptr,
                            std::vector<std::string> arguments = {}) {
        // The toolkit's accessibility bridge, which no test uses, keeps what it reads on
        // starting for the life of the process.
        setenv("NO_AT_BRIDGE", "1", 1);
        wxApp::SetInstance(app != nullptr ? app : new wxApp);
        arguments.insert(arguments.begin(), programName);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(arguments.size());
        started_ = wxEntryStart(argc, argv.data());
        if (!started_)
            ReportStartFailure(programName);
    }
    ~DisplaySession() {
        if (started_)
            wxEntryCleanup();
    }
    DisplaySession(const DisplaySession&) = delete;
    DisplaySession& operator=(const DisplaySession&) = delete;

    bool Started() const { return started_; }

private:
    // Says on stderr what is known of a failed start: GTK gives no reason when it cannot open
    // the display. A connection of our own shows whether the display answers at all; libxcb
    // itself prints the reason of a server that refuses it.
    static void ReportStartFailure(const char* programName) {
        const char* display = std::getenv("DISPLAY");
        const char* authority = std::getenv("XAUTHORITY");
        std::fprintf(stderr, "%s: the toolkit did not start on DISPLAY=%s (XAUTHORITY=%s)\n",
                     programName, display != nullptr ? display : "(unset)",
                     authority != nullptr ? authority : "(unset)");
        using Connect = void* (*)(const char* name, int* screen);
        using HasError = int (*)(void* connection);
        using Disconnect = void (*)(void* connection);
        const auto connect = reinterpret_cast<Connect>(::dlsym(RTLD_DEFAULT, "xcb_connect"));
        const auto hasError =
            reinterpret_cast<HasError>(::dlsym(RTLD_DEFAULT, "xcb_connection_has_error"));
        const auto disconnect =
            reinterpret_cast<Disconnect>(::dlsym(RTLD_DEFAULT, "xcb_disconnect"));
        if (connect == nullptr || hasError == nullptr || disconnect == nullptr)
            return;
        errno = 0;
        void* connection = connect(nullptr, nullptr);
        const int connectErrno = errno;
        const int error = hasError(connection);
        disconnect(connection);
        std::fprintf(stderr,
                     "%s: a new connection to the display %s (xcb error %d; errno %d, %s)\n",
                     programName, error == 0 ? "works" : "fails", error, connectErrno,
                     std::strerror(connectErrno));
    }

    bool started_ = false;
};
