#pragma once

#include <wx/app.h>
#include <wx/init.h>

#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Starts the toolkit with a display for one test; the toolkit deletes the application
// object on clean-up. The font and desktop-bus libraries under the toolkit keep caches for the
// life of the process, which the leak checker would report, so it looks away meanwhile.
class DisplaySession {
public:
    explicit DisplaySession(const char* programName) {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
        wxApp::SetInstance(new wxApp);
        std::string name = programName;
        int argc = 1;
        char* argv[] = {name.data(), nullptr};
        started_ = wxEntryStart(argc, argv);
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
