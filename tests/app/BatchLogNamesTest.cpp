#include "SaveTestSupport.h"

#include "app/BatchRun.h"
#include "framework/LayoutDirection.h"
#include "framework/Translations.h"

#include "BatchSettingsDriver.h"

#include "support/InterfaceLanguage.h"

#include <filesystem>
#include <map>
#include <optional>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

using namespace savetest;

namespace {

const std::array<uint8_t, 3> kRed = {200, 20, 30};
const std::array<uint8_t, 3> kBlue = {10, 30, 220};
const std::array<uint8_t, 3> kGreen = {20, 200, 40};

// The size of the image at a path; none where there is no image.
struct ImageSize {
    unsigned width = 0;
    unsigned height = 0;

    bool operator==(const ImageSize& other) const {
        return width == other.width && height == other.height;
    }
};

std::ostream& operator<<(std::ostream& out, const ImageSize& size) {
    if (size.width == 0)
        return out << "nothing";
    return out << size.width << " x " << size.height;
}

ImageSize SizeAt(const wxString& path) {
    const ReadBackImage image = ReadBack(path.utf8_string());
    return image.ok ? ImageSize{image.width, image.height} : ImageSize{};
}

// The three items' results, each of a size of its own, so that a file tells which item wrote
// it: a 12 x 8 "a.jpg" at half its width, a 6 x 4 "a.tif" 10 pixels high, and that image again
// at half its width.
constexpr int kItemCount = 3;
constexpr ImageSize kResults[kItemCount] = {{6, 4}, {15, 10}, {3, 2}};
// Put at a1.png between the runs, so that a file the second run left is told from one it wrote.
constexpr ImageSize kPutBetweenRuns{3, 3};
// The names the items can come to: a.png, a1.png ... a5.png.
constexpr int kNameCount = 6;

wxString NumberedName(int number) {
    return number == 0 ? wxString("a.png") : wxString::Format("a%d.png", number);
}

// What the lines of one item say of its output.
struct ItemOutcome {
    const char* output; // the file the item wrote, or the one it found there and skipped
    bool skipped;
    const char* takenName; // the name an earlier item of the run wrote, which a note names
};

} // namespace

// A batch of three items that all name their output a.png, run once with Overwrite and then
// again over the same folder, with the batch opened anew as a saved batch is: each item's
// lines in the run's log must name the file it wrote, or say that it was skipped.
class BatchLogNamesTest : public SaveTest {
protected:
    wxString saveLog;

    void SetUp() override {
        SaveTest::SetUp();
        WriteImage("a.jpg", 12, 8, kRed, "jpg");
        WriteImage("a.tif", 6, 4, kBlue);
    }

    FilterDoc& AddSource(const std::string& name) {
        EXPECT_TRUE(batch->AddImageFile(wxString::FromUTF8(PathOf(name))));
        FilterDoc& item = *batch->GetItems()[batch->GetItemCount() - 1];
        item.SetMethodIndex(kNearestMethod);
        return item;
    }

    // Makes the batch anew and runs it into the folder through the batch settings dialog.
    void RunBatchInto(const wxString& results, FileExistsAction action) {
        batch = std::make_unique<BatchDoc>(host, false);
        batch->SetIsBatch(true);
        AddSource("a.jpg").SetPixelWidth(50.0, kUnitPixelPercent);
        FilterDoc& second = AddSource("a.tif");
        second.SetSizeValue(kValuePixelWidth, -1.0);
        second.SetPixelHeight(10.0, kUnitPixels);
        second.SetSizeMode(kAspectHeightLeads);
        AddSource("a.tif").SetPixelWidth(50.0, kUnitPixelPercent);

        saveLog.clear();
        ScriptedDialogs dialogs;
        dialogs.Expect(UseBatchSettings([&](GlobalBatchSettingsDialog& dialog) {
            dialog.GetFolderText()->SetValue(results);
            ChooseFormatKey(dialog, "png");
            dialog.GetActionBox()->SetSelection(action);
            EXPECT_TRUE(PressStartBatch(dialog));
            return wxID_OK;
        }));
        dialogs.OnSaveDialog([this](SaveDialog& dialog) {
            CloseWhenEnded(dialog, [this, &dialog] { saveLog = dialog.GetLogText()->GetValue(); });
        });
        RunBatch(*batch, nullptr);
    }

