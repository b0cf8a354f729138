/*
 * Checks that AddPrintCommands adds a Print menu item and tool only while the print application's
 * installation folder is configured, and that the wxID_PRINT event saves the current image and
 * runs the installed program with the saved file and the parent window. The fixture installs a
 * shell script as that program and records its folder in the configuration. The script writes its
 * arguments, a copy of the file and one line per run beside itself, so tests read those files back
 * to see what was launched. Each test sets the app's saveCurrent callback to choose what the save
 * yields. Tests install first, then add the commands, set the save, and print.
 */
#include "framework/PrintCommands.h"
#include "TestImageApp.h"
#include "framework/Config.h"
#include "framework/NativeWindowId.h"
#include "framework/qlToolBar.h"
#include "platform/ProgramLauncher.h"
#include "support/DialogExpectations.h"
#include "support/DisplaySession.h"
#include "support/ErrorRecorder.h"
#include "support/ScopedEnvironment.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <wx/frame.h>
#include <wx/menu.h>

namespace {

// Configuration key that holds the print program's InstallationDir; without it AddPrintCommands
// adds nothing.
constexpr const char* kPrintKey = "Tarnwick Print Studio";
constexpr const char* kPrintProgram = "tarnwick-print-studio";
// Records its arguments and a copy of the file it is given, and counts its runs.
constexpr const char* kPrintScript = "#!/bin/sh\n"
                                     "here=$(dirname \"$0\")\n"
                                     "printf '%s\\n' \"$@\" > \"$here/arguments.txt\"\n"
                                     "cp \"${1#--file=}\" \"$here/printed.tif\"\n"
                                     "echo run >> \"$here/runs.txt\"\n";

// Joins the build-time samples folder and a name, so Sample("hopper.tif") gives
// "<samples>/hopper.tif".
std::string Sample(const char* name) {
    return std::string(AMP_SAMPLES_DIR) + "/" + name;
}

// Counts newline characters, so a runs.txt holding "run\nrun\n" gives 2; each script run appends
// one such line.
int LineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class PrintCommandsTest : public ::testing::Test {
protected:
    TemporaryConfigFolders folders;
    // Declared before display because display's initializer reads this pointer, and members are
    // built in declaration order.
    TestImageApp* app = new TestImageApp;
    DisplaySession display{"PrintCommandsTest", app};
    ToolkitAssertsFail asserts;
    TempFolder installation;
    TempFolder work;
    wxFrame* frame = nullptr;

    void SetUp() override {
        ASSERT_TRUE(display.Started());
        // The toolbars that ToolBar() makes are children of this frame, so deleting it in TearDown
        // frees them too.
        frame = new wxFrame(nullptr, wxID_ANY, "print test");
        // The yields let the events caused by Show be handled before a test reads the frame's
        // window id.
        frame->Show();
        for (int round = 0; round < 5; ++round)
            wxYield();
    }
    // If SetUp's assertion failed, frame is still nullptr and deleting it does nothing.
    void TearDown() override { delete frame; }

    void InstallPrintApplication() {
        // The script file is named after kPrintProgram inside the installation folder that is
        // written to the configuration below.
        const std::string program = installation / kPrintProgram;
        WriteWholeFile(program, kPrintScript);
        // owner_all replaces the permissions with owner read, write and execute; the script could
        // not be run without the execute bit.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        ASSERT_TRUE(CreateConfig(kPrintKey, false)
                        ->Write("InstallationDir", wxString(installation.Path())));
    }
    // Removes the key's entries, so a later lookup finds no installation while a menu item added
    // earlier remains.
    void UninstallPrintApplication() { CreateConfig(kPrintKey, false)->DeleteAll(); }

    // The file menu of the program: Open, Save As, a separator and Exit.
    static std::unique_ptr<wxMenu> FileMenu() {
        // Four items at positions 0 to 3; after AddPrintCommands the first test expects six, with
        // Print at position 3, right after this separator.
        auto menu = std::make_unique<wxMenu>();
        menu->Append(wxID_OPEN, "Open...");
        menu->Append(wxID_SAVEAS, "Save As...");
        menu->AppendSeparator();
        menu->Append(wxID_EXIT, "Exit");
        return menu;
    }
    qlToolBar* ToolBar() {
        auto* toolBar = new qlToolBar(frame, 32);
        toolBar->SetToolBitmapSize(wxSize(32, 32));
        wxImage image(32, 32);
        toolBar->AddTool(wxID_OPEN, "Open", wxBitmap(image), "Opens an image");
        // Save sits at tool position 1 and Help at 2, so Print at position 2 means it was placed
        // after Save and before Help.
        toolBar->AddTool(wxID_SAVEAS, "Save", wxBitmap(image), "Resizes and saves the image");
        toolBar->AddTool(wxID_HELP, "Help", wxBitmap(image), "Displays the help file");
        return toolBar;
    }

