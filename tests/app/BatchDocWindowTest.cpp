#include "support/DialogExpectations.h"

#include "app/BatchDoc.h"

#include "BatchTestSupport.h"

#include "support/DisplaySession.h"

#include <wx/filedlg.h>

// The parts of the batch document that ask the user, answered through the dialog hook.
class BatchDocWindowTest : public BatchTest {
protected:
    DisplaySession display{"batch-doc-window-test"};
    ToolkitAssertsFail assertsFail;

    void SetUp() override {
        ASSERT_TRUE(display.Started());
        BatchTest::SetUp();
        image = CopySample("hopper.png", "a.png");
    }

    wxString image;
};

TEST_F(BatchDocWindowTest, ANewerBatchFormatIsRefusedWithAWarning) {
    WriteWholeFile(folder / "newer.amb", "Version=1.2\n[Items/Item0]\nCmd=-i \"" +
                                             std::string(image.utf8_str()) + "\"\n");
    BatchDoc read(host, true);
    SeenMessageBox seen;
    bool result = true;
    wxTEST_DIALOG(result = read.ReadBatchFile(PathOf("newer.amb")),
                  ExpectMessageBox(wxID_OK, seen));
    EXPECT_FALSE(result);
    EXPECT_EQ(seen.message, "The batch format of '" + PathOf("newer.amb") +
                                "' is incompatible with this format.");
    EXPECT_TRUE(seen.caption.EndsWith(" - Warning")) << seen.caption;
    EXPECT_TRUE(seen.style & wxICON_WARNING);
    EXPECT_EQ(read.GetItemCount(), 0);
    EXPECT_TRUE(host.cannotOpen.empty());
}

TEST_F(BatchDocWindowTest, SaveAsAddsTheExtensionAndSaves) {
    BatchDoc batch(host, true);
    ASSERT_TRUE(batch.AddImageFile(image));
    bool saved = false;
    wxTEST_DIALOG(saved = batch.SaveAs(), ExpectFileDialog(PathOf("holiday")));
    EXPECT_TRUE(saved);
    EXPECT_EQ(batch.GetFilename(), PathOf("holiday.amb"));
    EXPECT_EQ(batch.GetUserReadableName(), "holiday.amb");
    EXPECT_FALSE(batch.IsModified());
    EXPECT_EQ(host.recentBatches, std::vector<wxString>{PathOf("holiday.amb")});

    BatchDoc read(host, true);
    ASSERT_TRUE(read.ReadBatchFile(PathOf("holiday.amb")));
    EXPECT_EQ(read.GetItemCount(), 1);
}

TEST_F(BatchDocWindowTest, CancellingSaveAsKeepsTheBatchUnsaved) {
    BatchDoc batch(host, true);
    ASSERT_TRUE(batch.AddImageFile(image));
    bool saved = true;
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
    wxTEST_DIALOG(saved = batch.SaveAs(), ExpectFileDialog(PathOf("old")),
                  ExpectMessageBox(wxID_NO, question));
    EXPECT_FALSE(saved);
    EXPECT_EQ(question.message,
              "The file '" + PathOf("old.amb") + "' already exists.\nDo you want to replace it?");
    EXPECT_EQ(ReadWholeFile(folder / "old.amb"), "old contents\n");
    EXPECT_TRUE(batch.IsModified());

    wxTEST_DIALOG(saved = batch.SaveAs(), ExpectFileDialog(PathOf("old.amb")),
                  ExpectMessageBox(wxID_YES, question));
    EXPECT_TRUE(saved);
    EXPECT_NE(ReadWholeFile(folder / "old.amb"), "old contents\n");
    EXPECT_EQ(batch.GetFilename(), PathOf("old.amb"));
}
