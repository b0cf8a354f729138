// The batch open at the last exit, reopened at start by a load long enough to show its progress
// window: start-up runs before the program's main loop, so the window comes up with no event
// loop running, and the start then goes on in the program's own main loop, as the program runs
// it, until the user closes the window.

#include "AppWindowTest.h"

#include "app/BatchDoc.h"
#include "app/BatchListCtrl.h"
#include "app/RecentBatches.h"
#include "app/amBatchView.h"
#include "document/LoadProgress.h"

#include <memory>
#include <string>
#include <wx/evtloop.h>
#include <wx/progdlg.h>
#include <wx/timer.h>

namespace {

constexpr int kItemCount = 4;

// The progress window on the screen; null without one.
wxGenericProgressDialog* ShownProgressWindow() {
    for (wxWindow* window : wxTopLevelWindows) {
        auto* progress = dynamic_cast<wxGenericProgressDialog*>(window);
        if (progress != nullptr && progress->IsShown())
            return progress;
    }
    return nullptr;
}

// What the user saw of the progress window at each of its updates.
struct SeenProgress {
    int windowsMade = 0;
    int updatesShown = 0; // updates with the window on the screen
    wxString title;
    wxString message;
};

// The toolkit's own progress window, over a clock that moves a second at every look: the load
// shows its window at once and updates it at every item, however fast the machine reads it.
class SlowClockProgress : public LoadProgressToolkit {
public:
    explicit SlowClockProgress(SeenProgress& seen) : seen_(seen) {}
    bool IsGuiThread() const override { return ToolkitLoadProgress().IsGuiThread(); }
    int64_t NowMilliseconds() const override { return now_ += 1000; }
    std::unique_ptr<LoadProgressDisplay> CreateDisplay(const wxString& title,
                                                       const wxString& message, int maximum,
                                                       bool canAbort) override {
        ++seen_.windowsMade;
        return std::make_unique<SeenDisplay>(
            ToolkitLoadProgress().CreateDisplay(title, message, maximum, canAbort), seen_);
    }

private:
    class SeenDisplay : public LoadProgressDisplay {
    public:
        SeenDisplay(std::unique_ptr<LoadProgressDisplay> shown, SeenProgress& seen)
            : shown_(std::move(shown)), seen_(seen) {}
        bool Update(int value) override {
            const bool goOn = shown_->Update(value);
            if (const wxGenericProgressDialog* window = ShownProgressWindow()) {
                ++seen_.updatesShown;
                seen_.title = window->GetTitle();
                seen_.message = window->GetMessage();
            }
            return goOn;
        }

    private:
        std::unique_ptr<LoadProgressDisplay> shown_;
        SeenProgress& seen_;
    };

    mutable int64_t now_ = 0;
    SeenProgress& seen_;
};

// The main window as the user found it once start-up had ended.
struct SeenAtStart {
    bool ended = false;
    bool shown = false;
    bool enabled = false;
    bool progressWindowShown = true;
    wxString title;
    int batchItems = 0;
    int listRows = 0;
};

} // namespace

// With the update question due (true) or answered just now.
class ReopenedBatchAtStartTest : public AppWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    // The batch file of the last run, of kItemCount images, listed first in Recent Batches and
    // open at its end.
    wxString LeaveBatchOpen() {
        const std::string image = CopySample("hopper.png", "item.png");
        std::string text = "Version=1.1\nPathFormat=unix\n";
        for (int index = 0; index < kItemCount; ++index)
            text += "[Items/Item" + std::to_string(index) + "]\nCmd=-i " + image + "\n";
        const std::string path = files / "holiday.amb";
        WriteWholeFile(path, text);
        app->AddRecentBatch(path);
        WriteAppSettingBool(AppSetting::BatchWasOpen, true);
        return path;
    }

    // Start-up, then the program's main loop until the user closes the main window once
    // start-up has ended; notes what the window showed then.
    void StartAndCloseInMainLoop(SeenAtStart& seen) {
        constexpr int kTickMs = 10;
        constexpr int kMostTicks = 12000;
        int ticks = 0;
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!app->IsStarting() && !seen.ended) {
                NoteStart(seen);
                Frame().Close();
            } else if (++ticks > kMostTicks) {
                ADD_FAILURE() << "the program did not end";
                app->ExitMainLoop();
            }
        });
        ASSERT_EQ(wxEventLoopBase::GetActive(), nullptr) << "start-up runs before any loop";
        ASSERT_TRUE(app->OnInit());
        watch.Start(kTickMs);
        app->OnRun();
        watch.Stop();
    }

    void NoteStart(SeenAtStart& seen) {
        seen.ended = true;
        seen.shown = Frame().IsShown();
        seen.enabled = Frame().IsEnabled();
        seen.progressWindowShown = ShownProgressWindow() != nullptr;
        seen.title = Frame().GetTitle();
        if (const BatchDoc* batch = app->GetCurrentBatch(); batch != nullptr && app->IsBatchMode())
            seen.batchItems = batch->GetItemCount();
        seen.listRows = Frame().GetBatchView()->GetList()->GetItemCount();
    }
};

// Found by a run of the largest batch in the window: the progress window of the reopened batch
// went only in the main loop, where the toolkit asserted on its loop, and the toolkit was left
// with that window's loop as the active one once the main loop ended.
TEST_P(ReopenedBatchAtStartTest, ItsProgressWindowComesAndGoesWithoutToolkitAssertion) {
    const bool questionDue = GetParam();
    CreateApp({}, questionDue);
    const wxString path = LeaveBatchOpen();
    SeenProgress progress;
    SlowClockProgress slowClock(progress);
    LoadProgressToolkit* previous = SetLoadProgressToolkit(&slowClock);
    SeenAtStart seen;
    SeenMessageBox question;
    if (questionDue) {
        wxTEST_DIALOG(StartAndCloseInMainLoop(seen), ExpectMessageBox(wxID_NO, question));
    } else {
        StartAndCloseInMainLoop(seen);
    }
    SetLoadProgressToolkit(previous);

    // One window for the load, on the screen at each of its updates.
    EXPECT_EQ(progress.windowsMade, 1);
    EXPECT_EQ(progress.updatesShown, kItemCount);
    EXPECT_EQ(progress.title, "Progress");
    EXPECT_EQ(progress.message, "Opening batch...");
    // The main window with the whole batch, ready for the user, the progress window gone.
    ASSERT_TRUE(seen.ended);
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.enabled);
    EXPECT_FALSE(seen.progressWindowShown);
    EXPECT_EQ(seen.title, "holiday.amb - Tarnwick Ampliform Pro 2.3.4");
    EXPECT_EQ(seen.batchItems, kItemCount);
    EXPECT_EQ(seen.listRows, kItemCount);
    EXPECT_EQ(question.message,
              questionDue ? "Do you want to check if there's a newer version available?" : "");
    // The main loop ended as it began, with no loop active.
    EXPECT_EQ(wxEventLoopBase::GetActive(), nullptr);
    EXPECT_EQ(app->GetMainFrame(), nullptr);
    EXPECT_EQ(app->GetRecentBatches().GetFile(0), path);
}

INSTANTIATE_TEST_SUITE_P(WithTheUpdateQuestionDueAndWithout, ReopenedBatchAtStartTest,
                         ::testing::Bool());
