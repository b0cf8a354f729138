#include "framework/LogCapture.h"

#include <wx/thread.h>

int LogCapture::guiThreadCaptures_ = 0;

LogCapture::LogCapture() : mainThread_(wxThread::IsMain()) {
    if (mainThread_) {
        ++guiThreadCaptures_;
        // Nor may the records that workers queued land here while an event loop runs.
        wxLog::Suspend();
        previous_ = wxLog::SetActiveTarget(this);
    } else {
        // A worker's records go to its own target when it has one, else into the toolkit's
        // queue for the GUI thread: the capture must be the worker's own target.
        previous_ = wxLog::SetThreadActiveTarget(this);
    }
    wasEnabled_ = wxLog::EnableLogging(true);
}

LogCapture::~LogCapture() {
    wxLog::EnableLogging(wasEnabled_);
    if (mainThread_) {
        wxLog::SetActiveTarget(previous_);
        wxLog::Resume();
        --guiThreadCaptures_;
    } else {
        wxLog::SetThreadActiveTarget(previous_);
    }
    if (passOn_ && wasEnabled_) {
        for (const Record& record : records_)
            wxLog::OnLog(record.level, record.message, record.info);
    }
}

wxString LogCapture::GetText() const {
    wxString text;
    for (const Record& record : records_) {
        if (record.level > wxLOG_Warning)
            continue;
        if (!text.empty())
            text += "\n";
        text += record.message;
    }
    return text;
}

void LogCapture::DoLogRecord(wxLogLevel level, const wxString& message,
                             const wxLogRecordInfo& info) {
    records_.push_back({level, message, info});
}

bool AttemptGivingReason(const std::function<bool()>& attempt, wxString& reason) {
    LogCapture capture;
    const bool done = attempt();
    if (done)
        capture.PassOnAtEnd();
    else
        reason = capture.GetText();
    return done;
}
