/*
 * Runs the application through successive starts and closes within one test to check how an open
 * batch carries over between runs. EndRunWithBatchOpen leaves a saved one-image batch in the
 * recent list, and EndRunWithoutSavingTheBatch closes by declining the save question. Each test
 * then starts again and checks which document opens: the remembered batch, the example image or an
 * image given as an argument. Others cover the close question, the recent batches list and its
 * menu, window titles and the batch list's columns.
 */
#include "AppWindowTest.h"

#include "app/BatchDoc.h"
#include "app/BatchListCtrl.h"
#include "app/MainMenuIds.h"
#include "app/RecentBatches.h"
#include "app/amBatchPanel.h"
#include "app/amBatchView.h"
#include "support/AnotherCopy.h"

#include <filesystem>
#include <wx/log.h>
#include <wx/menu.h>

// Batches across runs of the program: the one open at the end comes back at the next start.
class VeltraneAppBatchTest : public AppWindowTest {
protected:
    // A run that ends with a saved batch of one image open.
    wxString EndRunWithBatchOpen() {
        StartApp();
        app->SetBatch(std::make_unique<BatchDoc>(*app, true), true);
        BatchDoc& batch = *app->GetCurrentBatch();
        EXPECT_TRUE(batch.AddImageFile(CopySample("hopper.png", "item.png")));
        const wxString path = files / "holiday.amb";
        EXPECT_TRUE(batch.WriteBatchFile(path));
        // WriteBatchFile only writes to the path given; SetFilename ties the batch to that file,
        // which the next start is expected to reopen.
        batch.SetFilename(path);
        // Marked unchanged so that CloseApp meets no save question.
        batch.Modify(false);
        app->AddRecentBatch(path);
        CloseApp();
        return path;
    }

    // Quits answering No to saving the changed batch.
    void EndRunWithoutSavingTheBatch() {
        SeenMessageBox seen;
        wxTEST_DIALOG(Frame().Close(), ExpectMessageBox(wxID_NO, seen));
        // The close finishes through queued events; only once they are delivered is the main frame
        // expected to be gone.
        DeliverQueued();
        ASSERT_EQ(app->GetMainFrame(), nullptr);
        CloseApp();
    }
};

TEST_F(VeltraneAppBatchTest, TheBatchOpenAtTheEndReopensInsteadOfTheExample) {
    ProvideExampleImage();
    const wxString path = EndRunWithBatchOpen();
    CreateApp();
    // Read between CreateApp and Start, so the flag comes from the previous run's close, not from
    // this start.
    EXPECT_TRUE(ReadAppSettingBool(AppSetting::BatchWasOpen, false));
    Start();
    ASSERT_TRUE(app->IsBatchMode());
    EXPECT_EQ(app->GetCurrentBatch()->GetFilename(), path);
    EXPECT_EQ(app->GetCurrentBatch()->GetItemCount(), 1);
    EXPECT_EQ(app->GetSelectedCount(), 0);
    EXPECT_TRUE(Frame().GetBatchView()->GetPanel()->IsShown());
    // The title names the batch file alone, without its folder.
    EXPECT_EQ(Frame().GetTitle(), "holiday.amb - Tarnwick Ampliform Pro 2.3.4");
}

TEST_F(VeltraneAppBatchTest, AMissingBatchIsReportedDroppedFromTheListAndTheExampleOpens) {
    const wxString example = ProvideExampleImage();
    const wxString path = EndRunWithBatchOpen();
    std::filesystem::remove(path.ToStdString());
    CreateApp();
    SeenMessageBox seen;
    // Start meets exactly one box, an error answered with OK; afterwards the only recent entry is
    // dropped and the example image opens instead.
    wxTEST_DIALOG(Start(), ExpectMessageBox(wxID_OK, seen));
    EXPECT_EQ(seen.message, "Could not open file '" + path + "'.");
    EXPECT_EQ(app->GetRecentBatches().GetCount(), 0u);
    EXPECT_FALSE(app->IsBatchMode());
    EXPECT_EQ(SelectedImagePath(), example);
}

