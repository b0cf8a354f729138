#include "SaveTestSupport.h"

#include "app/BatchRun.h"
#include "framework/Translations.h"

#include "BatchSettingsDriver.h"

#include "support/ErrorRecorder.h"

#include <cstdlib>
#include <filesystem>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

using namespace savetest;

namespace {

const std::array<uint8_t, 3> kRed = {200, 20, 30};
const std::array<uint8_t, 3> kBlue = {10, 30, 220};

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

// The method's default unsharp masking may move a channel by a step or two.
bool IsNear(const std::array<uint8_t, 3>& colour, const std::array<uint8_t, 3>& expected) {
    constexpr int kTolerance = 3;
    for (size_t channel = 0; channel < colour.size(); ++channel) {
        if (std::abs(colour[channel] - expected[channel]) > kTolerance)
            return false;
    }
    return true;
}

ItemOutput OutputOf(const FilterDoc& item) {
    return {item.GetOutputPath(), item.GetOutputFormat(), item.GetCreateSubfolders(),
            item.GetFileExistsAction()};
}

} // namespace

class BatchRunTest : public SaveTest {
protected:
    int saveDialogsShown = 0;
    wxString saveLog;

    void SetUp() override {
        SaveTest::SetUp();
        std::filesystem::create_directories(folder / "results");
        batch->SetIsBatch(true);
        AddSource(WriteImage("first.png.tif", 6, 4, kRed));
        AddSource(WriteImage("second.tif", 6, 4, kBlue));
        // An output of another format than the one the run chooses.
        Item(0).SetOutputFile(wxFileName(wxString::FromUTF8(PathOf("first.png"))));
        batch->SetOutputFolder("/srv/before/");
        batch->SetOutputFormat("png");
        batch->Modify(false);
    }

    FilterDoc& AddSource(const std::string& path) {
        EXPECT_TRUE(batch->AddImageFile(wxString::FromUTF8(path)));
        FilterDoc& item = *batch->GetItems()[batch->GetItemCount() - 1];
        item.SetMethodIndex(kNearestMethod);
        return item;
    }
    FilterDoc& Item(int index) { return *batch->GetItems()[index]; }
    std::vector<ItemOutput> Outputs() { return {OutputOf(Item(0)), OutputOf(Item(1))}; }
    wxString Results() const { return wxString::FromUTF8(PathOf("results")) + "/"; }

