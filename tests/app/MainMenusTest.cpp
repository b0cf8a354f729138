/*
 * Builds the real menu bar on a bare image frame and checks its layout, labels, help texts,
 * translations and enabling. The fixture starts a display session with a test app and makes the
 * frame and a batch view, whose batch menu is handed to CreateMainMenus. Build keeps the returned
 * MainMenus so that helpers such as MenuOf can search the bar. Enabling is checked two ways: by
 * applying EnableMainMenuItems to a menu directly, and by UpdateMainCommand answering update-UI
 * events bound on the frame.
 */
#include "app/MainMenus.h"

#include "TestBatchHost.h"
#include "app/MainMenuIds.h"
#include "app/MainMenuRules.h"
#include "app/amBatchPanel.h"
#include "app/amBatchView.h"
#include "framework/Config.h"
#include "framework/TestImageApp.h"
#include "framework/Translations.h"
#include "framework/twCommandProcessor.h"
#include "framework/twImageFrame.h"
#include "support/DialogExpectations.h"
#include "support/DisplaySession.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <memory>
#include <wx/menu.h>

namespace {

// The menus' items as "label|label|-|submenu>", accelerators and mnemonics left out.
wxString Outline(const wxMenu* menu) {
    // Labels are joined with '|'. A separator gives '-' and a submenu gets '>' after its label, so
    // Open, a separator and a submenu read "Open...|-|Recent Images>". GetItemLabelText leaves out
    // the accelerators and mnemonics.
    wxString outline;
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        if (!outline.empty())
            outline += "|";
        if (item->IsSeparator())
            outline += "-";
        else
            outline += item->GetItemLabelText() + (item->IsSubMenu() ? ">" : "");
    }
    return outline;
}

// A command that can be undone, for the Edit menu's history.
class NamedCommand : public wxCommand {
public:
    // The first argument marks the command as undoable, and Do and Undo both succeed. The
    // processor therefore keeps it in the history and names the Undo and Redo items after "Crop".
    NamedCommand() : wxCommand(true, "Crop") {}
    bool Do() override { return true; }
    bool Undo() override { return true; }
};

// Stands for the program's print application: only its installation folder is looked at.
constexpr const char* kPrintApplicationKey = "Tarnwick Print Studio";

class MainMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a display no window can be made, so the test stops here. The batch view is made
        // before any menus because Build takes its batch menu.
        ASSERT_TRUE(display.Started()) << "no display: run the tests under xvfb-run";
        frame = new twImageFrame(nullptr, wxID_ANY, "menus");
        batchView = std::make_unique<amBatchView>(frame, host);
    }
    void TearDown() override {
        // The batch view is released before the frame it was made on.
        batchView.reset();
        delete frame;
    }

    MainMenus Build(wxCommandProcessor* commands = nullptr) {
        // The menus are kept in the fixture as well as returned, for MenuOf and the tests' checks.
        menus = CreateMainMenus(*frame, *app, batchView->GetBatchMenu(kMenuBatchFirst), commands);
        return menus;
    }
    void InstallPrintApplication() {
        // Storing an installation folder under the print application's key is what adds Print to
        // the File menu.
        ASSERT_TRUE(CreateConfig(kPrintApplicationKey, false)
                        ->Write("InstallationDir", wxString(installation.Path())));
    }
    // The menu of the menu bar that holds the item, submenus included.
    wxMenu* MenuOf(int id) const {
        wxMenu* menu = nullptr;
        // FindItem also reports the menu that holds the item, submenus included; an id that is
        // nowhere on the bar gives null.
        return menus.menuBar->FindItem(id, &menu) != nullptr ? menu : nullptr;
    }

    TemporaryConfigFolders folders;
    TempFolder installation;
    TestImageApp* app = new TestImageApp;
    DisplaySession display{"test_app", app};
    ToolkitAssertsFail asserts;
    TestBatchHost host;
    twImageFrame* frame = nullptr;
    std::unique_ptr<amBatchView> batchView;
    MainMenus menus;
};

} // namespace

