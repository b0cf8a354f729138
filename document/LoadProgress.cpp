#include "document/LoadProgress.h"

#include "framework/DialogLayout.h"
#include "framework/Translations.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/progdlg.h>
#include <wx/thread.h>

#include <chrono>

namespace {

constexpr int kProgressMaximum = 32000;
constexpr int64_t kDelayMilliseconds = 1000;
constexpr int64_t kUpdateIntervalMilliseconds = 1000;

class ProgressDialogDisplay : public LoadProgressDisplay {
public:
    ProgressDialogDisplay(const wxString& title, const wxString& message, int maximum,
                          bool canAbort)
        : runsOwnEventLoop_(wxEventLoopBase::GetActive() == nullptr),
          dialog_(new wxProgressDialog(title, message, maximum, nullptr,
                                       wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_SMOOTH |
                                           (canAbort ? wxPD_CAN_ABORT : 0))) {
        TranslateStandardButtons(*dialog_);
    }
    ~ProgressDialogDisplay() override {
        // A dialog made before the main loop runs (a batch reopened at start) makes an event
        // loop of its own the active one while it lives. Left to the main loop's idle time, it
        // would go while the main loop is active: the toolkit then asserts, and makes the
        // dialog's loop the active one again once the main loop ends.
        if (runsOwnEventLoop_)
            delete dialog_;
        else
            dialog_->Destroy();
    }
    bool Update(int value) override { return dialog_->Update(value, wxEmptyString); }

private:
    const bool runsOwnEventLoop_;
    wxProgressDialog* dialog_; // a top-level window: deleted here or through the toolkit
};

class ToolkitProgress : public LoadProgressToolkit {
public:
    bool IsGuiThread() const override { return wxIsMainThread(); }
    int64_t NowMilliseconds() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // Only a GUI application has a display connection; the command-line tools and a program
    // started without a display load on without a window.
    std::unique_ptr<LoadProgressDisplay> CreateDisplay(const wxString& title,
                                                       const wxString& message, int maximum,
                                                       bool canAbort) override {
        if (wxApp::GetGUIInstance() == nullptr)
            return nullptr;
        return std::make_unique<ProgressDialogDisplay>(title, message, maximum, canAbort);
    }
};

// One load at a time; only the GUI thread touches this record once timing runs.
struct LoadProgressState {
    wxString message;
    bool canAbort = false;
    bool timing = false;
    int64_t startMilliseconds = 0;
    int64_t lastUpdateMilliseconds = 0;
    std::unique_ptr<LoadProgressDisplay> display;
};

LoadProgressState& State() {
    static LoadProgressState state;
    return state;
}

LoadProgressToolkit*& CurrentToolkit() {
    static LoadProgressToolkit* toolkit = &ToolkitLoadProgress();
    return toolkit;
}

} // namespace

LoadProgressToolkit& ToolkitLoadProgress() {
    static ToolkitProgress toolkit;
    return toolkit;
}

LoadProgressToolkit* SetLoadProgressToolkit(LoadProgressToolkit* toolkit) {
    LoadProgressToolkit* previous = CurrentToolkit();
    CurrentToolkit() = toolkit != nullptr ? toolkit : &ToolkitLoadProgress();
    return previous;
}

void BeginLoadProgress(const wxString& message, bool canAbort) {
    LoadProgressToolkit& toolkit = *CurrentToolkit();
    // A worker thread neither times nor closes the GUI thread's dialog.
    if (!toolkit.IsGuiThread())
        return;
    LoadProgressState& state = State();
    state.message = message;
    state.canAbort = canAbort;
    state.startMilliseconds = toolkit.NowMilliseconds();
    state.lastUpdateMilliseconds = state.startMilliseconds;
    state.timing = true;
    state.display.reset();
}

bool UpdateLoadProgress(double fraction) {
    LoadProgressToolkit& toolkit = *CurrentToolkit();
    if (!toolkit.IsGuiThread())
        return true;
    LoadProgressState& state = State();
    if (!state.timing)
        return true;
    const int64_t now = toolkit.NowMilliseconds();
    if (state.display == nullptr) {
        if (now - state.startMilliseconds < kDelayMilliseconds)
            return true;
        state.display = toolkit.CreateDisplay(translate("Progress"), state.message,
                                              kProgressMaximum, state.canAbort);
        if (state.display == nullptr)
            return true;
    }
    if (now - state.lastUpdateMilliseconds < kUpdateIntervalMilliseconds)
        return true;
    state.lastUpdateMilliseconds = now;
    const double clamped = fraction < 0.0 ? 0.0 : (fraction > 1.0 ? 1.0 : fraction);
    return state.display->Update(static_cast<int>(clamped * kProgressMaximum));
}

void EndLoadProgress() {
    if (!CurrentToolkit()->IsGuiThread())
        return;
    LoadProgressState& state = State();
    state.timing = false;
    state.display.reset();
}