    // The image is saved to a temporary file as the program does for printing.
    void SaveTheSampleTemporarily() {
        // copy_file with default options throws if print.tif already exists, so this save can
        // succeed once per test unless printing removed the file.
        app->saveCurrent = [this](wxString& fileName, bool& isTemporary, wxWindow*& parent) {
            fileName = work / "print.tif";
            std::filesystem::copy_file(Sample("hopper.tif"), fileName.ToStdString());
            isTemporary = true;
            // This frame's X11 window id is what the script must receive as the --parent argument.
            parent = frame;
            return true;
        };
    }
    void PrintFromTheMenu() {
        wxCommandEvent print(wxEVT_MENU, wxID_PRINT);
        // Handled synchronously, so by the time this returns the script has run and any clean-up
        // has been done, which the tests check at once.
        app->ProcessEvent(print);
    }
};

TEST_F(PrintCommandsTest, ThePrintItemAndToolFollowTheSaveCommands) {
    InstallPrintApplication();
    auto menu = FileMenu();
    qlToolBar* toolBar = ToolBar();
    app->AddPrintCommands(menu.get(), toolBar);

    // Four items plus the two that AddPrintCommands adds.
    ASSERT_EQ(menu->GetMenuItemCount(), 6u);
    EXPECT_TRUE(menu->FindItemByPosition(2)->IsSeparator());
    const wxMenuItem* item = menu->FindItemByPosition(3);
    EXPECT_EQ(item->GetId(), wxID_PRINT);
    // The tab separates the label from its accelerator.
    EXPECT_EQ(item->GetItemLabel(), "Print...\tCtrl+P");
    EXPECT_EQ(item->GetHelp(), "Prints the image");

    EXPECT_EQ(toolBar->GetToolPos(wxID_PRINT), 2);
    const wxToolBarToolBase* tool = toolBar->FindById(wxID_PRINT);
    EXPECT_EQ(tool->GetLabel(), "Print");
    EXPECT_EQ(tool->GetShortHelp(), "Prints the image");
    EXPECT_TRUE(tool->GetNormalBitmap().IsOk());
}

TEST_F(PrintCommandsTest, WithoutThePrintApplicationNothingIsAdded) {
    auto menu = FileMenu();
    qlToolBar* toolBar = ToolBar();
    app->AddPrintCommands(menu.get(), toolBar);
    EXPECT_EQ(menu->FindItem(wxID_PRINT), nullptr);
    EXPECT_EQ(toolBar->FindById(wxID_PRINT), nullptr);
}

TEST_F(PrintCommandsTest, PrintingHandsATiffToThePrintApplicationAndRemovesItAfterwards) {
    InstallPrintApplication();
    auto menu = FileMenu();
    app->AddPrintCommands(menu.get(), nullptr); // a frame without a toolbar prints too
    SaveTheSampleTemporarily();
    PrintFromTheMenu();

    const std::string arguments = ReadWholeFile(installation / "arguments.txt");
    // The script prints each argument on its own line, so two arguments give
    // "--file=<work>/print.tif\n--parent=<id>\n".
    EXPECT_EQ(arguments, "--file=" + (work / "print.tif") +
                             "\n--parent=" + std::to_string(X11WindowIdOf(frame)) + "\n");
    // Guards against a --parent of zero, which would still match the line above if the id were
    // never set.
    EXPECT_NE(X11WindowIdOf(frame), 0u);
    EXPECT_EQ(ReadWholeFile(installation / "printed.tif"), ReadWholeFile(Sample("hopper.tif")));
    // The save reported a temporary file, so printing deletes it once the program has run.
    EXPECT_FALSE(std::filesystem::exists(work / "print.tif"));
}

