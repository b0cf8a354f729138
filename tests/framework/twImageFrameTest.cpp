/*
 * Tests of the main frame in two parts. The first is its window placement: four fractions of the
 * work area plus an optional ";Maximize" mark, stored under one config key. RestoreAndShow reads
 * that text, and it is written back once the frame is deleted. The second is the Recent Images
 * submenu that CreateRecentImagesMenu puts into the File menu: it keeps nine entries, lasts from
 * one frame to the next, and takes in what another copy of the program stored. Each test runs on
 * the fixture's temporary config folders and display session. Flush lets pending window events be
 * handled before a frame is measured or deleted.
 */
#include "framework/twImageFrame.h"
#include "TestImageApp.h"
#include "framework/Config.h"
#include "framework/WindowPlacement.h"
#include "support/AnotherCopy.h"
#include "support/DisplaySession.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/menu.h>

namespace {

// Tests write this key before RestoreAndShow to choose the placement, and read it after deleting a
// frame to see what was stored.
constexpr const char* kPlacementKey = "WindowSettings/Main";

class twImageFrameTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the temporary config folders exist before the app
    // and the display session are created.
    TemporaryConfigFolders folders;
    // Tests read what this app recorded, such as the images it was asked to open.
    TestImageApp* app = new TestImageApp;
    DisplaySession display{"twImageFrameTest", app};

    // A frame as the program builds it: a File menu with two separators before Exit.
    twImageFrame* NewFrame() {
        // Both separators matter: the submenu goes after the second separator from the end. Here
        // that is the one after Open, so the submenu lands at position 2 and Save As moves down to
        // 3.
        auto* frame = new twImageFrame(nullptr, wxID_ANY, "test");
        auto* file = new wxMenu;
        file->Append(wxID_OPEN, "Open...");
        file->AppendSeparator();
        file->Append(wxID_SAVEAS, "Save As...");
        file->AppendSeparator();
        file->Append(wxID_EXIT, "Exit");
        auto* bar = new wxMenuBar;
        bar->Append(file, "File");
        frame->SetMenuBar(bar);
        return frame;
    }

    static wxString StoredPlacement() {
        // Starts empty, so the result is whatever ConfigReadAppString left in it.
        wxString text;
        ConfigReadAppString(kPlacementKey, text);
        return text;
    }

    static void Flush() {
        // Five rounds of yield and a 10 ms sleep, about 50 ms in all, let moves and resizes reach
        // the frame before its rectangle is read or it is deleted.
        for (int round = 0; round < 5; ++round) {
            wxYield();
            wxMilliSleep(10);
        }
    }

    static wxMenu* RecentImagesMenu(twImageFrame* frame) {
        // Looks the submenu up by its label in the first menu. It returns nullptr when the submenu
        // is absent, so callers that may see no submenu must check the result.
        wxMenu* file = frame->GetMenuBar()->GetMenu(0);
        const int id = file->FindItem("Recent Images");
        return id == wxNOT_FOUND ? nullptr : file->FindItem(id)->GetSubMenu();
    }

    // A frame with its Recent Images submenu, the stored entries loaded.
    twImageFrame* NewFrameWithRecentImages() {
        twImageFrame* frame = NewFrame();
        frame->CreateRecentImagesMenu(frame->GetMenuBar()->GetMenu(0));
        return frame;
    }

    static std::vector<wxString> RecentImages(const twImageFrame* frame) {
        std::vector<wxString> paths;
        // Index 0 is the newest entry, so the vector lists paths from newest to oldest.
        for (size_t index = 0; index < frame->GetRecentImages()->GetCount(); ++index)
            paths.push_back(frame->GetRecentImages()->GetHistoryFile(index));
        return paths;
    }

    // The labels of the submenu's items, "Clear Menu" and the separator included.
    static std::vector<wxString> RecentImagesLabels(twImageFrame* frame) {
        std::vector<wxString> labels;
        for (const wxMenuItem* item : RecentImagesMenu(frame)->GetMenuItems())
            labels.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText());
        return labels;
    }
};