TEST_F(VeltraneAppBatchTest, AnImageArgumentOpensAndNoBatchReopens) {
    EndRunWithBatchOpen();
    const std::string image = CopySample("hopper.jpg", "argument.jpg");
    StartApp({image});
    EXPECT_FALSE(app->IsBatchMode());
    EXPECT_EQ(SelectedImagePath(), image);
    // The argument only takes precedence at this start: the remembered batch stays in the recent
    // list.
    EXPECT_EQ(app->GetRecentBatches().GetCount(), 1u);
}

TEST_F(VeltraneAppBatchTest, ClosingWithAChangedBatchAsksAndCancelKeepsTheWindowAndWritesNothing) {
    StartApp();
    app->SetBatch(std::make_unique<BatchDoc>(*app, true), true);
    ASSERT_TRUE(app->GetCurrentBatch()->AddImageFile(CopySample("hopper.png", "item.png")));
    SeenMessageBox seen;
    wxTEST_DIALOG(Frame().Close(), ExpectMessageBox(wxID_CANCEL, seen));
    DeliverQueued();
    EXPECT_EQ(seen.message, "The settings in the 'Untitled' batch have changed.\n\n"
                            "Do you want to save the changes?");
    ASSERT_NE(app->GetMainFrame(), nullptr);
    EXPECT_TRUE(Frame().IsShown());
    EXPECT_TRUE(app->IsBatchMode());
    wxString text;
    // A false result means the setting is absent: a cancelled close stores nothing, neither the
    // batch flag nor other settings.
    EXPECT_FALSE(ReadAppSettingString(AppSetting::BatchWasOpen, text, wxString()));
    EXPECT_FALSE(ReadAppSettingString(AppSetting::AutoPreview, text, wxString()));

    // The second close, answered No, removes the window.
    wxTEST_DIALOG(Frame().Close(), ExpectMessageBox(wxID_NO, seen));
    DeliverQueued();
    EXPECT_EQ(app->GetMainFrame(), nullptr);
    // Never saved, so there is no file for the next start to reopen.
    EXPECT_FALSE(ReadAppSettingBool(AppSetting::BatchWasOpen, true));
}

TEST_F(VeltraneAppBatchTest, ANewBatchLeftUnsavedAtTheEndIsNotReplacedByAnOlderOneAtTheNextStart) {
    const wxString example = ProvideExampleImage();
    EndRunWithBatchOpen();
    StartApp();
    ASSERT_TRUE(app->IsBatchMode());
    app->NewBatch();
    ASSERT_TRUE(app->GetCurrentBatch()->AddImageFile(CopySample("hopper.jpg", "new.jpg")));
    ASSERT_NO_FATAL_FAILURE(EndRunWithoutSavingTheBatch());
    StartApp();
    // The unsaved new batch had no file, so holiday.amb, though still listed, must not come back
    // in its place.
    EXPECT_FALSE(app->IsBatchMode());
    EXPECT_EQ(SelectedImagePath(), example);
    EXPECT_EQ(app->GetRecentBatches().GetCount(), 1u);
}

TEST_F(VeltraneAppBatchTest, AChangedBatchWithAFileLeftUnsavedReopensFromItsFile) {
    const wxString path = EndRunWithBatchOpen();
    StartApp();
    ASSERT_TRUE(app->IsBatchMode());
    ASSERT_TRUE(app->GetCurrentBatch()->AddImageFile(CopySample("hopper.jpg", "more.jpg")));
    ASSERT_NO_FATAL_FAILURE(EndRunWithoutSavingTheBatch());
    StartApp();
    ASSERT_TRUE(app->IsBatchMode());
    EXPECT_EQ(app->GetCurrentBatch()->GetFilename(), path);
    // One item, not two: the reopened batch holds what its file holds, without the image added
    // before quitting.
    EXPECT_EQ(app->GetCurrentBatch()->GetItemCount(), 1);
}

