/*
 * Tests the batch document's user-facing prompts by scripting each modal with wxTEST_DIALOG, which
 * runs the call under test while the listed expectations answer a message box or file dialog in
 * order and record what was shown. Each test then checks the call's return value, the document's
 * modified state and file name, the files on disk, and the host's recent-batch and cannot-open
 * lists.
 */
#include "support/DialogExpectations.h"

#include "app/BatchDoc.h"
#include "app/BatchFile.h"

#include "BatchTestSupport.h"

#include "support/DisplaySession.h"

#include <wx/filedlg.h>

// The parts of the batch document that ask the user, answered through the dialog hook.
class BatchDocWindowTest : public BatchTest {
protected:
    DisplaySession display{"batch-doc-window-test"};
    ToolkitAssertsFail assertsFail;

    void SetUp() override {
        // A failed display start stops the test here, before the base set-up and the sample copy
        // run.
        ASSERT_TRUE(display.Started());
        BatchTest::SetUp();
        // The copied sample's path is the image each test adds as a batch item.
        image = CopySample("hopper.png", "a.png");
    }

    wxString image;
};

TEST_F(BatchDocWindowTest, ANewerBatchFormatIsRefusedWithAWarning) {
    // The version line names a newer format than the reader accepts, so reading stops with a
    // warning before any item is added.
    WriteWholeFile(folder / "newer.amb", "Version=1.2\n[Items/Item0]\nCmd=-i \"" +
                                             std::string(image.utf8_str()) + "\"\n");
    BatchDoc read(host, true);
    SeenMessageBox seen;
    // Starting at true means EXPECT_FALSE shows that ReadBatchFile really returned false.
    bool result = true;
    wxTEST_DIALOG(result = read.ReadBatchFile(PathOf("newer.amb")),
                  ExpectMessageBox(wxID_OK, seen));
    EXPECT_FALSE(result);
    EXPECT_EQ(seen.message, "The batch format of '" + PathOf("newer.amb") +
                                "' is incompatible with this format.");
    // The test fixes only the caption's suffix, not its start.
    EXPECT_TRUE(seen.caption.EndsWith(" - Warning")) << seen.caption;
    EXPECT_TRUE(seen.style & wxICON_WARNING);
    EXPECT_EQ(read.GetItemCount(), 0);
    // The refusal is reported through the message box alone and adds nothing to the host's
    // cannot-open list.
    EXPECT_TRUE(host.cannotOpen.empty());
}

// Millions of items took minutes to read before anything showed; a batch holds a bounded
// number, and a file of more is refused at once with the reason.
TEST_F(BatchDocWindowTest, ABatchOfMoreItemsThanABatchHoldsIsRefusedWithAWarning) {
    std::string text = "Version=1.1\nPathFormat=unix\n";
    // Writes the limit plus 40 item sections, for example 20040 with the 20000 named in the
    // message, so the count check refuses the file.
    for (int i = 0; i < kMostBatchItems + 40; ++i)
        text += "[Items/Item" + std::to_string(i) + "]\nCmd=x\n";
    WriteWholeFile(folder / "many.amb", text);
    BatchDoc read(host, true);
    SeenMessageBox seen;
    bool result = true;
    wxTEST_DIALOG(result = read.ReadBatchFile(PathOf("many.amb")), ExpectMessageBox(wxID_OK, seen));
    EXPECT_FALSE(result);
    EXPECT_EQ(seen.message, "The batch '" + PathOf("many.amb") +
                                "' cannot be opened: a batch holds at most 20000 items.");
    EXPECT_TRUE(seen.style & wxICON_WARNING);
    EXPECT_EQ(read.GetItemCount(), 0);
    EXPECT_TRUE(host.cannotOpen.empty());
}

TEST_F(BatchDocWindowTest, SaveAsAddsTheExtensionAndSaves) {
    BatchDoc batch(host, true);
    ASSERT_TRUE(batch.AddImageFile(image));
    bool saved = false;
    // The dialog is answered with a name lacking the extension, and SaveAs appends ".amb" before
    // writing, clearing the modified flag and recording the file as recent.
    wxTEST_DIALOG(saved = batch.SaveAs(), ExpectFileDialog(PathOf("holiday")));
    EXPECT_TRUE(saved);
    EXPECT_EQ(batch.GetFilename(), PathOf("holiday.amb"));
    EXPECT_EQ(batch.GetUserReadableName(), "holiday.amb");
    EXPECT_FALSE(batch.IsModified());
    EXPECT_EQ(host.recentBatches, std::vector<wxString>{PathOf("holiday.amb")});

    // A fresh document reads the saved file back to show the single item was written.
    BatchDoc read(host, true);
    ASSERT_TRUE(read.ReadBatchFile(PathOf("holiday.amb")));
    EXPECT_EQ(read.GetItemCount(), 1);
}

TEST_F(BatchDocWindowTest, CancellingSaveAsKeepsTheBatchUnsaved) {
    BatchDoc batch(host, true);
    ASSERT_TRUE(batch.AddImageFile(image));
    bool saved = true;
    // Cancelling the file dialog leaves the name empty, the batch modified and nothing recorded as
    // recent.
    wxTEST_DIALOG(saved = batch.SaveAs(), wxExpectDismissableModal<wxFileDialog>(wxID_CANCEL));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(batch.IsModified());
    EXPECT_TRUE(batch.GetFilename().empty());
    EXPECT_TRUE(host.recentBatches.empty());
}