TEST_F(PrintCommandsTest, AFailedSaveLogsAndPrintsNothingAndLeavesNoFile) {
    InstallPrintApplication();
    auto menu = FileMenu();
    app->AddPrintCommands(menu.get(), nullptr);
    // The save leaves a partial file and reports failure: the test expects one logged error, no
    // run and the partial file removed.
    app->saveCurrent = [this](wxString& fileName, bool& isTemporary, wxWindow*&) {
        fileName = work / "half.tif";
        WriteWholeFile(fileName.ToStdString(), "II*\0");
        isTemporary = true;
        return false;
    };
    ErrorRecorder errors;
    PrintFromTheMenu();
    EXPECT_EQ(errors.errors, std::vector<wxString>{"Printing aborted."});
    EXPECT_FALSE(std::filesystem::exists(installation / "runs.txt"));
    EXPECT_FALSE(std::filesystem::exists(work / "half.tif"));
}

TEST_F(PrintCommandsTest, AFileThatIsNotTemporaryStays) {
    InstallPrintApplication();
    auto menu = FileMenu();
    app->AddPrintCommands(menu.get(), nullptr);
    const std::string original = work / "original.tif";
    std::filesystem::copy_file(Sample("hopper.tif"), original);
    // The callback leaves parent as it is, and the expected arguments hold no --parent line.
    app->saveCurrent = [&](wxString& fileName, bool& isTemporary, wxWindow*&) {
        fileName = original;
        isTemporary = false;
        return true;
    };
    PrintFromTheMenu();
    EXPECT_EQ(ReadWholeFile(installation / "arguments.txt"), "--file=" + original + "\n");
    // A file not marked temporary is left in place after printing.
    EXPECT_TRUE(std::filesystem::exists(original));
}

TEST_F(PrintCommandsTest, ANewToolbarDoesNotPrintTwice) {
    InstallPrintApplication();
    auto menu = FileMenu();
    app->AddPrintCommands(menu.get(), ToolBar());
    // Detaches the first toolbar from the frame; the second AddPrintCommands call then gets only a
    // new toolbar and no menu.
    frame->SetToolBar(nullptr);
    app->AddPrintCommands(nullptr, ToolBar());
    SaveTheSampleTemporarily();
    PrintFromTheMenu();
    // One run and one save show that adding commands a second time did not add a second handler.
    EXPECT_EQ(LineCount(ReadWholeFile(installation / "runs.txt")), 1);
    EXPECT_EQ(app->saves, 1);
}

TEST_F(PrintCommandsTest, EnablingReachesTheItemAndTheToolWhileTheyExist) {
    InstallPrintApplication();
    auto menu = FileMenu();
    auto* toolBar = ToolBar();
    app->AddPrintCommands(menu.get(), toolBar);
    EnablePrintCommand(false);
    EXPECT_FALSE(menu->IsEnabled(wxID_PRINT));
    EXPECT_FALSE(toolBar->GetToolEnabled(wxID_PRINT));
    EnablePrintCommand(true);
    EXPECT_TRUE(menu->IsEnabled(wxID_PRINT));
    EXPECT_TRUE(toolBar->GetToolEnabled(wxID_PRINT));

    // The frame deletes its toolbar when the user picks another size.
    delete toolBar;
    // After both the toolbar and the menu are gone, EnablePrintCommand must find neither and do
    // nothing.
    menu.reset();
    EnablePrintCommand(false);
}

TEST_F(PrintCommandsTest, WithoutThePrintApplicationPrintOffersToGetIt) {
    InstallPrintApplication();
    auto menu = FileMenu();
    app->AddPrintCommands(menu.get(), nullptr);
    // The item already exists, so printing proceeds to find the program missing.
    UninstallPrintApplication();
    std::vector<std::vector<std::string>> launched;
    // Replaces the launcher with one that records each command; the previous launcher is put back
    // at the end of the test.
    const ProgramLauncher previous = SetProgramLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    SaveTheSampleTemporarily();

    SeenMessageBox offer;
    // Answering No launches nothing.
    wxTEST_DIALOG(PrintFromTheMenu(), ExpectMessageBox(wxID_NO, offer));
    EXPECT_EQ(offer.message, "To print you need Tarnwick Print Studio.\n"
                             "Would you like to download the application?");
    EXPECT_EQ(offer.caption, "Message");
    EXPECT_TRUE(launched.empty());

    // Answering Yes launches one command whose last argument holds the products page.
    wxTEST_DIALOG(PrintFromTheMenu(), ExpectMessageBox(wxID_YES, offer));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_NE(launched[0].back().find("visit.php?page=products"), std::string::npos);
    // No save in either case, so the program's absence is found before the image is saved.
    EXPECT_EQ(app->saves, 0);
    SetProgramLauncher(previous);
}

} // namespace