TEST_F(twImageFrameTest, ComesBackWhereItWasAndStoresItsPlaceAgain) {
    const wxRect workArea = wxGetClientDisplayRect();
    // The fractions give x, y, width and height of the work area. With a 1920 x 1040 work area at
    // the origin this is (192, 104, 960, 520), worked with the same integer division as expected
    // below.
    ASSERT_TRUE(ConfigWriteAppString(kPlacementKey, "0.1000;0.1000;0.5000;0.5000"));
    twImageFrame* frame = NewFrame();
    frame->RestoreAndShow(true);
    Flush();
    const wxRect expected(workArea.x + workArea.width / 10, workArea.y + workArea.height / 10,
                          workArea.width / 2, workArea.height / 2);
    EXPECT_FALSE(frame->IsMaximized());
    EXPECT_EQ(frame->GetRect(), expected);

    // Moving 30 right and 20 down before the delete makes the stored text differ from the one
    // written above, so the second frame proves it reads what the first one stored.
    frame->Move(expected.x + 30, expected.y + 20);
    Flush();
    delete frame;
    const wxString stored = StoredPlacement();

    frame = NewFrame();
    frame->RestoreAndShow(true);
    Flush();
    EXPECT_EQ(frame->GetRect(),
              wxRect(expected.x + 30, expected.y + 20, expected.width, expected.height))
        << stored;
    delete frame;
    // Restoring and deleting again without a move must give the same text, so a round trip does
    // not drift by rounding.
    EXPECT_EQ(StoredPlacement(), stored);
}

TEST_F(twImageFrameTest, AMaximisedFrameStoresItsNormalRectangleAndTheMark) {
    // Comes up maximised. Deleting it must store the same text, so the normal rectangle under the
    // mark is kept unchanged while maximised.
    ASSERT_TRUE(ConfigWriteAppString(kPlacementKey, "0.2500;0.2500;0.5000;0.5000;Maximize"));
    twImageFrame* frame = NewFrame();
    frame->RestoreAndShow(true);
    Flush();
    EXPECT_TRUE(frame->IsMaximized());
    delete frame;
    EXPECT_EQ(StoredPlacement(), "0.2500;0.2500;0.5000;0.5000;Maximize");
}

TEST_F(twImageFrameTest, AnUnusablePlaceMaximises) {
    // Nothing is stored yet. With false, RestoreAndShow places the frame but leaves it hidden
    // until the Show below.
    twImageFrame* first = NewFrame(); // nothing stored yet
    first->RestoreAndShow(false);
    EXPECT_FALSE(first->IsShown());
    first->Show();
    Flush();
    EXPECT_TRUE(first->IsMaximized());
    delete first;
    // A zero width, a nan coordinate, and an origin nine work areas away: each leads to a
    // maximised frame.
    for (const char* text : {"0.1;0.1;0;0.5", "nan;0.1;0.5;0.5", "9.0;9.0;0.5;0.5"}) {
        ASSERT_TRUE(ConfigWriteAppString(kPlacementKey, text));
        twImageFrame* frame = NewFrame();
        frame->RestoreAndShow(true);
        Flush();
        EXPECT_TRUE(frame->IsMaximized()) << text;
        delete frame;
    }
}

// The main window hides itself before it is destroyed, and a hidden window no longer tells
// that it is maximised.
TEST_F(twImageFrameTest, AMaximisedFrameHiddenBeforeItGoesStillStoresTheMark) {
    ASSERT_TRUE(ConfigWriteAppString(kPlacementKey, "0.2500;0.2500;0.5000;0.5000;Maximize"));
    twImageFrame* frame = NewFrame();
    frame->RestoreAndShow(true);
    Flush();
    ASSERT_TRUE(frame->IsMaximized());
    // The hide comes before the delete, as the program does; the mark must survive it.
    frame->Hide();
    Flush();
    delete frame;
    EXPECT_EQ(StoredPlacement(), "0.2500;0.2500;0.5000;0.5000;Maximize");
}

// Maximised at the first start, the window has never had a size of its own: the one it gets
// back when the user restores it must still be a window to work in.
TEST_F(twImageFrameTest, AFirstStartStoresAUsableNormalRectangleWithTheMark) {
    const wxRect workArea = wxGetClientDisplayRect();
    twImageFrame* frame = NewFrame();
    frame->RestoreAndShow(true);
    Flush();
    ASSERT_TRUE(frame->IsMaximized());
    delete frame;
    const wxString stored = StoredPlacement();
    EXPECT_TRUE(stored.EndsWith(";Maximize")) << stored;
    const std::optional<WindowPlacement> placement =
        ParseWindowPlacement(stored, workArea, {workArea});
    ASSERT_TRUE(placement.has_value()) << stored;
    // The normal rectangle must be at least half the work area each way and lie inside it.
    EXPECT_GE(placement->normal.width, workArea.width / 2) << stored;
    EXPECT_GE(placement->normal.height, workArea.height / 2) << stored;
    EXPECT_TRUE(workArea.Contains(placement->normal)) << stored;
}