TEST_F(VeltraneAppBatchTest, ClearMenuEmptiesTheRecentBatchesAndThenIsDisabled) {
    StartApp();
    app->AddRecentBatch(files / "one.amb");
    app->AddRecentBatch(files / "two.amb");
    // Enabled only while the list has entries; the first recent entry's menu item is checked
    // alongside.
    EXPECT_TRUE(OpenMenu(Frame().GetFileMenu())->IsEnabled(kMenuClearRecentBatches));
    EXPECT_NE(Frame().GetRecentBatchesMenu()->FindItem(kMenuRecentBatchFirst), nullptr);
    Command(kMenuClearRecentBatches);
    EXPECT_EQ(app->GetRecentBatches().GetCount(), 0u);
    EXPECT_FALSE(OpenMenu(Frame().GetFileMenu())->IsEnabled(kMenuClearRecentBatches));
    EXPECT_EQ(Frame().GetRecentBatchesMenu()->FindItem(kMenuRecentBatchFirst), nullptr);
}

// Another copy of the program opens and clears batches while this one runs: the submenu shows
// what it stored once the File menu opens or the window comes to the front.
TEST_F(VeltraneAppBatchTest, RecentBatchesTakeInWhatAnotherCopyStored) {
    StartApp();
    app->AddRecentBatch(files / "mine.amb");
    ASSERT_EQ(anothercopy::SetText("Recent Batches", "file1", files / "theirs.amb"), 0);
    ASSERT_EQ(anothercopy::SetText("Recent Batches", "file2", files / "mine.amb"), 0);
    // Opening the File menu makes the program take in what the other copy stored; the entry
    // written as file1 comes first.
    EXPECT_TRUE(OpenMenu(Frame().GetFileMenu())->IsEnabled(kMenuClearRecentBatches));
    ASSERT_EQ(app->GetRecentBatches().GetCount(), 2u);
    EXPECT_EQ(app->GetRecentBatches().GetFile(0), wxString(files / "theirs.amb"));
    const wxMenuItem* first = Frame().GetRecentBatchesMenu()->FindItem(kMenuRecentBatchFirst);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetItemLabelText().EndsWith("theirs.amb")) << first->GetItemLabelText();

    ASSERT_EQ(anothercopy::DeleteKey("Recent Batches"), 0);
    wxActivateEvent toTheFront(wxEVT_ACTIVATE, true);
    // A window coming to the front takes in the deleted list as well, emptying both the list and
    // the submenu.
    Frame().ProcessWindowEvent(toTheFront);
    EXPECT_EQ(app->GetRecentBatches().GetCount(), 0u);
    EXPECT_EQ(Frame().GetRecentBatchesMenu()->FindItem(kMenuRecentBatchFirst), nullptr);
    EXPECT_FALSE(OpenMenu(Frame().GetFileMenu())->IsEnabled(kMenuClearRecentBatches));
}

TEST_F(VeltraneAppBatchTest, TheNewBatchToolAndBatchNewReachTheSameCommand) {
    StartApp();
    // The toolbar id is expected to reach the same handler as Batch > New, switching to batch mode
    // with the batch panel shown.
    Command(kToolNewBatch);
    EXPECT_TRUE(app->IsBatchMode());
    EXPECT_TRUE(Frame().GetBatchView()->GetPanel()->IsShown());
}

