// The temporary file every save of the window writes beside its target, Save As and a batch
// run alike: it is made new, never through a link nor over anything that has its name, and it
// is the only file the save removes or renames.

#include "SaveTestSupport.h"

#include "app/BatchRun.h"
#include "app/SaveAsCommand.h"
#include "framework/twSavePrefsDialog.h"

#include "BatchSettingsDriver.h"

#include "support/Deadline.h"
#include "support/ErrorRecorder.h"
#include "support/NameRacer.h"
#include "support/OrientedJpeg.h"
#include "support/PathOccupants.h"
#include "support/RgbPixels.h"

#include <algorithm>
#include <chrono>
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

// Longer than any save here takes, even in a sanitizer build on a loaded machine.
constexpr auto kLongestSave = std::chrono::seconds(60);
// How long the worker waits for the racer to take the temporary file's name.
constexpr auto kLongestRace = std::chrono::milliseconds(20000);
// A JPEG is stored with losses: the mean difference per channel it may show.
constexpr double kJpegMeanTolerance = 8.0;

const char* const kRacedFormats[] = {"jpg", "png", "tif"};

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

    // Save As of the open image into the chosen file, the dialogs answered as a user does, Yes
    // to replacing a file that exists; whether it was saved.
    bool SaveAs(const std::string& chosen) {
        const bool exists = std::filesystem::exists(chosen);
        ScriptedDialogs dialogs;
        SeenMessageBox replaceQuestion;
        dialogs.Expect(ExpectFileDialog(wxString::FromUTF8(chosen)));
        if (exists)
            dialogs.Expect(ExpectMessageBox(wxID_YES, replaceQuestion));
        dialogs.Expect(AnswerDialog<twSavePrefsDialog>(wxID_OK));
        dialogs.OnSaveDialog([](SaveDialog& dialog) { CloseWhenEnded(dialog, [] {}); });
        wxString lastFormat = "png";
        const bool saved = RunSaveAs(nullptr, *batch, lastFormat);
        EXPECT_EQ(dialogs.SaveDialogsShown(), 1);
        return saved;
    }

    std::vector<std::string> InOut() const { return SortedNamesIn(PathOf("out")); }

    // Adds the image file to the batch, resized with the method.
    void AddItem(const std::string& source, int method) {
        EXPECT_TRUE(batch->AddImageFile(wxString::FromUTF8(source)));
        batch->GetItems()[batch->GetItemCount() - 1]->SetMethodIndex(method);
    }

    // Runs the batch into the folder as PNG files, existing outputs met with the action; the
    // save dialog's log.
    wxString RunBatchAsPng(const std::string& out, FileExistsAction action) {
        wxString saveLog;
        ScriptedDialogs dialogs;
        dialogs.Expect(UseBatchSettings([&out, action](GlobalBatchSettingsDialog& dialog) {
            dialog.GetFolderText()->SetValue(wxString::FromUTF8(out));
            ChooseFormatKey(dialog, "png");
            dialog.GetActionBox()->SetSelection(action);
            EXPECT_TRUE(PressStartBatch(dialog));
            return wxID_OK;
        }));
        dialogs.OnSaveDialog([&saveLog](SaveDialog& dialog) {
            CloseWhenEnded(dialog,
                           [&saveLog, &dialog] { saveLog = dialog.GetLogText()->GetValue(); });
        });
        RunBatch(*batch, nullptr);
        EXPECT_EQ(dialogs.SaveDialogsShown(), 1);
        return saveLog;
    }

    // The photo the racing saves start from: 40 x 30 pixels with Exif and XMP, outside the
    // output folder.
    std::string WritePhoto() {
        const std::string photo = PathOf("camera.jpg");
        orientedjpeg::WriteOrientedJpeg(photo);
        return photo;
    }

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
    const char* const occupied[] = {"a", "b", "c", "d"};
    for (size_t index = 0; index < std::size(kOccupantCases); ++index) {
        const std::string name = occupied[index];
        AddItem(WriteImage(name + ".tif", 6, 4, kGreen), kNearestMethod);
        occupants->Place(kOccupantCases[index].occupant, out + "/" + name + ".png.part");
    }
    AddItem(WriteImage("f.tif", 6, 4, kGreen), kNearestMethod);
    const std::string laterSource = out + "/f.png.part";
    std::filesystem::rename(WriteImage("later.tif", 8, 2, kGreen), laterSource);
    const std::string laterBytes = ReadWholeFile(laterSource);
    AddItem(laterSource, kNearestMethod);
    AddItem(WriteImage(LongestName('n', ".tif"), 6, 4, kGreen), kNearestMethod);
    occupants->Place(Occupant::File, out + "/g.png.part");
    AddItem(WriteImage("g.tif", 6, 4, kGreen), kRowlessMethod);

    const wxString saveLog = RunBatchAsPng(out, kFileExistsSkip);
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