TEST_F(MainMenusTest, TheMenuBarHoldsFileEditBatchOptionsViewAndHelp) {
    Build();
    ASSERT_EQ(frame->GetMenuBar(), menus.menuBar);
    ASSERT_EQ(menus.menuBar->GetMenuCount(), 6u);
    const char* const titles[] = {"File", "Edit", "Batch", "Options", "View", "Help"};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(menus.menuBar->GetMenuLabelText(i), titles[i]) << i;
    EXPECT_EQ(menus.menuBar->GetMenu(0), menus.file);
    EXPECT_EQ(menus.menuBar->GetMenu(1), menus.edit);
    // The Batch menu is the batch panel's own menu rather than a MainMenus member, and its first
    // item is New.
    EXPECT_EQ(menus.menuBar->GetMenu(2), batchView->GetPanel()->GetBatchMenu());
    EXPECT_EQ(menus.menuBar->GetMenu(3), menus.options);
    EXPECT_EQ(menus.menuBar->GetMenu(4), menus.view);
    EXPECT_EQ(menus.menuBar->FindItem(kMenuBatchFirst)->GetItemLabelText(), "New");
}

TEST_F(MainMenusTest, EachItemHasItsLabelAcceleratorAndHelp) {
    Build();
    // Each row gives an id, the MainMenus member that must hold it or null for the Help menu, the
    // full label with its accelerator after a tab, and the help string.
    struct Row {
        int id;
        wxMenu* MainMenus::*menu;
        const char* label; // with the accelerator
        const char* help;
    } rows[] = {
        {wxID_OPEN, &MainMenus::file, "Open...\tCtrl+O", ""},
        {wxID_SAVEAS, &MainMenus::file, "Save As...\tCtrl+S", ""},
        {6256, &MainMenus::file, "Open Example Image", ""},
        {6257, &MainMenus::file, "Recent Batches", ""},
        {6258, &MainMenus::recentBatches, "Clear Menu", ""},
        {wxID_EXIT, &MainMenus::file, "Exit", ""},
        {wxID_UNDO, &MainMenus::edit, "Undo\tCtrl+Z", "Undoes the last action"},
        {wxID_REDO, &MainMenus::edit, "Redo\tCtrl+Y", "Redoes the last action"},
        {6268, &MainMenus::edit, "Select\tM", "Creates a selection"},
        {6269, &MainMenus::edit, "Crop", "Crops the image to the current selection"},
        {6270, &MainMenus::edit, "Deselect\tCtrl+D", "Deselects the current selection"},
        {6271, &MainMenus::edit, "Flip Horizontal", "Flips the image horizontally"},
        {6272, &MainMenus::edit, "Flip Vertical", "Flips the image vertically"},
        {6273, &MainMenus::edit, "Rotate Left", "Rotates the image 90 degrees counterclockwise"},
        {6274, &MainMenus::edit, "Rotate Right", "Rotates the image 90 degrees clockwise"},
        {6275, &MainMenus::edit, "Reset Image", "Resets the image to its original state"},
        {wxID_PREFERENCES, &MainMenus::options, "Preferences...", "Changes preferences"},
        {6298, &MainMenus::view, "Preview", ""},
        {6299, &MainMenus::view, "Auto Preview", ""},
        {wxID_HELP, nullptr, "Help\tF1", ""},
        {6300, nullptr, "Check for Updates", ""},
        {6302, nullptr, "Support...", ""},
        {wxID_ABOUT, nullptr, "About", ""},
    };
    // The Help menu is the sixth on the bar and has no MainMenus member, so it is fetched by
    // index.
    wxMenu* help = menus.menuBar->GetMenu(5);
    for (const Row& row : rows) {
        const wxMenuItem* item = menus.menuBar->FindItem(row.id);
        ASSERT_NE(item, nullptr) << row.label;
        EXPECT_EQ(item->GetItemLabel(), row.label);
        EXPECT_EQ(item->GetHelp(), row.help) << row.label;
        // Rows with a null member are checked against the Help menu.
        EXPECT_EQ(MenuOf(row.id), row.menu != nullptr ? menus.*row.menu : help) << row.label;
    }
    EXPECT_TRUE(menus.view->FindItem(6299)->IsCheckable());
}

