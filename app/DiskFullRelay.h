#pragma once

// How a save worker that met a full disk asks the user whether to retry: the question is
// queued to the GUI thread, which alone may show a window, and the worker waits for the
// answer. The GUI thread refuses the channel before it joins the worker, which answers a
// waiting question No and every later one at once, so a join never waits on a question.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <wx/string.h>

class DiskFullRelay : public std::enable_shared_from_this<DiskFullRelay> {
public:
    static std::shared_ptr<DiskFullRelay> Create();

    // Worker: makes this the channel of the calling thread, or none with null.
    static void BindToCurrentThread(const std::shared_ptr<DiskFullRelay>& relay);
    // The channel of the calling thread; null on a thread that has none.
    static std::shared_ptr<DiskFullRelay> ForCurrentThread();

    // Worker: queues the question to the GUI thread and waits; true when the user chose to
    // retry. No without asking once refused.
    bool Ask(const wxString& message);
    // GUI thread: answers a waiting question No, and every later one.
    void Refuse();
    bool IsRefused() const;

private:
    DiskFullRelay() = default;
    // GUI thread: shows the queued question unless it was answered meanwhile.
    void ShowQueued(const wxString& message, unsigned question);

    mutable std::mutex mutex_;
    std::condition_variable answered_;
    bool refused_ = false;
    // The question the worker waits for, counted from 1; 0 while none waits.
    unsigned waiting_ = 0;
    unsigned asked_ = 0;
    bool answer_ = false;
};

// The box that asks whether to retry after a failed write; true for Yes. GUI thread only.
bool ShowDiskFullBox(const wxString& message);
