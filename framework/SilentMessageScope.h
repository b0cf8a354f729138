#pragma once

// Keeps the toolkit quiet for a while: logging is off, and the message output,
// where the command-line parser writes its errors even with logging off, keeps
// what it is given to itself. The previous output comes back at the end of the scope.

#include <wx/log.h>
#include <wx/msgout.h>

class SilentMessageScope {
public:
    SilentMessageScope();
    ~SilentMessageScope();
    SilentMessageScope(const SilentMessageScope&) = delete;
    SilentMessageScope& operator=(const SilentMessageScope&) = delete;

    // What was written to the message output inside the scope so far.
    const wxString& GetKeptText() const { return keeping_.text; }

private:
    class KeepingOutput : public wxMessageOutput {
    public:
        wxString text;

    protected:
        void Output(const wxString& written) override { text += written; }
    };

    wxLogNull noLog_;
    KeepingOutput keeping_;
    wxMessageOutput* previous_;
};