TEST_F(MainMenusTest, TheMenusHoldTheirItemsInOrder) {
    Build();
    // Without the print application the File menu has no Print item.
    EXPECT_EQ(Outline(menus.file), "Open...|Save As...|-|Open Example Image|-|Recent Images>|"
                                   "Recent Batches>|-|Exit");
    EXPECT_EQ(Outline(menus.recentBatches), "Clear Menu");
    EXPECT_EQ(Outline(menus.edit), "Undo|Redo|-|Select|Crop|Deselect|-|Flip Horizontal|"
                                   "Flip Vertical|Rotate Left|Rotate Right|-|Reset Image");
    EXPECT_EQ(Outline(menus.options), "Languages>|Preferences...");
    EXPECT_EQ(Outline(menus.view), "Preview|Auto Preview|-|Toolbar>");
    EXPECT_EQ(Outline(menus.menuBar->GetMenu(5)), "Help|-|Check for Updates|Support...|-|About");
    // The Toolbar submenu answers the stored size, Medium when nothing is stored.
    EXPECT_EQ(menus.toolbarSize, 32);
    // The frame keeps its recent images in the File menu.
    EXPECT_NE(frame->GetRecentImages(), nullptr);
}

TEST_F(MainMenusTest, WithThePrintApplicationTheFileMenuPrintsAfterSaveAs) {
    // Print and its own separator appear after Save As only once the installation folder is
    // stored, and the full label keeps Ctrl+P.
    InstallPrintApplication();
    Build();
    EXPECT_EQ(Outline(menus.file), "Open...|Save As...|-|Print...|-|Open Example Image|-|"
                                   "Recent Images>|Recent Batches>|-|Exit");
    EXPECT_EQ(menus.file->FindItem(wxID_PRINT)->GetItemLabel(), "Print...\tCtrl+P");
}

TEST_F(MainMenusTest, TheCommandProcessorLabelsAndEnablesUndoAndRedo) {
    twCommandProcessor commands;
    // Build hands the Edit menu to the processor, so Submit and Undo rename Undo and Redo after
    // the command while their accelerators stay. Both items start disabled because the history is
    // empty.
    Build(&commands);
    EXPECT_EQ(commands.GetEditMenu(), menus.edit);
    EXPECT_EQ(commands.GetRedoAccelerator(), "\tCtrl+Y");
    EXPECT_FALSE(menus.edit->IsEnabled(wxID_UNDO));
    EXPECT_FALSE(menus.edit->IsEnabled(wxID_REDO));

    commands.Submit(new NamedCommand);
    EXPECT_TRUE(menus.edit->IsEnabled(wxID_UNDO));
    EXPECT_EQ(menus.edit->GetLabel(wxID_UNDO), "Undo Crop\tCtrl+Z");
    commands.Undo();
    EXPECT_TRUE(menus.edit->IsEnabled(wxID_REDO));
    EXPECT_EQ(menus.edit->GetLabel(wxID_REDO), "Redo Crop\tCtrl+Y");
}

TEST_F(MainMenusTest, TranslatedLabelsKeepTheirAcceleratorsUntranslated) {
    const int previous = GetCurrentLanguage();
    // The language is switched only while the menus are built and is restored before any check,
    // which shows the labels were fixed when built. The accelerators after the tab stay
    // untranslated.
    SetLanguage(FindLanguage("de_DE", false));
    Build();
    SetLanguage(previous);
    EXPECT_EQ(menus.file->GetLabel(6256), wxString::FromUTF8("Beispielbild öffnen"));
    EXPECT_EQ(menus.file->GetLabel(wxID_OPEN),
              translateInto("Open...", FindLanguage("de_DE", false)) + "\tCtrl+O");
    EXPECT_EQ(menus.edit->GetHelpString(6271), wxString::FromUTF8("Spiegelt das Bild horizontal"));
    EXPECT_EQ(menus.menuBar->GetMenuLabelText(2),
              translateInto("Batch", FindLanguage("de_DE", false)));
}

