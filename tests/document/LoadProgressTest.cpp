/*
 * Tests the load progress functions against a fake toolkit. BeginLoadProgress starts timing a
 * load, UpdateLoadProgress reports a fraction and returns false once the user aborts, and
 * EndLoadProgress closes any window. The fake supplies the clock and the GUI-thread answer, and it
 * records each display created, each value sent and each destruction. The later tests use the real
 * toolkit inside a display session.
 */
#include "document/LoadProgress.h"

#include "support/InterfaceLanguage.h"

#include <gtest/gtest.h>
#include <wx/toplevel.h>

#include <vector>

namespace {

// Shared by FakeToolkit and every FakeDisplay it creates, so a test can still read what was shown
// after a display is gone. Setting abortPressed presses abort.
struct DisplayRecord {
    int created = 0;
    int destroyed = 0;
    wxString title;
    wxString message;
    int maximum = 0;
    bool canAbort = false;
    std::vector<int> values;
    bool abortPressed = false;
};

class FakeDisplay : public LoadProgressDisplay {
public:
    explicit FakeDisplay(DisplayRecord& record) : record_(record) {}
    ~FakeDisplay() override { ++record_.destroyed; }
    bool Update(int value) override {
        record_.values.push_back(value);
        return !record_.abortPressed;
    }

private:
    DisplayRecord& record_;
};

class FakeToolkit : public LoadProgressToolkit {
public:
    bool guiThread = true;
    int64_t now = 5000000;
    DisplayRecord record;

    bool IsGuiThread() const override { return guiThread; }
    int64_t NowMilliseconds() const override { return now; }
    std::unique_ptr<LoadProgressDisplay> CreateDisplay(const wxString& title,
                                                       const wxString& message, int maximum,
                                                       bool canAbort) override {
        ++record.created;
        record.title = title;
        record.message = message;
        record.maximum = maximum;
        record.canAbort = canAbort;
        return std::make_unique<FakeDisplay>(record);
    }
};

class LoadProgress : public ::testing::Test {
protected:
    FakeToolkit toolkit;
    LoadProgressToolkit* previous = nullptr;
    // SetLoadProgressToolkit returns the toolkit it replaced. TearDown restores it after
    // EndLoadProgress has closed any display through the fake.
    void SetUp() override { previous = SetLoadProgressToolkit(&toolkit); }
    void TearDown() override {
        EndLoadProgress();
        SetLoadProgressToolkit(previous);
    }
};

TEST_F(LoadProgress, AppearsAfterOneSecondAndUpdatesAtMostOnceASecond) {
    BeginLoadProgress("Opening image...", true);
    const struct {
        int64_t elapsed;
        double fraction;
        int created;
        std::vector<int> values;
    } steps[] = {{0, 0.0, 0, {}},
                 {999, 0.1, 0, {}},
                 {1000, 0.25, 1, {8000}},
                 {1500, 0.3, 1, {8000}},
                 {1999, 0.4, 1, {8000}},
                 {2000, 0.5, 1, {8000, 16000}},
                 {2999, 0.6, 1, {8000, 16000}},
                 {3500, 1.0, 1, {8000, 16000, 32000}}};
    const int64_t start = toolkit.now;
    for (const auto& step : steps) {
        toolkit.now = start + step.elapsed;
        EXPECT_TRUE(UpdateLoadProgress(step.fraction)) << step.elapsed;
        EXPECT_EQ(toolkit.record.created, step.created) << step.elapsed;
        EXPECT_EQ(toolkit.record.values, step.values) << step.elapsed;
    }
    // The title comes from the code itself; the message is the one passed to BeginLoadProgress.
    EXPECT_EQ(toolkit.record.title, "Progress");
    EXPECT_EQ(toolkit.record.message, "Opening image...");
    EXPECT_EQ(toolkit.record.maximum, 32000);
    EXPECT_TRUE(toolkit.record.canAbort);
    EndLoadProgress();
    EXPECT_EQ(toolkit.record.destroyed, 1);
}

// Ten updates 99 ms apart end at 990 ms, short of the one-second delay.
TEST_F(LoadProgress, AShortLoadShowsNothing) {
    BeginLoadProgress("Opening image...", false);
    for (int i = 0; i < 10; ++i) {
        toolkit.now += 99;
        EXPECT_TRUE(UpdateLoadProgress(i / 10.0));
    }
    EndLoadProgress();
    EXPECT_EQ(toolkit.record.created, 0);
}

// The display is shown at 1200 ms. The update 1000 ms later reaches the display, which reports the
// press, so UpdateLoadProgress returns false.
TEST_F(LoadProgress, TheUsersAbortStopsTheLoad) {
    BeginLoadProgress("Opening image...", true);
    toolkit.now += 1200;
    EXPECT_TRUE(UpdateLoadProgress(0.5));
    toolkit.record.abortPressed = true;
    toolkit.now += 1000;
    EXPECT_FALSE(UpdateLoadProgress(0.75));
}

// Twenty seconds of updates on a thread the toolkit calls no GUI thread create no display, and
// every update still returns true.
TEST_F(LoadProgress, NeverShownFromAWorkerThread) {
    toolkit.guiThread = false;
    BeginLoadProgress("Opening image...", true);
    for (int i = 0; i < 20; ++i) {
        toolkit.now += 1000;
        EXPECT_TRUE(UpdateLoadProgress(i / 20.0));
    }
    EndLoadProgress();
    EXPECT_EQ(toolkit.record.created, 0);
}

// An update with no begin shows nothing. A second begin destroys the first window and restarts the
// delay, so nothing new appears 999 ms later, and after the end updates return true and show
// nothing.
TEST_F(LoadProgress, WithoutTimingNothingIsShownAndANewBeginClosesTheDialog) {
    toolkit.now += 5000;
    EXPECT_TRUE(UpdateLoadProgress(0.5));
    EXPECT_EQ(toolkit.record.created, 0);
    BeginLoadProgress("first", false);
    toolkit.now += 1000;
    UpdateLoadProgress(0.1);
    ASSERT_EQ(toolkit.record.created, 1);
    EXPECT_FALSE(toolkit.record.canAbort);
    BeginLoadProgress("second", true);
    EXPECT_EQ(toolkit.record.destroyed, 1);
    toolkit.now += 999;
    UpdateLoadProgress(0.2);
    EXPECT_EQ(toolkit.record.created, 1);
    EndLoadProgress();
    toolkit.now += 5000;
    EXPECT_TRUE(UpdateLoadProgress(0.9));
    EXPECT_EQ(toolkit.record.created, 1);
}

} // namespace