    // The lines of the item from its header up to the blank line after it; none when the log
    // holds no such header.
    std::optional<wxString> ItemLines(int item, bool rightToLeft) const {
        const wxString header = (rightToLeft ? wxString(wchar_t(0x200F)) : wxString()) +
                                wxString::Format("%d/%d\n", item + 1, kItemCount);
        const size_t begin = item == 0 ? (saveLog.StartsWith(header) ? 0 : wxString::npos)
                                       : saveLog.find("\n\n" + header);
        if (begin == wxString::npos)
            return std::nullopt;
        // With the line break of its last line.
        const size_t end = saveLog.find("\n\n", begin + 2);
        return saveLog.substr(begin, end == wxString::npos ? wxString::npos : end + 1 - begin);
    }
};

TEST_F(BatchLogNamesTest, EachItemsLinesNameTheFileItWroteOrSayThatItWasSkipped) {
    const struct Case {
        const char* what;
        const char* language; // null: English
        FileExistsAction action;
        bool removeFirstOutput; // a.png is deleted between the runs
        ItemOutcome items[kItemCount];
    } cases[] = {
        // Every item replaces the file its name came to in the first run.
        {"overwrite",
         nullptr,
         kFileExistsOverwrite,
         false,
         {{"a.png", false, nullptr}, {"a1.png", false, "a.png"}, {"a2.png", false, "a.png"}}},
        // a.png is there for each of them.
        {"skip",
         nullptr,
         kFileExistsSkip,
         false,
         {{"a.png", true, nullptr}, {"a.png", true, nullptr}, {"a.png", true, nullptr}}},
        // The first item writes a.png anew; the others give up the name it wrote and come to
        // a1.png, which is there.
        {"skip after a.png was deleted",
         nullptr,
         kFileExistsSkip,
         true,
         {{"a.png", false, nullptr}, {"a1.png", true, nullptr}, {"a1.png", true, nullptr}}},
        // a.png, a1.png and a2.png are there: each item takes the next free name.
        {"unique name",
         nullptr,
         kFileExistsUniqueName,
         false,
         {{"a3.png", false, nullptr}, {"a4.png", false, nullptr}, {"a5.png", false, nullptr}}},
        {"unique name after a.png was deleted",
         nullptr,
         kFileExistsUniqueName,
         true,
         {{"a.png", false, nullptr}, {"a3.png", false, "a.png"}, {"a4.png", false, "a.png"}}},
        // The paths stay whole in a language that reads right to left.
        {"skip after a.png was deleted, in Arabic",
         "ar",
         kFileExistsSkip,
         true,
         {{"a.png", false, nullptr}, {"a1.png", true, nullptr}, {"a1.png", true, nullptr}}},
        {"unique name after a.png was deleted, in Arabic",
         "ar",
         kFileExistsUniqueName,
         true,
         {{"a.png", false, nullptr}, {"a3.png", false, "a.png"}, {"a4.png", false, "a.png"}}},
    };
    for (size_t index = 0; index < std::size(cases); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.what);
        const std::string name = "results" + std::to_string(index);
        std::filesystem::create_directory(PathOf(name));
        const wxString folderPath = wxString::FromUTF8(PathOf(name)) + "/";
        const auto pathOf = [&folderPath](const wxString& file) { return folderPath + file; };

        RunBatchInto(folderPath, kFileExistsOverwrite);
        for (int item = 0; item < kItemCount; ++item)
            ASSERT_EQ(SizeAt(pathOf(NumberedName(item))), kResults[item]) << saveLog;
        WriteImage(name + "/a1.png", kPutBetweenRuns.width, kPutBetweenRuns.height, kGreen, "png");
        if (c.removeFirstOutput)
            std::filesystem::remove(PathOf(name + "/a.png"));
        // What each name holds after the second run: what it held before, but where an item
        // writes.
        std::map<wxString, ImageSize> expectedFiles;
        for (int number = 0; number < kNameCount; ++number)
            expectedFiles[NumberedName(number)] = SizeAt(pathOf(NumberedName(number)));
        for (int item = 0; item < kItemCount; ++item) {
            if (!c.items[item].skipped)
                expectedFiles[c.items[item].output] = kResults[item];
        }

        std::optional<InterfaceLanguage> language;
        if (c.language != nullptr)
            language.emplace(c.language);
        const bool rightToLeft = IsRightToLeftLanguage(GetCurrentLanguage());
        const auto quoted = [rightToLeft](const wxString& path) {
            return rightToLeft ? SetApart(path) : path;
        };
        RunBatchInto(folderPath, c.action);

        for (const auto& [file, size] : expectedFiles)
            EXPECT_EQ(SizeAt(pathOf(file)), size) << file << "\n" << saveLog;
        const wxString outputName =
            translate("Output Information") + "\n\t" + translate("Name:") + " '";
        const wxString noteFormat = translate(
            "The name '%s' was taken by an earlier item of this run; the image is saved as '%s'.");
        const wxString skipLine = translate("Skip file") + ": '";
        for (int item = 0; item < kItemCount; ++item) {
            SCOPED_TRACE(item + 1);
            const ItemOutcome& outcome = c.items[item];
            const std::optional<wxString> lines = ItemLines(item, rightToLeft);
            ASSERT_TRUE(lines.has_value()) << saveLog;
            const wxString output = quoted(pathOf(outcome.output));
            // The output is named once, as the file the item wrote or skipped.
            EXPECT_NE(lines->find(outputName + output + "'\n"), wxString::npos) << *lines;
            EXPECT_EQ(lines->find(outputName), lines->rfind(outputName)) << *lines;
            EXPECT_EQ(lines->find(skipLine) != wxString::npos, outcome.skipped) << *lines;
            if (outcome.skipped) {
                EXPECT_NE(lines->find(skipLine + output + "'\n"), wxString::npos) << *lines;
            }
            // Only an item that wrote under another name than the one it gave up says so.
            EXPECT_EQ(lines->find(noteFormat.BeforeFirst('%')) != wxString::npos,
                      outcome.takenName != nullptr)
                << *lines;
            if (outcome.takenName != nullptr) {
                const wxString note =
                    wxString::Format(noteFormat, quoted(pathOf(outcome.takenName)), output);
                EXPECT_NE(lines->find(note + "\n"), wxString::npos) << *lines;
            }
        }
    }
}

// The lines of a skipped item, in German as the user reads them.
TEST_F(BatchLogNamesTest, ASkippedItemIsToldInGerman) {
    const wxString results = wxString::FromUTF8(PathOf("results"));
    std::filesystem::create_directory(PathOf("results"));
    RunBatchInto(results, kFileExistsOverwrite);
    const InterfaceLanguage german("de_DE");
    RunBatchInto(results, kFileExistsSkip);
    const wxString output = results + "/a.png";
    EXPECT_NE(
        saveLog.find(wxString::FromUTF8("Ausgabeinformationen\n\tDateiname: '") + output + "'\n"),
        wxString::npos)
        << saveLog;
    EXPECT_NE(saveLog.find(wxString::FromUTF8("Datei überspringen: '") + output + "'\n"),
              wxString::npos)
        << saveLog;
    EXPECT_NE(saveLog.find(wxString::FromUTF8(
                  "Einträge gespeichert: 0, übersprungen: 3, fehlgeschlagen: 0")),
              wxString::npos)
        << saveLog;
}
