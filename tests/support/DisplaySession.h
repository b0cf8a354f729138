#pragma once

#include <wx/app.h>
#include <wx/init.h>

#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// The font library also fills its process-long cache from the toolkit's own threads, where
// the session's look-away does not reach. Weak, so that every test file may include this.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

// Starts the toolkit with a display for one test, with a plain application object or the
// given one and the given arguments after the program's name; the toolkit deletes the
// application object on clean-up. The application's OnInit is not called. The font and desktop-bus
// libraries under the toolkit keep caches for the life of the process, which the leak checker would
// report, so it looks away meanwhile.
class DisplaySession {
public:
    explicit DisplaySession(const char* programName, wxApp* app = nullptr,
                            std::vector<std::string> arguments = {}) {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
        wxApp::SetInstance(app != nullptr ? app : new wxApp);
        arguments.insert(arguments.begin(), programName);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(arguments.size());
        started_ = wxEntryStart(argc, argv.data());
    }
    ~DisplaySession() {
        if (started_)
            wxEntryCleanup();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    DisplaySession(const DisplaySession&) = delete;
    DisplaySession& operator=(const DisplaySession&) = delete;

    bool Started() const {
        return started_;
    }

private:
    bool started_ = false;
};