#include "support/DisplaySession.h"

#include <thread>

namespace {

// With the real toolkit, the test's thread counts as the GUI thread and a new thread does not. Two
// clock reads in order never go backwards.
TEST(LoadProgressToolkitTest, OnlyTheGuiThreadCountsAsTheGuiThread) {
    DisplaySession display("LoadProgressToolkit");
    ASSERT_TRUE(display.Started());
    LoadProgressToolkit& toolkit = ToolkitLoadProgress();
    EXPECT_TRUE(toolkit.IsGuiThread());
    bool workerIsGui = true;
    std::thread worker([&] { workerIsGui = toolkit.IsGuiThread(); });
    worker.join();
    EXPECT_FALSE(workerIsGui);
    const int64_t before = toolkit.NowMilliseconds();
    EXPECT_GE(toolkit.NowMilliseconds(), before);
}

// The command-line tools and a program without a display connection have no GUI application;
// a slow load there must go on without a window rather than take the process down.
TEST(LoadProgressToolkitTest, ShowsAWindowOnlyInAGuiApplication) {
    // Before the session starts there is no GUI application, so CreateDisplay returns null instead
    // of a window.
    ASSERT_EQ(wxApp::GetGUIInstance(), nullptr);
    EXPECT_EQ(ToolkitLoadProgress().CreateDisplay("Progress", "Opening image...", 100, true),
              nullptr);

    DisplaySession display("LoadProgressToolkit");
    ASSERT_TRUE(display.Started());
    std::unique_ptr<LoadProgressDisplay> shown =
        ToolkitLoadProgress().CreateDisplay("Progress", "Opening image...", 100, true);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Update(50));
}

// The box is the toolkit's own, which labels its button in the process's locale, kept at "C".
TEST(LoadProgressToolkitTest, TheAbortButtonSpeaksTheInterfacesLanguage) {
    DisplaySession display("LoadProgressToolkit");
    ASSERT_TRUE(display.Started());
    const InterfaceLanguage german("de_DE");
    std::unique_ptr<LoadProgressDisplay> shown =
        ToolkitLoadProgress().CreateDisplay("Fortschritt", "Bild wird geöffnet...", 100, true);
    ASSERT_NE(shown, nullptr);
    // Every top-level window is searched for a wxID_CANCEL child; exactly one must be found,
    // labelled in German.
    std::vector<wxString> labels;
    for (const wxWindow* window : wxTopLevelWindows) {
        if (const wxWindow* button = window->FindWindow(wxID_CANCEL))
            labels.push_back(button->GetLabel());
    }
    EXPECT_EQ(labels, std::vector<wxString>{"Abbrechen"});
}

} // namespace