TEST_F(BatchDocWindowTest, SaveAsAsksBeforeReplacingAFile) {
    WriteWholeFile(folder / "old.amb", "old contents\n");
    BatchDoc batch(host, true);
    ASSERT_TRUE(batch.AddImageFile(image));
    SeenMessageBox question;
    bool saved = true;
    // "old" still maps to old.amb, so the replace question appears, and answering No leaves the
    // file untouched and SaveAs returns false.
    wxTEST_DIALOG(saved = batch.SaveAs(), ExpectFileDialog(PathOf("old")),
                  ExpectMessageBox(wxID_NO, question));
    EXPECT_FALSE(saved);
    EXPECT_EQ(question.message,
              "The file '" + PathOf("old.amb") + "' already exists.\nDo you want to replace it?");
    EXPECT_EQ(ReadWholeFile(folder / "old.amb"), "old contents\n");
    EXPECT_TRUE(batch.IsModified());

    // The second pass gives the full name and answers Yes, so the file is overwritten.
    wxTEST_DIALOG(saved = batch.SaveAs(), ExpectFileDialog(PathOf("old.amb")),
                  ExpectMessageBox(wxID_YES, question));
    EXPECT_TRUE(saved);
    EXPECT_NE(ReadWholeFile(folder / "old.amb"), "old contents\n");
    EXPECT_EQ(batch.GetFilename(), PathOf("old.amb"));
}

TEST_F(BatchDocWindowTest, ImageModeAsksNothingAboutItsImageOrItsChanges) {
    // Without SetIsBatch(true) the document stays in image mode, where neither call should ask
    // anything.
    BatchDoc placeholder(host, true);
    placeholder.SetCurrentImage(std::make_unique<FilterDoc>());
    placeholder.Modify(true);
    SeenMessageBox seen;
    CurrentImageAnswer answer = CurrentImageAnswer::Cancelled;
    bool keepGoing = false;
    // The comma expression runs both calls in one scripted scope, and the Optional box passes
    // whether or not it appears; the empty message then proves none appeared.
    wxTEST_DIALOG(
        (answer = placeholder.OfferToAddCurrentImage(), keepGoing = placeholder.AskSaveChanges()),
        ExpectMessageBox(wxID_CANCEL, seen).Optional());
    EXPECT_EQ(answer, CurrentImageAnswer::Settled);
    EXPECT_TRUE(keepGoing);
    EXPECT_TRUE(seen.message.empty()) << seen.message;
    EXPECT_NE(placeholder.GetCurrentImage(), nullptr);
}

TEST_F(BatchDocWindowTest, SavingTheChangesOfABatchWithoutAFileAsksForOne) {
    BatchDoc batch(host, true);
    // Batch mode makes unsaved changes prompt, and with no file name a Yes leads on to the file
    // dialog.
    batch.SetIsBatch(true);
    ASSERT_TRUE(batch.AddImageFile(image));
    SeenMessageBox question;
    bool keepGoing = false;
    wxTEST_DIALOG(keepGoing = batch.AskSaveChanges(), ExpectMessageBox(wxID_YES, question),
                  ExpectFileDialog(PathOf("named")));
    EXPECT_TRUE(keepGoing);
    EXPECT_EQ(question.message, "The settings in the 'Untitled' batch have changed.\n\nDo you "
                                "want to save the changes?");
    EXPECT_FALSE(batch.IsModified());
    EXPECT_EQ(batch.GetFilename(), PathOf("named.amb"));
    EXPECT_NE(ReadWholeFile(folder / "named.amb").find("a.png"), std::string::npos);
}

TEST_F(BatchDocWindowTest, DecliningTheOpenImageLeavesItToTheCaller) {
    BatchDoc batch(host, true);
    batch.SetIsBatch(true);
    batch.SetCurrentImage(std::make_unique<FilterDoc>());
    // Each case is an answer to the offer box with the expected result, whether the image stays
    // open and the item count afterwards.
    const struct {
        int answer;
        CurrentImageAnswer expected;
        bool imageStaysOpen;
        int items;
    } cases[] = {
        {wxID_CANCEL, CurrentImageAnswer::Cancelled, true, 0},
        {wxID_NO, CurrentImageAnswer::Declined, true, 0},
        {wxID_YES, CurrentImageAnswer::Settled, false, 1},
    };
    // The cases share one document, so Yes comes last: it adds the image as an item and closes it,
    // leaving nothing to offer afterwards.
    for (const auto& step : cases) {
        SeenMessageBox offer;
        CurrentImageAnswer answer = CurrentImageAnswer::Cancelled;
        wxTEST_DIALOG(answer = batch.OfferToAddCurrentImage(),
                      ExpectMessageBox(step.answer, offer));
        EXPECT_EQ(answer, step.expected) << "answer " << step.answer;
        EXPECT_EQ(batch.GetCurrentImage() != nullptr, step.imageStaysOpen)
            << "answer " << step.answer;
        EXPECT_EQ(batch.GetItemCount(), step.items) << "answer " << step.answer;
    }
}
