#include "AppWindowTest.h"

#include "BatchSettingsDriver.h"
#include "SaveTestSupport.h"

#include "app/BatchDoc.h"
#include "app/BatchListCtrl.h"
#include "app/BatchRowTexts.h"
#include "app/MainMenuIds.h"
#include "app/amBatchView.h"

#include <filesystem>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

class VeltraneAppRunBatchTest : public AppWindowTest {
protected:
    // Runs the current batch into the folder as PNG files with the action, through the batch
    // settings dialog and the save progress dialog.
    void RunBatchInto(const std::string& folder, FileExistsAction action) {
        savetest::ScriptedDialogs dialogs;
        dialogs.Expect(UseBatchSettings([&](GlobalBatchSettingsDialog& dialog) {
            dialog.GetFolderText()->SetValue(wxString::FromUTF8(folder));
            ChooseFormatKey(dialog, "png");
            dialog.GetActionBox()->SetSelection(action);
            EXPECT_TRUE(PressStartBatch(dialog));
            return wxID_OK;
        }));
        dialogs.OnSaveDialog([](SaveDialog& dialog) { savetest::CloseWhenEnded(dialog, [] {}); });
        Command(kMenuBatchFirst + kBatchRun);
        EXPECT_EQ(dialogs.SaveDialogsShown(), 1);
    }
};

TEST_F(VeltraneAppRunBatchTest, BatchRunAsksOverTheMainWindowAndSavesEveryItem) {
    StartApp();
    app->SetBatch(std::make_unique<BatchDoc>(*app, true), true);
    BatchDoc& batch = *app->GetCurrentBatch();
    ASSERT_TRUE(batch.AddImageFile(CopySample("hopper.png", "item.png")));
    const std::string results = files / "results";
    std::filesystem::create_directory(results);

    wxWindow* settingsParent = nullptr;
    int saveDialogsShown = 0;
    {
        savetest::ScriptedDialogs dialogs;
        dialogs.Expect(UseBatchSettings([&](GlobalBatchSettingsDialog& dialog) {
            settingsParent = dialog.GetParent();
            dialog.GetFolderText()->SetValue(wxString::FromUTF8(results));
            ChooseFormatKey(dialog, "bmp");
            EXPECT_TRUE(PressStartBatch(dialog));
            return wxID_OK;
        }));
        dialogs.OnSaveDialog([](SaveDialog& dialog) { savetest::CloseWhenEnded(dialog, [] {}); });
        Command(kMenuBatchFirst + kBatchRun);
        saveDialogsShown = dialogs.SaveDialogsShown();
    }
    EXPECT_EQ(settingsParent, &Frame());
    EXPECT_EQ(saveDialogsShown, 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(results + "/item.bmp"));
    EXPECT_EQ(batch.GetOutputFormat(), "bmp");
    EXPECT_TRUE(batch.IsModified());
    // Leaves without the question about the batch's changes.
    batch.Modify(false);
    CloseApp();
}

// An item whose source an earlier item of the run replaced is read again before it is saved; its
// row then tells what was read and what was written, not what the source held before the run.
TEST_F(VeltraneAppRunBatchTest, TheRowOfAnItemReadAgainShowsWhatWasReadAndWritten) {
    constexpr long kInputSizeColumn = 1;
    constexpr long kOutputSizeColumn = 4;
    StartApp();
    app->SetBatch(std::make_unique<BatchDoc>(*app, true), true);
    BatchDoc& batch = *app->GetCurrentBatch();
    const std::string results = files / "results";
    std::filesystem::create_directory(results);
    // The first item, 128 x 128 at 75 %, writes results/shared.png, which the second item
    // reads: a 64 x 64 image until then.
    const std::string shared = results + "/shared.png";
    std::filesystem::copy_file(std::string(AMP_SAMPLES_DIR) + "/16bit.cropped.tif", shared);
    ASSERT_TRUE(batch.AddImageFile(CopySample("hopper.png", "shared.png")));
    ASSERT_TRUE(batch.AddImageFile(shared));
    batch.GetItems()[0]->SetPixelWidth(75.0, kUnitPixelPercent);
    FilterDoc& later = *batch.GetItems()[1];
    later.SetPixelWidth(50.0, kUnitPixelPercent);
    BatchListCtrl& list = *Frame().GetBatchView()->GetList();
    for (long row = 0; row < list.GetItemCount(); ++row)
        list.UpdateRowTexts(row, kRowAllTexts);
    ASSERT_TRUE(list.GetItemText(1, kInputSizeColumn).StartsWith("64 x 64 @ "))
        << list.GetItemText(1, kInputSizeColumn);
    ASSERT_TRUE(list.GetItemText(1, kOutputSizeColumn).StartsWith("32 x 32 ("))
        << list.GetItemText(1, kOutputSizeColumn);

    RunBatchInto(results, kFileExistsOverwrite);
    // It read the first item's 96 x 96 result and wrote half of it beside that file.
    const savetest::ReadBackImage written = savetest::ReadBack(results + "/shared1.png");
    ASSERT_TRUE(written.ok);
    EXPECT_EQ(written.width, 48u);
    EXPECT_EQ(written.height, 48u);
    const wxString input = list.GetItemText(1, kInputSizeColumn);
    const wxString output = list.GetItemText(1, kOutputSizeColumn);
    EXPECT_TRUE(input.StartsWith("96 x 96 @ ")) << input;
    EXPECT_TRUE(output.StartsWith("48 x 48 (")) << output;
    // The rest of each text as the item now reads: its resolution and print size.
    EXPECT_EQ(input, InputSizeText(later));
    EXPECT_EQ(output, OutputSizeText(later));
    batch.Modify(false);
    CloseApp();
}
