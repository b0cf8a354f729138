#pragma once

// Holds back what the current thread logs while it exists, with logging switched on, so that
// the caller can show it as part of its own message or drop it. The thread's previous target
// and logging state come back at the end of the scope.

#include <functional>
#include <vector>
#include <wx/log.h>

class LogCapture : public wxLog {
public:
    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The errors and warnings held back, in order, one a line; empty when there were none.
    wxString GetText() const;
    // Logs the records held back once the scope ends, as if the capture had not been there.
    void PassOnAtEnd() { passOn_ = true; }

    // Whether a capture runs on the GUI thread. The toolkit flushes the target it replaces,
    // and a target that shows its messages on a flush must then keep them for later, so that
    // messages collected for one box are not shown early, one at a time.
    static bool IsHoldingGuiThread() { return guiThreadCaptures_ > 0; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message,
                     const wxLogRecordInfo& info) override;

private:
    static int guiThreadCaptures_;

    struct Record {
        wxLogLevel level;
        wxString message;
        wxLogRecordInfo info;
    };

    bool mainThread_;
    wxLog* previous_ = nullptr;
    bool wasEnabled_ = true;
    bool passOn_ = false;
    std::vector<Record> records_;
};

// Runs the attempt with what it logs held back: when it fails, that is the reason it gives
// (empty when it logged nothing); when it succeeds, the messages are logged after all.
bool AttemptGivingReason(const std::function<bool()>& attempt, wxString& reason);
