#pragma once

#include <wx/log.h>

// The tool's log: errors and warnings go to stderr, everything else (the information of test
// mode) to stdout, each as its bare text.
class ConsoleLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override;
};