TEST_F(twImageFrameTest, RecentImagesKeepNineAndSurviveARestart) {
    twImageFrame* frame = NewFrame();
    frame->CreateRecentImagesMenu(frame->GetMenuBar()->GetMenu(0));
    wxMenu* file = frame->GetMenuBar()->GetMenu(0);
    // Inserted after the second separator from the end, before Save As.
    ASSERT_EQ(file->GetMenuItemCount(), 6u);
    EXPECT_EQ(file->FindItemByPosition(2)->GetItemLabelText(), "Recent Images");
    // Ten images are added but only nine are kept, newest first, so image1 is dropped and the
    // oldest kept is image2.
    for (int number = 1; number <= 10; ++number)
        frame->AddRecentImage(wxString::Format("/photos/image%d.jpg", number));
    ASSERT_EQ(frame->GetRecentImages()->GetCount(), 9u);
    EXPECT_EQ(frame->GetRecentImages()->GetHistoryFile(0), "/photos/image10.jpg");
    EXPECT_EQ(frame->GetRecentImages()->GetHistoryFile(8), "/photos/image2.jpg");
    delete frame;

    // A fresh frame loads the stored list, standing in for a restart of the program.
    frame = NewFrame();
    frame->CreateRecentImagesMenu(frame->GetMenuBar()->GetMenu(0));
    ASSERT_EQ(frame->GetRecentImages()->GetCount(), 9u);
    EXPECT_EQ(frame->GetRecentImages()->GetHistoryFile(0), "/photos/image10.jpg");
    EXPECT_EQ(frame->GetRecentImages()->GetHistoryFile(8), "/photos/image2.jpg");
    wxMenu* recent = RecentImagesMenu(frame);
    ASSERT_NE(recent, nullptr);
    // "Clear Menu", a separator and the nine files.
    EXPECT_EQ(recent->GetMenuItemCount(), 11u);
    EXPECT_NE(recent->FindItem(wxID_FILE1), nullptr);
    EXPECT_NE(recent->FindItem(wxID_FILE9), nullptr);
    delete frame;
}

TEST_F(twImageFrameTest, ARecentImageOpensThroughTheApplication) {
    twImageFrame* frame = NewFrame();
    frame->CreateRecentImagesMenu(frame->GetMenuBar()->GetMenu(0));
    frame->AddRecentImage("/photos/older.jpg");
    frame->AddRecentImage("/photos/newer.jpg");
    // Entries are newest first, so the second one is older.jpg.
    wxCommandEvent second(wxEVT_MENU, wxID_FILE2);
    frame->ProcessWindowEvent(second);
    // Only two entries exist, so wxID_FILE3 opens nothing and the app records one opening.
    wxCommandEvent beyond(wxEVT_MENU, wxID_FILE3);
    frame->ProcessWindowEvent(beyond);
    ASSERT_EQ(app->opened.size(), 1u);
    EXPECT_EQ(app->opened[0].first, "/photos/older.jpg");
    EXPECT_FALSE(app->opened[0].second);
    delete frame;
}

TEST_F(twImageFrameTest, ClearMenuEmptiesTheHistoryAndItsStoreAndDisablesItself) {
    twImageFrame* frame = NewFrame();
    frame->CreateRecentImagesMenu(frame->GetMenuBar()->GetMenu(0));
    frame->AddRecentImage("/photos/a.jpg");
    frame->AddRecentImage("/photos/b.jpg");
    // The Clear Menu id is assigned by the frame. UpdateWindowUI runs its update handlers, which
    // enable Clear while there are entries.
    const wxWindowID clearId = frame->GetClearRecentImagesId();
    frame->UpdateWindowUI();
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(clearId));

    wxCommandEvent clear(wxEVT_MENU, clearId);
    frame->ProcessWindowEvent(clear);
    EXPECT_EQ(frame->GetRecentImages()->GetCount(), 0u);
    // The whole Recent Images group is removed from the store, not just emptied.
    EXPECT_FALSE(CreateAppConfig(false)->HasGroup("/Recent Images"));
    frame->UpdateWindowUI();
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(clearId));
    // Only Clear Menu is left; the separator goes with the files.
    EXPECT_EQ(RecentImagesMenu(frame)->GetMenuItemCount(), 1u);
    delete frame;
}

