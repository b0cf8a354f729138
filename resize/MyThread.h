#pragma once

#include <wx/thread.h>

class ResizeBase;

// The joinable worker thread of a threaded resize job.
class MyThread : public wxThread {
public:
    explicit MyThread(ResizeBase& job) : wxThread(wxTHREAD_JOINABLE), job_(job) {}

protected:
    void OnExit() override {}
    ExitCode Entry() override;

private:
    ResizeBase& job_;
};
