#pragma once

// The real application object on the test display, started as the program starts it (with the
// given arguments) over its own configuration folders, and closed as the user closes it. The
// update reminder is answered in advance, so that start-up asks nothing.

#include "support/DialogExpectations.h"

#include "app/Amp2App.h"
#include "app/MainFrame.h"
#include "support/DisplaySession.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class AppWindowTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Makes the application object and the toolkit; settings may be written before Start.
    // Unless the update reminder is due, it was answered just now.
    void CreateApp(std::vector<std::string> arguments = {}, bool updateReminderDue = false);
    // Start-up, then its last steps (the start image, the update reminder) once the main window
    // is on the screen, and the events they queued.
    void Start();
    void AwaitStartup();
    void StartApp(std::vector<std::string> arguments = {}) {
        CreateApp(std::move(arguments));
        Start();
    }
    // Closes the main window as the user does, runs the exit hook and ends the toolkit.
    void CloseApp();

    static void DeliverQueued();
    // A menu command as the menu bar or an accelerator sends it to the main window.
    void Command(int id, bool checked = false);
    // The menu as the user finds it on opening it.
    wxMenu* OpenMenu(wxMenu* menu);
    MainFrame& Frame() const { return *app->GetMainFrame(); }
    // The file of the one selected image; empty without one.
    wxString SelectedImagePath() const;
    // The Recent Images history, most recent first.
    std::vector<wxString> RecentImages() const;

    // A copy of a sample image in the test's folder.
    std::string CopySample(const std::string& sample, const std::string& name);
    // A PNG whose header reads but whose pixels end early.
    std::string WriteTruncatedPng(const std::string& name);
    // "example.jpg" beside the test program, where the program looks for it.
    static wxString ProvideExampleImage();

    TemporaryConfigFolders folders;
    TempFolder files;
    ToolkitAssertsFail assertsFail;
    std::unique_ptr<DisplaySession> display;
    Amp2App* app = nullptr;
};