// Found by a user's run: of two copies of the program, the one that opened an image last stored
// the list it had read at its start, and the image the other copy had opened meanwhile was gone.
TEST_F(twImageFrameTest, TwoCopiesKeepTheImagesEachOpened) {
    // Both frames load the same stored list, as two copies of the program started together would.
    twImageFrame* first = NewFrameWithRecentImages();
    twImageFrame* second = NewFrameWithRecentImages();
    first->AddRecentImage("/photos/c.png");
    // The second frame still shows c.png, which only the first frame added. So adding an image
    // takes in the stored list before storing it again.
    second->AddRecentImage("/photos/c.jpg");
    EXPECT_EQ(RecentImages(second), (std::vector<wxString>{"/photos/c.jpg", "/photos/c.png"}));
    // Adding c.png again moves it to the front without dropping c.jpg.
    first->AddRecentImage("/photos/c.png");
    EXPECT_EQ(RecentImages(first), (std::vector<wxString>{"/photos/c.png", "/photos/c.jpg"}));
    delete first;
    delete second;

    // A new frame sees the merged list, so neither copy's image was lost.
    twImageFrame* next = NewFrameWithRecentImages();
    EXPECT_EQ(RecentImages(next), (std::vector<wxString>{"/photos/c.png", "/photos/c.jpg"}));
    delete next;
}

TEST_F(twImageFrameTest, TheSubmenuTakesInWhatAnotherCopyStoredAtTheFrontOrAsTheMenuOpens) {
    twImageFrame* frame = NewFrameWithRecentImages();
    frame->AddRecentImage("/photos/mine.jpg");
    // Writes the store behind the frame's back; the calls return 0 when the write succeeds.
    ASSERT_EQ(anothercopy::SetText("Recent Images", "file1", "/photos/theirs.jpg"), 0);
    ASSERT_EQ(anothercopy::SetText("Recent Images", "file2", "/photos/mine.jpg"), 0);

    wxActivateEvent toTheFront(wxEVT_ACTIVATE, true);
    // Activation makes the frame reread the store: theirs.jpg comes first and mine.jpg second, as
    // the store lists them.
    frame->ProcessWindowEvent(toTheFront);
    EXPECT_EQ(RecentImages(frame),
              (std::vector<wxString>{"/photos/theirs.jpg", "/photos/mine.jpg"}));
    const std::vector<wxString> labels = RecentImagesLabels(frame);
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0], "Clear Menu");
    EXPECT_EQ(labels[1], "-");
    // Menu labels carry their number, then a space, before the file.
    EXPECT_TRUE(labels[2].StartsWith("1 ") && labels[2].EndsWith("theirs.jpg")) << labels[2];
    EXPECT_TRUE(labels[3].StartsWith("2 ") && labels[3].EndsWith("mine.jpg")) << labels[3];

    // The other copy's Clear Menu empties this one's as well.
    ASSERT_EQ(anothercopy::DeleteKey("Recent Images"), 0);
    // Opening the File menu also rereads the store. The deleted key empties both the list and the
    // submenu, leaving only Clear Menu, which is disabled.
    wxMenuEvent opened(wxEVT_MENU_OPEN, 0, frame->GetMenuBar()->GetMenu(0));
    frame->ProcessWindowEvent(opened);
    EXPECT_EQ(RecentImages(frame), std::vector<wxString>{});
    EXPECT_EQ(RecentImagesLabels(frame), std::vector<wxString>{"Clear Menu"});
    frame->UpdateWindowUI();
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(frame->GetClearRecentImagesId()));

    // Nothing from before the clear comes back when the next image is added.
    frame->AddRecentImage("/photos/next.jpg");
    EXPECT_EQ(RecentImages(frame), std::vector<wxString>{"/photos/next.jpg"});
    delete frame;
}

TEST_F(twImageFrameTest, AMenuWithoutTwoSeparatorsGetsNoSubmenu) {
    // The File menu has only one separator, so no submenu is made, there is no history, and
    // AddRecentImage stores nothing.
    auto* frame = new twImageFrame(nullptr, wxID_ANY, "test");
    auto* file = new wxMenu;
    file->Append(wxID_OPEN, "Open...");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "Exit");
    frame->CreateRecentImagesMenu(file);
    EXPECT_EQ(file->GetMenuItemCount(), 3u);
    EXPECT_EQ(frame->GetRecentImages(), nullptr);
    frame->AddRecentImage("/photos/a.jpg");
    EXPECT_FALSE(CreateAppConfig(false)->HasGroup("/Recent Images"));
    // The menu was never attached to a menu bar, so the test deletes it itself.
    delete file;
    delete frame;
}

} // namespace