// Found by a reliability run: Save As onto a read-only file was refused at its end, as it should
// be, but kept its whole temporary file, and each try added another.
TEST_F(SaveTemporaryFileTest, ASaveAsRefusedAtItsEndLeavesNothingBehind) {
    const std::string chosen = PathOf("out/kept.png");
    WriteWholeFile(chosen, "old");
    ::chmod(chosen.c_str(), 0444);
    SetCurrentImage(WriteImage("photo.tif", 10, 4, kGreen), PathOf("elsewhere.bmp"),
                    kNearestMethod);
    for (const char* attempt : {"first", "again"}) {
        SCOPED_TRACE(attempt);
        ErrorRecorder errors;
        EXPECT_FALSE(SaveAs(chosen));
        wxLog::FlushActive();
        EXPECT_EQ(errors.errors, std::vector<wxString>{wxString::FromUTF8(
                                     "Unable to remove the file '" + chosen + "'.")});
        EXPECT_EQ(InOut(), std::vector<std::string>{"kept.png"});
    }
    EXPECT_EQ(ReadWholeFile(chosen), "old");
}

// Found by a reliability run: a save refused at its end, as the target may not be replaced (a
// read-only file, a folder), kept its whole temporary file, and each run again added another. A
// batch run that overwrites meets both; the item between them is saved.
TEST_F(SaveTemporaryFileTest, ABatchRunRefusedAtTheEndOfItsSavesLeavesNothingBehind) {
    batch->SetIsBatch(true);
    const std::string out = PathOf("out");
    for (const char* name : {"kept", "fine", "folder"})
        AddItem(WriteImage(std::string(name) + ".tif", 6, 4, kGreen), kNearestMethod);
    WriteWholeFile(out + "/kept.png", "old");
    ::chmod((out + "/kept.png").c_str(), 0444);
    std::filesystem::create_directory(out + "/folder.png");
    for (const char* run : {"first", "again"}) {
        SCOPED_TRACE(run);
        const wxString saveLog = RunBatchAsPng(out, kFileExistsOverwrite);
        EXPECT_NE(saveLog.find("Items saved: 1, skipped: 0, failed: 2"), wxString::npos) << saveLog;
        for (const char* name : {"kept.png", "folder.png"}) {
            EXPECT_NE(saveLog.find(wxString::FromUTF8("Unable to remove the file '" + out + "/" +
                                                      name + "'.")),
                      wxString::npos)
                << name << ": " << saveLog;
        }
        EXPECT_EQ(InOut(), (std::vector<std::string>{"fine.png", "folder.png", "kept.png"}));
        EXPECT_EQ(ReadBack(out + "/fine.png").width, 6u);
    }
    EXPECT_EQ(ReadWholeFile(out + "/kept.png"), "old");
    EXPECT_TRUE(std::filesystem::is_empty(out + "/folder.png"));
}

// A save from the window left alone makes one file, its temporary file, and writes the right
// pixels (the photo doubled by the nearest neighbour) and the photo's metadata.
TEST_F(SaveTemporaryFileTest, SaveAsLeftAloneWritesTheRightPixelsAndMetadataThroughOneFile) {
    const std::string photo = WritePhoto();
    const RgbPixels source = ReadRgbPixels(photo);
    ASSERT_TRUE(source.ok);
    for (const char* format : kRacedFormats) {
        SCOPED_TRACE(format);
        const std::string name = std::string("x.") + format;
        FilterDoc& document = SetCurrentImage(photo, PathOf("elsewhere.bmp"), kNearestMethod);
        document.SetPixelWidth(200.0, kUnitPixelPercent);
        // The nearest neighbour alone, without the unsharp masking of its preset.
        document.GetMethodSettings()->FromOptionString("-nousm");
        ErrorRecorder errors;
        std::vector<std::string> made;
        {
            NameRacer watcher(PathOf("out"), NameRacer::Plant::Nothing, PathOf("outside/x"));
            const Deadline deadline(kLongestSave, "Save As");
            EXPECT_TRUE(SaveAs(PathOf("out/" + name)));
            made = watcher.Made();
        }
        wxLog::FlushActive();
        EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
        EXPECT_EQ(made, std::vector<std::string>{name + ".part"});
        const double difference =
            MeanDifferenceFromEnlarged(ReadRgbPixels(PathOf("out/" + name)), source, 2);
        if (std::string(format) == "jpg") {
            EXPECT_GE(difference, 0.0);
            EXPECT_LT(difference, kJpegMeanTolerance);
            const orientedjpeg::StatedOrientation stated =
                orientedjpeg::ReadStatedOrientation(PathOf("out/" + name));
            EXPECT_EQ(stated.exif, orientedjpeg::kTurnRightToShow);
            EXPECT_EQ(stated.xmp, orientedjpeg::kTurnRightToShow);
        } else {
            EXPECT_EQ(difference, 0.0);
        }
        EXPECT_EQ(InOut(), std::vector<std::string>{name});
        std::filesystem::remove_all(PathOf("out"));
        std::filesystem::create_directory(PathOf("out"));
    }
}

