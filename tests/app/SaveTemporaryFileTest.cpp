// The temporary file every save of the window writes beside its target, Save As and a batch
// run alike: it is made new, never through a link nor over anything that has its name, and it
// is the only file the save removes or renames.

#include "SaveTestSupport.h"

#include "app/BatchRun.h"
#include "app/SaveAsCommand.h"
#include "framework/twSavePrefsDialog.h"

#include "BatchSettingsDriver.h"

#include "support/ErrorRecorder.h"
#include "support/PathOccupants.h"

#include <optional>
#include <wx/filedlg.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

using namespace savetest;

namespace {

const std::array<uint8_t, 3> kGreen = {30, 180, 60};

// Ends without writing a row, as a method that fails does: the save fails after it made its
// temporary file.
class RowlessMethod : public FilterBilinear {
public:
    uint32_t GetMethodId() const override { return MakeMethodId('n', 'o', 'r', 'w'); }
    wxString GetKey() const override { return "rowless"; }
    std::unique_ptr<Filter> NewInstance() const override {
        return std::make_unique<RowlessMethod>();
    }
    void Apply(ImageAccessorBase&, const IxaRectF&, ImageAccessorBase&, const IxaRect&, FilterDoc*,
               ResizeBase&, bool, uint32_t) override {}
};

// A name of 255 bytes, as long as a name may be; its temporary file needs a shorter one.
std::string LongestName(char letter, const std::string& extension) {
    return std::string(255 - extension.size(), letter) + extension;
}

} // namespace

class SaveTemporaryFileTest : public SaveTest {
protected:
    static constexpr int kRowlessMethod = kGatedMethod + 1;

    void SetUp() override {
        SaveTest::SetUp();
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        RegisterResizeMethod(new RowlessMethod, *config);
        std::filesystem::create_directory(PathOf("out"));
        std::filesystem::create_directory(PathOf("outside"));
        occupants.emplace(PathOf("outside"));
    }

    // Save As of the open image into the chosen file, the dialogs answered as a user does;
    // whether it was saved.
    bool SaveAs(const std::string& chosen) {
        ScriptedDialogs dialogs;
        dialogs.Expect(ExpectFileDialog(wxString::FromUTF8(chosen)));
        dialogs.Expect(AnswerDialog<twSavePrefsDialog>(wxID_OK));
        dialogs.OnSaveDialog([](SaveDialog& dialog) { CloseWhenEnded(dialog, [] {}); });
        wxString lastFormat = "png";
        const bool saved = RunSaveAs(nullptr, *batch, lastFormat);
        EXPECT_EQ(dialogs.SaveDialogsShown(), 1);
        return saved;
    }

    std::vector<std::string> InOut() const { return SortedNamesIn(PathOf("out")); }

    std::optional<PathOccupants> occupants;
};

TEST_F(SaveTemporaryFileTest, SaveAsLeavesWhateverHasTheTemporaryNameAsItWas) {
    int sources = 0;
    for (const OccupantCase& c : kOccupantCases) {
        SCOPED_TRACE(c.label);
        const std::string chosen = PathOf("out/x.png");
        occupants->Place(c.occupant, chosen + ".part");
        const std::string source = "photo" + std::to_string(++sources) + ".tif";
        SetCurrentImage(WriteImage(source, 10, 4, kGreen), PathOf("elsewhere.bmp"), kNearestMethod);
        ErrorRecorder errors;
        EXPECT_TRUE(SaveAs(chosen));
        wxLog::FlushActive();
        EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
        EXPECT_FALSE(std::filesystem::is_symlink(chosen));
        const ReadBackImage written = ReadBack(chosen);
        EXPECT_TRUE(written.ok);
        EXPECT_EQ(written.width, 10u);
        EXPECT_EQ(written.height, 4u);
        occupants->ExpectUntouched(c.occupant, chosen + ".part");
        EXPECT_EQ(InOut(), (std::vector<std::string>{"x.png", "x.png.part"}));
        std::filesystem::remove_all(PathOf("out"));
        std::filesystem::create_directory(PathOf("out"));
    }
}

TEST_F(SaveTemporaryFileTest, SaveAsKeepsAnOpenImageOfTheTemporaryName) {
    const std::string source = PathOf("out/photo.png.part");
    std::filesystem::rename(WriteImage("photo.tif", 10, 4, kGreen), source);
    const std::string sourceBytes = ReadWholeFile(source);
    SetCurrentImage(source, PathOf("elsewhere.bmp"), kNearestMethod);
    const std::string chosen = PathOf("out/photo.png");
    ErrorRecorder errors;
    EXPECT_TRUE(SaveAs(chosen));
    EXPECT_EQ(ReadWholeFile(source), sourceBytes);
    const ReadBackImage written = ReadBack(chosen);
    EXPECT_TRUE(written.ok);
    EXPECT_EQ(written.width, 10u);
    EXPECT_EQ(InOut(), (std::vector<std::string>{"photo.png", "photo.png.part"}));
}