    // Runs the batch: the settings dialog does what the test asks and ends with its code, the
    // further dialogs are answered in turn, and a save progress dialog closes at its end.
    template <class... Expectations>
    void Run(std::function<int(GlobalBatchSettingsDialog&)> use, Expectations... further) {
        ScriptedDialogs dialogs;
        dialogs.Expect(UseBatchSettings(std::move(use)));
        (dialogs.Expect(std::move(further)), ...);
        dialogs.OnSaveDialog([this](SaveDialog& dialog) {
            CloseWhenEnded(dialog, [this, &dialog] { saveLog = dialog.GetLogText()->GetValue(); });
        });
        RunBatch(*batch, nullptr);
        saveDialogsShown = dialogs.SaveDialogsShown();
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
    // The batch and its items as SetUp left them, no save, and the navigator never stopped.
    void ExpectUnchanged(const std::vector<ItemOutput>& itemsBefore) {
        EXPECT_FALSE(batch->IsModified());
        EXPECT_EQ(batch->GetOutputFolder(), "/srv/before/");
        EXPECT_EQ(batch->GetOutputFormat(), "png");
        EXPECT_EQ(Outputs(), itemsBefore);
        EXPECT_EQ(saveDialogsShown, 0);
        EXPECT_TRUE(host.commands.empty());
        EXPECT_TRUE(std::filesystem::is_empty(folder / "results"));
    }
};

TEST_F(BatchRunTest, TheSettingsGoIntoTheBatchAndEveryItemAndEveryItemIsSaved) {
    Item(0).SetCreateSubfolders(true);
    RunWith(PathOf("results"), "bmp", kFileExistsOverwrite);

    EXPECT_EQ(batch->GetOutputFolder(), Results());
    EXPECT_EQ(batch->GetOutputFormat(), "bmp");
    EXPECT_EQ(batch->GetFileExistsAction(), kFileExistsOverwrite);
    EXPECT_FALSE(batch->GetCreateSubfolders());
    EXPECT_TRUE(batch->IsModified());
    // Every output takes the format's key as its extension in place of its own.
    EXPECT_EQ(Outputs(), (std::vector<ItemOutput>{
                             {Results() + "first.bmp", "bmp", false, kFileExistsOverwrite},
                             {Results() + "second.bmp", "bmp", false, kFileExistsOverwrite}}));
    EXPECT_EQ(saveDialogsShown, 1);
    const ReadBackImage first = ReadBack(PathOf("results/first.bmp"));
    const ReadBackImage second = ReadBack(PathOf("results/second.bmp"));
    EXPECT_TRUE(first.ok && second.ok) << saveLog;
    EXPECT_TRUE(IsNear(first.firstPixel, kRed));
    EXPECT_TRUE(IsNear(second.firstPixel, kBlue));
    // The preview's render stays stopped from before the settings change to the end.
    ASSERT_FALSE(host.commands.empty());
    EXPECT_EQ(host.commands.front(), "reset navigator once");
    EXPECT_EQ(host.commands.back(), "restore navigator");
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
    for (const wxString& name : {wxString(), wxString::FromUTF8(PathOf("results/out.jpg"))}) {
        SeenMessageBox seen;
        // The dialog ends with Start Batch whatever its own checks say: the run checks again.
        Run(
            [&](GlobalBatchSettingsDialog& dialog) {
                dialog.GetFolderText()->SetValue(name);
                ChooseFormatKey(dialog, "bmp");
                return wxID_OK;
            },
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
        dialog.GetFolderText()->SetValue(wxString::FromUTF8(PathOf("results")));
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

TEST_F(BatchRunTest, AnOutputThatIsALaterItemsSourceIsReadAgainBeforeThatItem) {
    // The second item reads what the first one writes: its output in the results folder.
    const std::string shared = PathOf("results/second.tif");
    std::filesystem::rename(PathOf("second.tif"), shared);
    std::filesystem::rename(PathOf("first.png.tif"), PathOf("second.tif"));
    batch = std::make_unique<BatchDoc>(host, false);
    batch->SetIsBatch(true);
    AddSource(PathOf("second.tif"));
    FilterDoc& later = AddSource(shared);
    later.SetSizeMode(kAspectWidthLeads);
    later.SetPixelWidth(50.0, kUnitPixelPercent);

    RunWith(PathOf("results"), "tif", kFileExistsOverwrite);
    EXPECT_EQ(saveDialogsShown, 1);
    EXPECT_NE(saveLog.find("2/2"), wxString::npos) << saveLog;
    // The second item's own output is the file the first one wrote in this run, which stays;
    // the second item's result goes beside it.
    const ReadBackImage kept = ReadBack(shared);
    ASSERT_TRUE(kept.ok) << saveLog;
    EXPECT_TRUE(IsNear(kept.firstPixel, kRed));
    EXPECT_EQ(kept.width, 6u);
    const std::string renamed = PathOf("results/second1.tif");
    EXPECT_EQ(later.GetOutputPath(), wxString::FromUTF8(renamed));
    const ReadBackImage result = ReadBack(renamed);
    ASSERT_TRUE(result.ok) << saveLog;
    // The first item's red, not the blue the second item read before the run, at the size the
    // second item keeps through being read again.
    EXPECT_TRUE(IsNear(result.firstPixel, kRed));
    EXPECT_EQ(result.width, 3u);
    EXPECT_EQ(result.height, 2u);
    EXPECT_EQ(later.GetSizeValue(kValuePixelWidth), 50.0);
    EXPECT_EQ(later.GetSizeUnit(kValuePixelWidth), kUnitPixelPercent);
    EXPECT_EQ(later.GetSizeMode(), kAspectWidthLeads);
}

TEST_F(BatchRunTest, AnEmptyFormatLeavesTheOutputsWithoutExtension) {
    BatchRunSettings settings;
    settings.folder = wxString::FromUTF8(PathOf("results"));
    ApplyBatchRunSettings(*batch, settings);
    EXPECT_EQ(Outputs(),
              (std::vector<ItemOutput>{{Results() + "first", "", false, kFileExistsSkip},
                                       {Results() + "second", "", false, kFileExistsSkip}}));
}

namespace {

const std::array<uint8_t, 3> kGreen = {20, 200, 40};

// What a run left at a path: nothing, or an image of that size.
struct LeftFile {
    unsigned width = 0; // 0: no image there
    unsigned height = 0;

    bool operator==(const LeftFile& other) const {
        return width == other.width && height == other.height;
    }
};

std::ostream& operator<<(std::ostream& out, const LeftFile& file) {
    if (file.width == 0)
        return out << "nothing";
    return out << file.width << " x " << file.height;
}

LeftFile LeftAt(const std::string& path) {
    const ReadBackImage image = ReadBack(path);
    return image.ok ? LeftFile{image.width, image.height} : LeftFile{};
}

// The two items' results: "a.jpg -w 50%" of a 12 x 8 image, and "-h 10" of a 6 x 4 one.
constexpr LeftFile kFirstResult{6, 4};
constexpr LeftFile kSecondResult{15, 10};
// An image that was in the folder before the run.
constexpr LeftFile kEarlierFile{3, 3};
constexpr LeftFile kNothing{};

} // namespace

// Two items that write one output name: the second never replaces what the first wrote in
// the same run, whatever the file-exists action; it takes the first name of the unique-name
// form that the run has not written, its log section says so, and the action decides over that
// name as over any file that was there before the run.
TEST_F(BatchRunTest, AnOutputWrittenByAnEarlierItemOfTheRunIsNeverReplaced) {
    WriteImage("a.jpg", 12, 8, kRed, "jpg");
    WriteImage("a.tif", 6, 4, kBlue);
    const std::string jpg = PathOf("a.jpg");
    const std::string tif = PathOf("a.tif");
    const struct Case {
        const char* what;
        std::string firstSource;
        std::string secondSource;
        FileExistsAction action;
        std::vector<std::string> earlierFiles; // in the folder before the run
        LeftFile a, a1, a2;
        const char* takenAs; // the name the second item's section says it took, or null
        const char* counts;
    } cases[] = {
        {"overwrite",
         jpg,
         tif,
         kFileExistsOverwrite,
         {},
         kFirstResult,
         kSecondResult,
         kNothing,
         "a1.png",
         "Items saved: 2, skipped: 0, failed: 0"},
        {"unique name",
         jpg,
         tif,
         kFileExistsUniqueName,
         {},
         kFirstResult,
         kSecondResult,
         kNothing,
         "a1.png",
         "Items saved: 2, skipped: 0, failed: 0"},
        {"skip",
         jpg,
         tif,
         kFileExistsSkip,
         {},
         kFirstResult,
         kSecondResult,
         kNothing,
         "a1.png",
         "Items saved: 2, skipped: 0, failed: 0"},
        {"one image twice, overwrite",
         tif,
         tif,
         kFileExistsOverwrite,
         {},
         LeftFile{3, 2},
         kSecondResult,
         kNothing,
         "a1.png",
         "Items saved: 2, skipped: 0, failed: 0"},
        // The earlier a.png is replaced once, by the first item.
        {"overwrite over an earlier file",
         jpg,
         tif,
         kFileExistsOverwrite,
         {"a.png"},
         kFirstResult,
         kSecondResult,
         kNothing,
         "a1.png",
         "Items saved: 2, skipped: 0, failed: 0"},
        // Both items meet the earlier a.png and take the next free names.
        {"unique name beside an earlier file",
         jpg,
         tif,
         kFileExistsUniqueName,
         {"a.png"},
         kEarlierFile,
         kFirstResult,
         kSecondResult,
         nullptr,
         "Items saved: 2, skipped: 0, failed: 0"},
        {"skip beside an earlier file",
         jpg,
         tif,
         kFileExistsSkip,
         {"a.png"},
         kEarlierFile,
         kNothing,
         kNothing,
         nullptr,
         "Items saved: 0, skipped: 2, failed: 0"},
        // An a1.png of an earlier run is the second item's to replace or skip, not a reason to
        // move on to a2.png.
        {"overwrite over an earlier second name",
         jpg,
         tif,
         kFileExistsOverwrite,
         {"a1.png"},
         kFirstResult,
         kSecondResult,
         kNothing,
         "a1.png",
         "Items saved: 2, skipped: 0, failed: 0"},
        // The second item, which saves nothing, says that it skipped a1.png, not that it took it.
        {"skip at an earlier second name",
         jpg,
         tif,
         kFileExistsSkip,
         {"a1.png"},
         kFirstResult,
         kEarlierFile,
         kNothing,
         nullptr,
         "Items saved: 1, skipped: 1, failed: 0"},
        // The unique name moves on past it to a free name.
        {"unique name past an earlier second name",
         jpg,
         tif,
         kFileExistsUniqueName,
         {"a1.png"},
         kFirstResult,
         kEarlierFile,
         kSecondResult,
         "a2.png",
         "Items saved: 2, skipped: 0, failed: 0"},
    };
    for (size_t index = 0; index < std::size(cases); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.what);
        const std::string results = PathOf("results" + std::to_string(index));
        std::filesystem::create_directory(results);
        for (const std::string& name : c.earlierFiles)
            WriteImage("results" + std::to_string(index) + "/" + name, 3, 3, kGreen, "png");
        batch = std::make_unique<BatchDoc>(host, false);
        batch->SetIsBatch(true);
        FilterDoc& first = AddSource(c.firstSource);
        first.SetPixelWidth(50.0, kUnitPixelPercent);
        FilterDoc& second = AddSource(c.secondSource);
        second.SetSizeValue(kValuePixelWidth, -1.0);
        second.SetPixelHeight(10.0, kUnitPixels);
        second.SetSizeMode(kAspectHeightLeads);

        saveLog.clear();
        RunWith(wxString::FromUTF8(results), "png", c.action);
        EXPECT_EQ(LeftAt(results + "/a.png"), c.a) << saveLog;
        EXPECT_EQ(LeftAt(results + "/a1.png"), c.a1) << saveLog;
        EXPECT_EQ(LeftAt(results + "/a2.png"), c.a2) << saveLog;
        EXPECT_EQ(LeftAt(results + "/a3.png"), kNothing) << saveLog;
        const wxString folderPath = wxString::FromUTF8(results) + "/";
        const size_t taken = saveLog.find("The name '" + folderPath + "a.png' was taken by an ");
        EXPECT_EQ(taken != wxString::npos, c.takenAs != nullptr) << saveLog;
        if (c.takenAs != nullptr) {
            const wxString takenAs = folderPath + c.takenAs;
            // In the second item's section, and its output is the new name from here on.
            EXPECT_EQ(saveLog.find("The name '" + folderPath +
                                   "a.png' was taken by an earlier item of this run; the image "
                                   "is saved as '" +
                                   takenAs + "'."),
                      taken)
                << saveLog;
            EXPECT_LT(saveLog.find("\n\n2/2\n"), taken) << saveLog;
            EXPECT_EQ(second.GetOutputPath(), takenAs);
        }
        EXPECT_NE(saveLog.find("\n\n" + wxString(c.counts) + "\n"), wxString::npos) << saveLog;
    }
}

// A saved batch opened again and run again: its items that share a name took a.png, a1.png and
// a2.png in the first run, and the second run's action decides over those files as over any
// earlier ones, so that running an unchanged batch again with Overwrite leaves the same files
// as running it once.
TEST_F(BatchRunTest, ABatchRunAgainTreatsTheFilesOfItsFirstRunByTheChosenAction) {
    WriteImage("a.jpg", 12, 8, kRed, "jpg");
    WriteImage("a.tif", 6, 4, kBlue);
    // The third item's result: "a.tif -w 50%".
    constexpr LeftFile kThirdResult{3, 2};
    const struct Case {
        const char* what;
        FileExistsAction secondAction;
        bool removeFirstOutput;     // a.png is deleted between the runs
        std::vector<LeftFile> left; // a.png, a1.png ... a5.png after the second run
        const char* counts;
    } cases[] = {
        {"overwrite",
         kFileExistsOverwrite,
         false,
         {kFirstResult, kSecondResult, kThirdResult, kNothing, kNothing, kNothing},
         "Items saved: 3, skipped: 0, failed: 0"},
        {"overwrite after a.png was deleted",
         kFileExistsOverwrite,
         true,
         {kFirstResult, kSecondResult, kThirdResult, kNothing, kNothing, kNothing},
         "Items saved: 3, skipped: 0, failed: 0"},
        {"skip",
         kFileExistsSkip,
         false,
         {kFirstResult, kEarlierFile, kThirdResult, kNothing, kNothing, kNothing},
         "Items saved: 0, skipped: 3, failed: 0"},
        // The first item writes a.png anew; the others skip the a1.png of the first run.
        {"skip after a.png was deleted",
         kFileExistsSkip,
         true,
         {kFirstResult, kEarlierFile, kThirdResult, kNothing, kNothing, kNothing},
         "Items saved: 1, skipped: 2, failed: 0"},
        {"unique name",
         kFileExistsUniqueName,
         false,
         {kFirstResult, kEarlierFile, kThirdResult, kFirstResult, kSecondResult, kThirdResult},
         "Items saved: 3, skipped: 0, failed: 0"},
    };
    for (size_t index = 0; index < std::size(cases); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.what);
        const std::string name = "results" + std::to_string(index);
        const std::string results = PathOf(name);
        std::filesystem::create_directory(results);
        // Made anew for each run, as opening the saved batch makes it: each item's output is
        // named after its source again.
        const auto runBatch = [&](FileExistsAction action) {
            batch = std::make_unique<BatchDoc>(host, false);
            batch->SetIsBatch(true);
            AddSource(PathOf("a.jpg")).SetPixelWidth(50.0, kUnitPixelPercent);
            FilterDoc& second = AddSource(PathOf("a.tif"));
            second.SetSizeValue(kValuePixelWidth, -1.0);
            second.SetPixelHeight(10.0, kUnitPixels);
            second.SetSizeMode(kAspectHeightLeads);
            AddSource(PathOf("a.tif")).SetPixelWidth(50.0, kUnitPixelPercent);
            saveLog.clear();
            RunWith(wxString::FromUTF8(results), "png", action);
        };
        runBatch(kFileExistsOverwrite);
        ASSERT_EQ(LeftAt(results + "/a.png"), kFirstResult) << saveLog;
        ASSERT_EQ(LeftAt(results + "/a1.png"), kSecondResult) << saveLog;
        ASSERT_EQ(LeftAt(results + "/a2.png"), kThirdResult) << saveLog;
        // Tells a file the second run replaced from one it left.
        WriteImage(name + "/a1.png", 3, 3, kGreen, "png");
        if (c.removeFirstOutput)
            std::filesystem::remove(results + "/a.png");

        runBatch(c.secondAction);
        for (size_t file = 0; file < c.left.size(); ++file) {
            const std::string path =
                results + "/a" + (file == 0 ? std::string() : std::to_string(file)) + ".png";
            EXPECT_EQ(LeftAt(path), c.left[file]) << path << "\n" << saveLog;
        }
        EXPECT_NE(saveLog.find("\n\n" + wxString(c.counts) + "\n"), wxString::npos) << saveLog;
    }
}

// In a translated interface the item's log section is in that language throughout: the names
// of the input and output files, and the note that the name was taken.
TEST_F(BatchRunTest, TheLogOfARunInGermanIsInGermanThroughout) {
    const std::string source = WriteImage("a.tif", 6, 4, kBlue);
    const std::string results = PathOf("results");
    batch = std::make_unique<BatchDoc>(host, false);
    batch->SetIsBatch(true);
    AddSource(source);
    AddSource(source).SetPixelWidth(50.0, kUnitPixelPercent);
    const int previous = GetCurrentLanguage();
    SetLanguage(FindLanguage("de_DE", false));
    RunWith(wxString::FromUTF8(results), "png", kFileExistsOverwrite);
    SetLanguage(previous);

    const wxString input = wxString::FromUTF8(source);
    const wxString output = wxString::FromUTF8(results) + "/a.png";
    const wxString renamed = wxString::FromUTF8(results) + "/a1.png";
    for (const wxString& line :
         {"\tDateiname: '" + input + "'\n", "\tDateiname: '" + output + "'\n",
          "\tDateiname: '" + renamed + "'\n",
          wxString::FromUTF8("Der Name '") + output +
              wxString::FromUTF8("' ist schon von einem früheren Eintrag dieses Laufs belegt; das "
                                 "Bild wird als '") +
              renamed + "' gespeichert.\n"})
        EXPECT_NE(saveLog.find(line), wxString::npos) << line << "\nin\n" << saveLog;
    EXPECT_EQ(saveLog.find("Name: '"), wxString::npos) << saveLog;
    EXPECT_EQ(LeftAt(output.utf8_string()), (LeftFile{6, 4}));
    EXPECT_EQ(LeftAt(renamed.utf8_string()), (LeftFile{3, 2}));
}