TEST_F(MainMenusTest, OpeningAMenuEnablesItsItemsByTheRules) {
    Build();
    // The state sets only the selection, the count and the recent batches, so the history is empty
    // and Undo and Redo stay off in every case.
    struct Case {
        const char* what;
        int selected;
        bool selection;
        int recentBatches;
        bool enabled[10]; // Undo Redo Select Crop Deselect FlipH FlipV RotL RotR Reset
        bool clearMenu;
    } cases[] = {
        {"no image",
         0,
         false,
         0,
         {false, false, false, false, false, false, false, false, false, false},
         false},
        {"image without selection",
         1,
         false,
         0,
         {false, false, true, false, false, true, true, true, true, true},
         false},
        {"image with selection",
         1,
         true,
         2,
         {false, false, true, true, true, true, true, true, true, true},
         true},
    };
    const int editIds[] = {wxID_UNDO, wxID_REDO, 6268, 6269, 6270, 6271, 6272, 6273, 6274, 6275};
    for (const Case& c : cases) {
        MainMenuState state;
        state.selectedCount = c.selected;
        state.hasSelection = c.selection;
        state.recentBatchCount = c.recentBatches;
        // Each case applies the rules to Edit and File in turn with the same state.
        EnableMainMenuItems(*menus.edit, state);
        EnableMainMenuItems(*menus.file, state);
        for (size_t i = 0; i < 10; ++i)
            EXPECT_EQ(menus.edit->IsEnabled(editIds[i]), c.enabled[i])
                << c.what << " " << editIds[i];
        // Clear Menu follows the recent batch count alone: on with 2, off with 0.
        EXPECT_EQ(menus.file->IsEnabled(6258), c.clearMenu) << c.what;
        // Commands outside the rules keep their state.
        EXPECT_TRUE(menus.file->IsEnabled(wxID_OPEN)) << c.what;
        EXPECT_TRUE(menus.file->IsEnabled(6256)) << c.what;
    }
}

// Accelerators reach the commands without the menu being opened; the update-UI events keep the
// items current in the meantime.
TEST_F(MainMenusTest, UpdateUiEventsKeepTheItemsCurrent) {
    Build();
    MainMenuState state;
    int answered = 0;
    // The state is captured by reference, so changing it and calling UpdateWindowUI makes the
    // items be judged again. Events that UpdateMainCommand does not answer are skipped on to other
    // handlers.
    frame->Bind(wxEVT_UPDATE_UI, [&](wxUpdateUIEvent& event) {
        if (UpdateMainCommand(event, state))
            ++answered;
        else
            event.Skip();
    });

    state.selectedCount = 1;
    state.hasSelection = true;
    state.recentBatchCount = 1;
    frame->UpdateWindowUI();
    EXPECT_GT(answered, 0);
    EXPECT_TRUE(menus.menuBar->IsEnabled(6269));
    EXPECT_TRUE(menus.menuBar->IsEnabled(6270));
    EXPECT_TRUE(menus.menuBar->IsEnabled(6258));

    // Without the selection and the recent batches, Crop, Deselect and Clear Menu turn off. Select
    // stays on for the one document, and Open, which the rules do not govern, keeps its state.
    state.hasSelection = false;
    state.recentBatchCount = 0;
    frame->UpdateWindowUI();
    EXPECT_FALSE(menus.menuBar->IsEnabled(6269));
    EXPECT_FALSE(menus.menuBar->IsEnabled(6270));
    EXPECT_TRUE(menus.menuBar->IsEnabled(6268));
    EXPECT_FALSE(menus.menuBar->IsEnabled(6258));
    EXPECT_TRUE(menus.menuBar->IsEnabled(wxID_OPEN));
}
