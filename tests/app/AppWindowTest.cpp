/*
 * Runs the real application inside a display session. CreateApp builds it, Start calls OnInit and
 * then turns an event loop until start-up ends, and CloseApp shuts it down; TearDown also calls
 * CloseApp while a display remains. Commands and menu openings go straight to the main frame's
 * event handler, and DeliverQueued follows them. The file helpers copy or cut sample images into
 * the test's temporary folder.
 */
#include "AppWindowTest.h"

#include "app/BatchDoc.h"
#include "framework/Config.h"
#include "framework/ProductInstallation.h"
#include "framework/ProductTable.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <wx/evtloop.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/menu.h>

namespace {
// Each DispatchTimeout waits at most 10 ms, so the 1000 turns of AwaitStartup give start-up about
// ten seconds without events.
constexpr unsigned long kTurnMs = 10;
} // namespace

void AppWindowTest::TearDown() {
    if (display)
        CloseApp();
}

void AppWindowTest::CreateApp(std::vector<std::string> arguments, bool updateReminderDue) {
    app = new Amp2App;
    display = std::make_unique<DisplaySession>("test_app", app, std::move(arguments));
    ASSERT_TRUE(display->Started()) << "no display: run the tests under xvfb-run";
    // Asked just now: the reminder stays quiet for a day.
    if (!updateReminderDue)
        WriteLastAskedCheckForUpdate();
}

void AppWindowTest::Start() {
    ASSERT_TRUE(app->OnInit());
    AwaitStartup();
}

void AppWindowTest::AwaitStartup() {
    DeliverQueued();
    // Timers and the display's events as the main loop delivers them: a yield would hold the
    // log's messages back until it ends.
    wxGUIEventLoop loop;
    const wxEventLoopActivator active(&loop);
    for (int turn = 0; turn < 1000 && app->IsStarting(); ++turn)
        loop.DispatchTimeout(kTurnMs);
    EXPECT_FALSE(app->IsStarting());
    DeliverQueued();
}

void AppWindowTest::CloseApp() {
    // When start-up never made a main frame there is nothing to close, but the exit hook still
    // runs.
    if (MainFrame* frame = app->GetMainFrame()) {
        frame->Close();
        DeliverQueued();
    }
    app->OnExit();
    // With the display reset, TearDown skips a second close.
    display.reset();
    app = nullptr;
}

void AppWindowTest::DeliverQueued() {
    // Handlers may queue further events while these run, so three rounds are given; whatever the
    // third round queues is left undelivered.
    for (int turn = 0; turn < 3; ++turn) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

void AppWindowTest::Command(int id, bool checked) {
    wxCommandEvent event(wxEVT_MENU, id);
    // The int carries the checked state, as a check item's command does.
    event.SetInt(checked ? 1 : 0);
    event.SetEventObject(&Frame());
    Frame().GetEventHandler()->ProcessEvent(event);
    DeliverQueued();
}

wxMenu* AppWindowTest::OpenMenu(wxMenu* menu) {
    wxMenuEvent event(wxEVT_MENU_OPEN, 0, menu);
    event.SetEventObject(&Frame());
    Frame().GetEventHandler()->ProcessEvent(event);
    return menu;
}

wxString AppWindowTest::SelectedImagePath() const {
    const FilterDoc* single = app->GetSingleDocument();
    return single != nullptr ? single->GetFilename() : wxString();
}

std::vector<wxString> AppWindowTest::RecentImages() const {
    std::vector<wxString> paths;
    if (const wxFileHistory* history = Frame().GetRecentImages())
        for (size_t index = 0; index < history->GetCount(); ++index)
            paths.push_back(history->GetHistoryFile(index));
    return paths;
}

std::string AppWindowTest::CopySample(const std::string& sample, const std::string& name) {
    const std::string path = files / name;
    std::filesystem::copy_file(std::string(AMP_SAMPLES_DIR) + "/" + sample, path);
    return path;
}

std::string AppWindowTest::WriteTruncatedPng(const std::string& name) {
    const std::string whole = ReadWholeFile(std::string(AMP_SAMPLES_DIR) + "/hopper.png");
    const std::string path = files / name;
    // Keeps a third of the file's bytes, rounded down.
    WriteWholeFile(path, whole.substr(0, whole.size() / 3));
    return path;
}

wxString AppWindowTest::ProvideExampleImage() {
    const wxFileName example(GetProgramFolder(kProductThisProgram), "example.jpg");
    if (!example.FileExists()) {
        // Tests may run side by side: the file appears whole or not at all.
        const std::string target = example.GetFullPath().ToStdString();
        // The process id keeps side-by-side partial copies apart, and rename puts the whole file
        // under its final name in one step.
        const std::string part = target + ".part" + std::to_string(::getpid());
        std::filesystem::copy_file(std::string(AMP_SAMPLES_DIR) + "/hopper.jpg", part);
        std::rename(part.c_str(), target.c_str());
    }
    return GetExampleImagePath();
}