TEST_F(VeltraneAppBatchTest, AReopenedBatchShowsEveryColumnTitleWholeWithOrWithoutItems) {
    StartApp();
    Frame().SetSize(1000, 800);
    app->SetBatch(std::make_unique<BatchDoc>(*app, true), true);
    const std::string image = CopySample("hopper.png", "item.png");
    ASSERT_TRUE(app->GetCurrentBatch()->AddImageFile(image));
    const wxString path = files / "one.amb";
    ASSERT_TRUE(app->GetCurrentBatch()->WriteBatchFile(path));
    app->GetCurrentBatch()->Modify(false);
    BatchListCtrl* list = Frame().GetBatchView()->GetList();
    // Both passes reopen the same file; the second first deletes the image, so the titles are
    // checked with the list empty too.
    for (const bool itemFileGone : {false, true}) {
        SCOPED_TRACE(itemFileGone ? "the item's file is gone" : "the item opens");
        if (itemFileGone)
            std::filesystem::remove(image);
        // The item that no longer opens is reported; here only the columns matter.
        wxLogNull quiet;
        ASSERT_TRUE(app->OpenBatch(path, false));
        EXPECT_EQ(list->GetItemCount(), itemFileGone ? 0 : 1);
        for (int column = 0; column < list->GetColumnCount(); ++column) {
            wxListItem title;
            title.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(column, title);
            // Strictly wider than the title's text, so a title drawn exactly to the column's edge
            // still fails.
            EXPECT_GT(list->GetColumnWidth(column), list->GetTextExtent(title.GetText()).GetWidth())
                << title.GetText();
        }
    }
    // The batch lost its item: closing it would ask to save the change.
    app->GetCurrentBatch()->Modify(false);
}

TEST_F(VeltraneAppBatchTest, TheBatchReopenedAtStartNamesItsItemsInFull) {
    const wxString path = EndRunWithBatchOpen();
    CreateApp();
    Start();
    ASSERT_TRUE(app->IsBatchMode());
    ASSERT_EQ(app->GetCurrentBatch()->GetFilename(), path);
    BatchListCtrl* list = Frame().GetBatchView()->GetList();
    ASSERT_EQ(list->GetItemCount(), 1);
    // Column 0 shows the item's full path, not just its file name.
    EXPECT_EQ(list->GetItemText(0, 0).ToStdString(), files / "item.png");
}

// Save As moves the batch to its new file: the title names that file, and Recent Batches lists
// it first, every entry in the same form, its full path, wherever the files lie.
TEST_F(VeltraneAppBatchTest, SaveAsRetitlesTheWindowAndRecentBatchesListEveryEntryInFull) {
    StartApp();
    const wxString three = files / "three.amb";
    app->SetBatch(std::make_unique<BatchDoc>(*app, true), true);
    ASSERT_TRUE(app->GetCurrentBatch()->AddImageFile(CopySample("hopper.png", "item.png")));
    ASSERT_TRUE(app->GetCurrentBatch()->WriteBatchFile(three));
    app->GetCurrentBatch()->Modify(false);
    ASSERT_TRUE(app->OpenBatch(three, false));
    ASSERT_EQ(Frame().GetTitle(), "three.amb - Tarnwick Ampliform Pro 2.3.4");
    std::filesystem::create_directory(files / "elsewhere");
    const wxString saved = files / "elsewhere/saved.amb";
    bool savedAs = false;
    // The file dialog is answered with the path in the new folder; savedAs keeps SaveAs's result.
    wxTEST_DIALOG(savedAs = app->GetCurrentBatch()->SaveAs(), ExpectFileDialog(saved));
    ASSERT_TRUE(savedAs);
    EXPECT_EQ(app->GetCurrentBatch()->GetFilename(), saved);
    EXPECT_EQ(Frame().GetTitle(), "saved.amb - Tarnwick Ampliform Pro 2.3.4");

    wxMenu* recent = OpenMenu(Frame().GetRecentBatchesMenu());
    std::vector<wxString> labels;
    // Walks consecutive ids from the first recent-batch id until one is missing, so the entries
    // must use unbroken ids.
    for (int id = kMenuRecentBatchFirst; recent->FindItem(id) != nullptr; ++id)
        labels.push_back(recent->FindItem(id)->GetItemLabelText());
    // Numbered from 1, newest first, each a full path even though saved.amb lies in a subfolder.
    EXPECT_EQ(labels, (std::vector<wxString>{"1 " + saved, "2 " + three}));
}
