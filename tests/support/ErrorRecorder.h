#pragma once

// Collects the messages logged as errors, and apart those logged as warnings, while it exists,
// with logging switched on.

#include <vector>
#include <wx/log.h>

class ErrorRecorder : public wxLog {
public:
    ErrorRecorder()
        : previous_(wxLog::SetActiveTarget(this)), enabled_(wxLog::EnableLogging(true)) {}
    ~ErrorRecorder() override {
        wxLog::EnableLogging(enabled_);
        wxLog::SetActiveTarget(previous_);
    }
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;

    std::vector<wxString> errors;
    std::vector<wxString> warnings;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
        if (level == wxLOG_Error)
            errors.push_back(message);
        else if (level == wxLOG_Warning)
            warnings.push_back(message);
    }

private:
    wxLog* previous_;
    bool enabled_;
};
