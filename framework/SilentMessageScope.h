#pragma once

// Keeps the toolkit quiet for a while: logging is off, and the message output,
// where the command-line parser writes its errors even with logging off, drops
// everything. The previous output comes back at the end of the scope.

#include <wx/log.h>
#include <wx/msgout.h>

class SilentMessageScope {
public:
    SilentMessageScope();
    ~SilentMessageScope();
    SilentMessageScope(const SilentMessageScope&) = delete;
    SilentMessageScope& operator=(const SilentMessageScope&) = delete;

private:
    class DroppingOutput : public wxMessageOutput {
    protected:
        void Output(const wxString&) override {}
    };

    wxLogNull noLog_;
    DroppingOutput dropping_;
    wxMessageOutput* previous_;
};
