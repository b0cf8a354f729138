/*
 * A save worker's question goes from Ask to a ShowQueued call queued on the GUI thread, and the
 * answer comes back through answered_, all under mutex_. Each question gets a number, and a queued
 * call or an answer for a number no longer in waiting_ is dropped. Refuse ends every wait at once.
 */
#include "app/DiskFullRelay.h"

#include "framework/MessageBoxes.h"
#include "framework/TranslatedMessageDialog.h"

#include <wx/app.h>

namespace {
// One channel per thread, so each worker finds its own relay without having it passed down.
thread_local std::shared_ptr<DiskFullRelay> t_threadRelay;
} // namespace

std::shared_ptr<DiskFullRelay> DiskFullRelay::Create() {
    // The constructor is private, and std::make_shared cannot reach it.
    return std::shared_ptr<DiskFullRelay>(new DiskFullRelay);
}

void DiskFullRelay::BindToCurrentThread(const std::shared_ptr<DiskFullRelay>& relay) {
    t_threadRelay = relay;
}

std::shared_ptr<DiskFullRelay> DiskFullRelay::ForCurrentThread() {
    return t_threadRelay;
}

bool DiskFullRelay::Ask(const wxString& message) {
    unsigned question = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (refused_ || wxTheApp == nullptr)
            return false;
        // Each question gets a fresh number, so a stale queued call for an earlier question finds
        // waiting_ changed and shows nothing.
        question = ++asked_;
        waiting_ = question;
        answer_ = false;
    }
    // The queued call holds the channel, which may outlive the job that made it.
    std::shared_ptr<DiskFullRelay> self = shared_from_this();
    wxTheApp->CallAfter([self, message, question] { self->ShowQueued(message, question); });
    std::unique_lock<std::mutex> lock(mutex_);
    // Wakes when ShowQueued clears waiting_ or Refuse runs.
    answered_.wait(lock, [this, question] { return refused_ || waiting_ != question; });
    return !refused_ && answer_;
}

void DiskFullRelay::Refuse() {
    std::lock_guard<std::mutex> lock(mutex_);
    refused_ = true;
    waiting_ = 0;
    answer_ = false;
    answered_.notify_all();
}

bool DiskFullRelay::IsRefused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return refused_;
}

void DiskFullRelay::ShowQueued(const wxString& message, unsigned question) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (refused_ || waiting_ != question)
            return;
    }
    // The box is shown without the lock, so Refuse can run while it is open.
    const bool retry = ShowDiskFullBox(message);
    std::lock_guard<std::mutex> lock(mutex_);
    // An abort while the box was open has answered already.
    if (waiting_ != question)
        return;
    waiting_ = 0;
    answer_ = retry;
    answered_.notify_all();
}

bool ShowDiskFullBox(const wxString& message) {
    return ShowTranslatedMessage(message, ApplicationName(), wxYES_NO | wxICON_ERROR, nullptr) ==
           wxYES;
}