// Someone who may write into the output folder replaces each name the save makes, as soon as it
// appears, by a link to a file outside the folder or by a pipe; the save's worker goes on only
// once the temporary file's name was taken. The save writes on through its own file, then finds
// its name taken: Save As fails saying so, the link or pipe stays where it is, the file outside
// is unchanged, and no target appears.
TEST_F(SaveTemporaryFileTest, WhatIsPutInPlaceOfTheSavesFilesWhileItSavesIsLeftAlone) {
    const std::string photo = WritePhoto();
    const std::string victim = PathOf("outside/victim.jpg");
    std::filesystem::copy_file(photo, victim);
    const std::string victimBytes = ReadWholeFile(victim);
    for (const NameRacer::Plant plant : {NameRacer::Plant::LinkOutside, NameRacer::Plant::Fifo}) {
        for (const char* format : kRacedFormats) {
            SCOPED_TRACE(std::string(plant == NameRacer::Plant::Fifo ? "pipe, " : "link, ") +
                         format);
            const std::string name = std::string("x.") + format;
            const std::string part = PathOf("out/" + name + ".part");
            SetCurrentImage(photo, PathOf("elsewhere.bmp"), kGatedMethod);
            ErrorRecorder errors;
            std::vector<std::string> made;
            bool raced = false;
            {
                NameRacer racer(PathOf("out"), plant, victim);
                RowHook() = [&racer, &raced](int row) {
                    if (row == 0)
                        raced = racer.WaitForReplacement(kLongestRace);
                };
                const Deadline deadline(kLongestSave, "Save As");
                EXPECT_FALSE(SaveAs(PathOf("out/" + name)));
                RowHook() = nullptr;
                made = racer.Made();
            }
            wxLog::FlushActive();
            EXPECT_TRUE(raced);
            EXPECT_EQ(made, std::vector<std::string>{name + ".part"});
            EXPECT_EQ(errors.errors,
                      std::vector<wxString>{wxString::FromUTF8(
                          "The temporary file '" + part +
                          "' was removed or replaced while the image was being saved; the "
                          "image was not saved.")});
            EXPECT_EQ(ReadWholeFile(victim), victimBytes);
            EXPECT_EQ(InOut(), std::vector<std::string>{name + ".part"});
            const std::filesystem::file_status atPart = std::filesystem::symlink_status(part);
            if (plant == NameRacer::Plant::Fifo) {
                EXPECT_EQ(atPart.type(), std::filesystem::file_type::fifo);
            } else {
                EXPECT_EQ(atPart.type(), std::filesystem::file_type::symlink);
                std::error_code error;
                EXPECT_EQ(std::filesystem::read_symlink(part, error), victim);
            }
            std::filesystem::remove_all(PathOf("out"));
            std::filesystem::create_directory(PathOf("out"));
        }
    }
}

// "Create unique name" in a batch run, for outputs of 255 bytes that exist: the number takes the
// place of the name's last whole characters, and the first free name that fits is used.
TEST_F(SaveTemporaryFileTest, ABatchRunGivesTheLongestTargetsUniqueNamesThatFit) {
    batch->SetIsBatch(true);
    const std::string out = PathOf("out");
    const std::string euro = "\xE2\x82\xAC"; // three bytes
    const std::string letters(251, 'a');
    const std::string withEuro = std::string(248, 'b') + euro;
    for (const std::string& stem : {letters, withEuro}) {
        AddItem(WriteImage(stem + ".tif", 6, 4, kGreen), kNearestMethod);
        WriteWholeFile(out + "/" + stem + ".png", "old");
    }
    WriteWholeFile(out + "/" + std::string(248, 'b') + "1.png", "taken");

    const wxString saveLog = RunBatchAsPng(out, kFileExistsUniqueName);
    EXPECT_NE(saveLog.find("Items saved: 2, skipped: 0, failed: 0"), wxString::npos) << saveLog;
    const std::string firstUnique = std::string(250, 'a') + "1.png";
    const std::string secondUnique = std::string(248, 'b') + "2.png";
    EXPECT_EQ(ReadBack(out + "/" + firstUnique).width, 6u);
    EXPECT_EQ(ReadBack(out + "/" + secondUnique).width, 6u);
    EXPECT_EQ(ReadWholeFile(out + "/" + letters + ".png"), "old");
    EXPECT_EQ(ReadWholeFile(out + "/" + withEuro + ".png"), "old");
    std::vector<std::string> expected = {letters + ".png", withEuro + ".png",
                                         std::string(248, 'b') + "1.png", firstUnique,
                                         secondUnique};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(InOut(), expected);
}
