#include "support/DialogExpectations.h"

#include "app/BatchRun.h"

#include "BatchSettingsDriver.h"
#include "BatchTestSupport.h"

#include "app/BatchDoc.h"
#include "imagelib/codecs/TgaCodec.h"

#include "support/DisplaySession.h"
#include "support/ErrorRecorder.h"

#include <filesystem>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

namespace {

const std::vector<wxString> kNavigatorBracket = {"reset navigator once", "restore navigator"};

// The item's output as the run leaves it.
struct ItemOutput {
    wxString path;
    wxString format;
    bool createSubfolders;
    FileExistsAction action;

    bool operator==(const ItemOutput& other) const {
        return path == other.path && format == other.format &&
               createSubfolders == other.createSubfolders && action == other.action;
    }
};

std::ostream& operator<<(std::ostream& out, const ItemOutput& output) {
    return out << output.path << " " << output.format << " " << output.createSubfolders << " "
               << output.action;
}

ItemOutput OutputOf(const FilterDoc& item) {
    return {item.GetOutputPath(), item.GetOutputFormat(), item.GetCreateSubfolders(),
            item.GetFileExistsAction()};
}

} // namespace

class BatchRunTest : public BatchTest {
protected:
    DisplaySession display{"batch-run-test"};
    ToolkitAssertsFail assertsFail;
    std::unique_ptr<BatchDoc> batch;

    void SetUp() override {
        ASSERT_TRUE(display.Started());
        BatchTest::SetUp();
        RegisterFormatCodec(NewFormatCodec<TgaCodec>);
        std::filesystem::create_directories(folder / "results");
        batch = std::make_unique<BatchDoc>(host, false);
        batch->SetIsBatch(true);
        ASSERT_TRUE(batch->AddImageFile(CopySample("hopper.png", "first.png")));
        ASSERT_TRUE(batch->AddImageFile(CopySample("bmpsuite/good/rgb24.bmp", "second.bmp")));
        batch->SetOutputFolder("/srv/before/");
        batch->SetOutputFormat("png");
        batch->Modify(false);
    }
    void TearDown() override {
        batch.reset();
        BatchTest::TearDown();
    }

    FilterDoc& Item(int index) { return *batch->GetItems()[index]; }
    std::vector<ItemOutput> Outputs() { return {OutputOf(Item(0)), OutputOf(Item(1))}; }
    // The batch and its items as SetUp left them, and the navigator never stopped.
    void ExpectUnchanged(const std::vector<ItemOutput>& itemsBefore) {
        EXPECT_FALSE(batch->IsModified());
        EXPECT_EQ(batch->GetOutputFolder(), "/srv/before/");
        EXPECT_EQ(batch->GetOutputFormat(), "png");
        EXPECT_EQ(Outputs(), itemsBefore);
        EXPECT_TRUE(host.commands.empty());
    }
    // Runs the batch; the dialog does what the test asks and ends with its code.
    void Run(std::function<int(GlobalBatchSettingsDialog&)> use) {
        wxTEST_DIALOG(RunBatch(*batch, nullptr), UseBatchSettings(std::move(use)));
    }
    // Runs the batch with the folder typed, the format and action chosen, and Start Batch.
    void RunWith(const wxString& typedFolder, const wxString& format, FileExistsAction action) {
        Run([&](GlobalBatchSettingsDialog& dialog) {
            dialog.GetFolderText()->SetValue(typedFolder);
            ChooseFormatKey(dialog, format);
            dialog.GetActionBox()->SetSelection(action);
            EXPECT_TRUE(PressStartBatch(dialog));
            return wxID_OK;
        });
    }
};

TEST_F(BatchRunTest, TheSettingsGoIntoTheBatchAndEveryItem) {
    Item(0).SetCreateSubfolders(true);
    const wxString results = PathOf("results") + "/";
    RunWith(PathOf("results"), "bmp", kFileExistsOverwrite);

    EXPECT_EQ(batch->GetOutputFolder(), results);
    EXPECT_EQ(batch->GetOutputFormat(), "bmp");
    EXPECT_EQ(batch->GetFileExistsAction(), kFileExistsOverwrite);
    EXPECT_FALSE(batch->GetCreateSubfolders());
    EXPECT_TRUE(batch->IsModified());
    // Every output takes the format's key as its extension, whatever it had.
    EXPECT_EQ(Outputs(), (std::vector<ItemOutput>{
                             {results + "first.bmp", "bmp", false, kFileExistsOverwrite},
                             {results + "second.bmp", "bmp", false, kFileExistsOverwrite}}));
    EXPECT_EQ(host.commands, kNavigatorBracket);
}

