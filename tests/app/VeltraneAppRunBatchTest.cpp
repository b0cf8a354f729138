#include "AppWindowTest.h"

#include "BatchSettingsDriver.h"
#include "SaveTestSupport.h"

#include "app/BatchDoc.h"
#include "app/MainMenuIds.h"

#include <filesystem>
#include <wx/textctrl.h>

class VeltraneAppRunBatchTest : public AppWindowTest {};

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