TEST_F(SaveTemporaryFileTest, ASaveAsThatFailsKeepsTheUsersFileOfTheTemporaryName) {
    const std::string chosen = PathOf("out/x.png");
    occupants->Place(Occupant::File, chosen + ".part");
    SetCurrentImage(WriteImage("photo.tif", 10, 4, kGreen), PathOf("elsewhere.bmp"),
                    kRowlessMethod);
    ErrorRecorder errors;
    EXPECT_FALSE(SaveAs(chosen));
    wxLog::FlushActive();
    EXPECT_EQ(errors.errors, std::vector<wxString>{"Output ended after 0 of 4 rows."});
    occupants->ExpectUntouched(Occupant::File, chosen + ".part");
    EXPECT_EQ(InOut(), std::vector<std::string>{"x.png.part"});
}

TEST_F(SaveTemporaryFileTest, SaveAsWritesATargetOfTheLongestName) {
    const std::string chosen = PathOf("out/" + LongestName('n', ".png"));
    SetCurrentImage(WriteImage("photo.tif", 10, 4, kGreen), PathOf("elsewhere.bmp"),
                    kNearestMethod);
    ErrorRecorder errors;
    EXPECT_TRUE(SaveAs(chosen));
    wxLog::FlushActive();
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    const ReadBackImage written = ReadBack(chosen);
    EXPECT_TRUE(written.ok);
    EXPECT_EQ(written.width, 10u);
    EXPECT_EQ(InOut(), std::vector<std::string>{LongestName('n', ".png")});
}

// One run with the action Skip, which asks that nothing be replaced: each item meets one of the
// cases at its output's temporary name. An item whose source has the temporary name of a
// later item's output is read after that output was saved.
TEST_F(SaveTemporaryFileTest, ABatchRunLeavesEveryFileOfATemporaryNameAsItWas) {
    batch->SetIsBatch(true);
    const std::string out = PathOf("out");
    const auto add = [this](const std::string& source, int method) {
        EXPECT_TRUE(batch->AddImageFile(wxString::FromUTF8(source)));
        batch->GetItems()[batch->GetItemCount() - 1]->SetMethodIndex(method);
    };
    const char* const occupied[] = {"a", "b", "c", "d"};
    for (size_t index = 0; index < std::size(kOccupantCases); ++index) {
        const std::string name = occupied[index];
        add(WriteImage(name + ".tif", 6, 4, kGreen), kNearestMethod);
        occupants->Place(kOccupantCases[index].occupant, out + "/" + name + ".png.part");
    }
    add(WriteImage("f.tif", 6, 4, kGreen), kNearestMethod);
    const std::string laterSource = out + "/f.png.part";
    std::filesystem::rename(WriteImage("later.tif", 8, 2, kGreen), laterSource);
    const std::string laterBytes = ReadWholeFile(laterSource);
    add(laterSource, kNearestMethod);
    add(WriteImage(LongestName('n', ".tif"), 6, 4, kGreen), kNearestMethod);
    occupants->Place(Occupant::File, out + "/g.png.part");
    add(WriteImage("g.tif", 6, 4, kGreen), kRowlessMethod);

    wxString saveLog;
    {
        ScriptedDialogs dialogs;
        dialogs.Expect(UseBatchSettings([&out](GlobalBatchSettingsDialog& dialog) {
            dialog.GetFolderText()->SetValue(wxString::FromUTF8(out));
            ChooseFormatKey(dialog, "png");
            dialog.GetActionBox()->SetSelection(kFileExistsSkip);
            EXPECT_TRUE(PressStartBatch(dialog));
            return wxID_OK;
        }));
        dialogs.OnSaveDialog([&saveLog](SaveDialog& dialog) {
            CloseWhenEnded(dialog,
                           [&saveLog, &dialog] { saveLog = dialog.GetLogText()->GetValue(); });
        });
        RunBatch(*batch, nullptr);
        EXPECT_EQ(dialogs.SaveDialogsShown(), 1);
    }
    EXPECT_NE(saveLog.find("Items saved: 7, skipped: 0, failed: 1"), wxString::npos) << saveLog;
    for (size_t index = 0; index < std::size(kOccupantCases); ++index) {
        SCOPED_TRACE(kOccupantCases[index].label);
        const std::string target = out + "/" + occupied[index] + ".png";
        EXPECT_FALSE(std::filesystem::is_symlink(target));
        EXPECT_EQ(ReadBack(target).width, 6u);
        occupants->ExpectUntouched(kOccupantCases[index].occupant, target + ".part");
    }
    EXPECT_EQ(ReadBack(out + "/f.png").width, 6u);
    EXPECT_EQ(ReadWholeFile(laterSource), laterBytes);
    EXPECT_EQ(ReadBack(out + "/f.png.png").width, 8u);
    EXPECT_EQ(ReadBack(out + "/" + LongestName('n', ".png")).width, 6u);
    occupants->ExpectUntouched(Occupant::File, out + "/g.png.part");
    EXPECT_EQ(InOut(),
              (std::vector<std::string>{"a.png", "a.png.part", "b.png", "b.png.part", "c.png",
                                        "c.png.part", "d.png", "d.png.part", "f.png", "f.png.part",
                                        "f.png.png", "g.png.part", LongestName('n', ".png")}));
}