TEST_F(BatchRunTest, TheDialogShowsTheBatchsSettings) {
    batch->SetFileExistsAction(kFileExistsUniqueName);
    Run([](GlobalBatchSettingsDialog& dialog) {
        EXPECT_EQ(dialog.GetFolder(), "/srv/before/");
        EXPECT_EQ(dialog.GetFormatKey(), "png");
        EXPECT_EQ(dialog.GetFileExistsAction(), kFileExistsUniqueName);
        return wxID_CANCEL;
    });
}

TEST_F(BatchRunTest, ASecondRunWithTheSameSettingsLeavesTheBatchUnmodified) {
    RunWith(PathOf("results"), "bmp", kFileExistsOverwrite);
    batch->Modify(false);
    const std::vector<ItemOutput> first = Outputs();

    // The same folder, shown as stored, and once more typed another way.
    Run([](GlobalBatchSettingsDialog& dialog) {
        EXPECT_TRUE(PressStartBatch(dialog));
        return wxID_OK;
    });
    EXPECT_FALSE(batch->IsModified());
    RunWith(PathOf("results/../results/."), "bmp", kFileExistsOverwrite);
    EXPECT_FALSE(batch->IsModified());
    EXPECT_EQ(Outputs(), first);

    // Any one setting that differs marks it.
    RunWith(PathOf("results"), "bmp", kFileExistsSkip);
    EXPECT_TRUE(batch->IsModified());
}

TEST_F(BatchRunTest, InvalidFolderNamesAreReportedAndChangeNothing) {
    const std::vector<ItemOutput> before = Outputs();
    for (const wxString& name : {wxString(), PathOf("results/out.jpg")}) {
        SeenMessageBox seen;
        // The dialog ends with Start Batch whatever its own checks say: the run checks again.
        wxTEST_DIALOG(RunBatch(*batch, nullptr),
                      UseBatchSettings([&](GlobalBatchSettingsDialog& dialog) {
                          dialog.GetFolderText()->SetValue(name);
                          ChooseFormatKey(dialog, "bmp");
                          return wxID_OK;
                      }),
                      ExpectMessageBox(wxID_OK, seen));
        EXPECT_EQ(seen.caption, "Message");
        EXPECT_EQ(seen.message, "'" + name + "' is not a valid folder name.");
        EXPECT_TRUE(seen.style & wxOK);
        EXPECT_FALSE(seen.style & wxCANCEL);
    }
    ExpectUnchanged(before);
}

TEST_F(BatchRunTest, CancelChangesNothing) {
    const std::vector<ItemOutput> before = Outputs();
    Run([&](GlobalBatchSettingsDialog& dialog) {
        dialog.GetFolderText()->SetValue(PathOf("results"));
        ChooseFormatKey(dialog, "bmp");
        return wxID_CANCEL;
    });
    ExpectUnchanged(before);
}

TEST_F(BatchRunTest, AnItemOverTheLimitRefusesAFormatThatCannotHoldIt) {
    ErrorRecorder errors;
    Item(1).SetPixelWidth(65501, kUnitPixels);
    Run([](GlobalBatchSettingsDialog& dialog) {
        ChooseFormatKey(dialog, "tga");
        EXPECT_FALSE(PressStartBatch(dialog));
        ChooseFormatKey(dialog, "png");
        return wxID_CANCEL;
    });
    EXPECT_EQ(errors.errors,
              std::vector<wxString>{"The selected output format does not support large images."});
}

TEST_F(BatchRunTest, AnEmptyFormatLeavesTheOutputsWithoutExtension) {
    BatchRunSettings settings;
    settings.folder = PathOf("results");
    ApplyBatchRunSettings(*batch, settings);
    const wxString results = PathOf("results") + "/";
    EXPECT_EQ(Outputs(),
              (std::vector<ItemOutput>{{results + "first", "", false, kFileExistsSkip},
                                       {results + "second", "", false, kFileExistsSkip}}));
}
