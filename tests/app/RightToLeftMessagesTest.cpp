#include "SaveTestSupport.h"

#include "app/BatchAddition.h"
#include "app/BatchRun.h"
#include "app/ReportCannotOpenFile.h"
#include "app/SaveRunSummary.h"
#include "document/ImageLoading.h"
#include "document/OutputFiles.h"
#include "framework/MessageBoxes.h"
#include "platform/MadeFile.h"

#include "BatchSettingsDriver.h"

#include "support/ErrorRecorder.h"
#include "support/InterfaceLanguage.h"
#include "support/Screenshot.h"

#include <wx/radiobox.h>
#include <wx/textctrl.h>

using namespace savetest;

namespace {

const std::array<uint8_t, 3> kGreen = {20, 180, 40};

// Turns of the event loop a test gives the desktop opener's verdict to arrive.
constexpr int kMostVerdictTurns = 2000;

// A language of the interface and whether its lines read right to left.
struct Language {
    const char* code;
    bool rightToLeft;
};

constexpr Language kLanguages[] = {{"fa_IR", true}, {"ar", true}, {"de_DE", false}};

// A path, a size or a name inside a sentence of the language, as the user reads it: set apart
// where the lines read right to left, as it is elsewhere.
wxString Embedded(const Language& language, const wxString& run) {
    return language.rightToLeft ? SetApart(run) : run;
}

wxString Joined(const std::vector<wxString>& lines) {
    wxString text;
    for (const wxString& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

} // namespace

// The boxes and log lines that name a file put its path into a sentence of the language. In
// Arabic and Farsi the sentence reads right to left and took the path's leading slash to its
// end; the path is set apart there, and left as it was in a language that reads left to right.
class RightToLeftMessagesTest : public SaveTest {
protected:
    wxString Path(const std::string& name) const { return wxString::FromUTF8(PathOf(name)); }

    // What the first message box of the step showed, answered with the answer.
    static wxString BoxShownBy(const std::function<void()>& step, int answer = wxID_OK) {
        SeenMessageBox seen;
        wxTEST_DIALOG(step(), ExpectMessageBox(answer, seen));
        return seen.message;
    }
    // The errors the step logged, one a line.
    static wxString ErrorsLoggedBy(const std::function<void()>& step) {
        ErrorRecorder recorder;
        step();
        return Joined(recorder.errors);
    }
};

TEST_F(RightToLeftMessagesTest, TheBoxesAndLogLinesSetApartThePathsTheyName) {
    const wxString image = wxString::FromUTF8(WriteImage("photo.tif", 4, 4, kGreen));
    const wxString missing = Path("nowhere/missing.png");
    const wxString newer = Path("newer.amb");
    WriteWholeFile(PathOf("newer.amb"), "Version=1.2\n[Items/Item0]\nCmd=-i \"" +
                                            std::string(image.utf8_str()) + "\"\n");
    const wxString damaged = Path("damaged.amb");
    WriteWholeFile(PathOf("damaged.amb"), "Version=1.1\nPathFormat=unix\n[Items/Item0]\nCmd=-i \"" +
                                              std::string(missing.utf8_str()) +
                                              "\"\n[Items/Item1]\nCmd=-i \"" +
                                              std::string(image.utf8_str()) + "\" -w 0\n");
    const wxString named = Path("holiday.amb");
    const wxString existing = Path("old.amb");
    WriteWholeFile(PathOf("old.amb"), "old contents\n");

    for (const Language& language : kLanguages) {
        const InterfaceLanguage current(language.code);
        auto in = [&language](const wxString& run) { return Embedded(language, run); };
        const struct {
            const char* what;
            wxString shown;
            wxString expected;
        } rows[] = {
            {"a file that does not open",
             BoxShownBy([&] { ReportCannotOpenFile(missing, nullptr); }),
             wxString::Format(translate("Could not open file '%s'."), in(missing))},
            {"a batch of a newer format", BoxShownBy([&] {
                 BatchDoc read(host, true);
                 read.ReadBatchFile(newer);
             }),
             wxString::Format(
                 translate("The batch format of '%s' is incompatible with this format."),
                 in(newer))},
            {"the items a damaged batch leaves out", ErrorsLoggedBy([&] {
                 BatchDoc read(host, true);
                 read.ReadBatchFile(damaged);
             }),
             Joined(
                 {wxString::Format(translate("Item %u of the batch, '%s', has been left out: %s"),
                                   1u, in(missing), translate("The file does not exist.")),
                  wxString::Format(
                      translate("Item %u of the batch, '%s', has been left out: %s"), 2u, in(image),
                      wxString::Format(translate("the value '%s' of %s is not a width."), in("0"),
                                       in("-w"))),
                  translate("There were problems opening the batch.")})},
            {"the question about an unsaved batch",
             BoxShownBy(
                 [&] {
                     BatchDoc changed(host, true);
                     changed.SetIsBatch(true);
                     changed.SetFilename(named);
                     changed.Modify(true);
                     changed.AskSaveChanges();
                 },
                 wxID_NO),
             wxString::Format(translate("The settings in the '%s' batch have changed."),
                              in(named)) +
                 "\n\n" + translate("Do you want to save the changes?")},
            {"the question before a batch replaces a file",
             [&] {
                 BatchDoc unsaved(host, true);
                 unsaved.AddImageFile(image);
                 SeenMessageBox seen;
                 wxTEST_DIALOG(unsaved.SaveAs(), ExpectFileDialog(existing),
                               ExpectMessageBox(wxID_NO, seen));
                 return seen.message;
             }(),
             wxString::Format(
                 translate("The file '%s' already exists.\nDo you want to replace it?"),
                 in(existing))},
            {"an image that does not open", FormatCannotOpen(missing, wxString()),
             wxString::Format(translate("Could not open file '%s'."), in(missing))},
            {"a part file that something else took the place of", ErrorsLoggedBy([&] {
                 const std::unique_ptr<FileSys> disk = CreateDiskFileSys();
                 std::unique_ptr<MadeFile> partFile;
                 CreatePartFile(*disk, Path("taken.png"), 0, 0, partFile);
                 std::filesystem::remove(PathOf("taken.png.part"));
                 ReplaceTargetWithPartFile(*disk, *partFile, Path("taken.png"));
             }),
             wxString::Format(translate("The temporary file '%s' was removed or replaced while "
                                        "the image was being saved; the image was not saved."),
                              in(Path("taken.png.part")))},
            {"a file that was not added, with its reason",
             DescribeAddition({missing, false, translate("The file does not exist.")}),
             (language.rightToLeft ? wxString(wchar_t(0x200F)) : wxString()) + in(missing) + " (" +
                 translate("The file does not exist.") + ")"},
            {"the names of the failed items",
             [&] {
                 SaveRunSummary summary;
                 summary.CountFailed(Path("a.png"));
                 summary.CountFailed(Path("b c.png"));
                 return summary.GetShortText();
             }(),
             wxString::Format(translate("Items saved: %d, skipped: %d, failed: %d"), 0, 0, 2) +
                 "\n" + translate("Failed items:") + " " + in("a.png") + ", " + in("b c.png")},
        };
        for (const auto& row : rows) {
            EXPECT_EQ(row.shown, row.expected) << language.code << ": " << row.what;
            EXPECT_EQ(HoldsIsolates(row.shown), language.rightToLeft)
                << language.code << ": " << row.what;
        }
    }
}

// A run in Farsi, made through the batch settings as the user makes it: the question about the
// new folder, the log of every item with its names, sizes and format, the line about the name
// an earlier item took, and the box when the desktop cannot open the folder, each with its
// paths set apart.
TEST_F(RightToLeftMessagesTest, TheLogOfABatchRunInFarsiShowsEveryPathWhole) {
    const InterfaceLanguage farsi("fa_IR");
    const std::string source = WriteImage("photo.tif", 8, 6, kGreen);
    batch->SetIsBatch(true);
    for (int copy = 0; copy < 2; ++copy) {
        EXPECT_TRUE(batch->AddImageFile(wxString::FromUTF8(source)));
        FilterDoc& item = *batch->GetItems()[batch->GetItemCount() - 1];
        item.SetMethodIndex(kNearestMethod);
        item.SetSizeMode(kAspectWidthLeads);
        item.SetPixelWidth(50.0, kUnitPixelPercent);
    }
    const wxString made = Path("made");
    const wxString first = made + "/photo.png";
    const wxString second = made + "/photo1.png";
    runStatus = 1; // the desktop opener fails

    SeenMessageBox folderQuestion;
    SeenMessageBox browseWarning;
    wxString log;
    {
        ScriptedDialogs dialogs;
        dialogs.Expect(UseBatchSettings([&](GlobalBatchSettingsDialog& dialog) {
            dialog.GetFolderText()->SetValue(made);
            ChooseFormatKey(dialog, "png");
            dialog.GetActionBox()->SetSelection(kFileExistsOverwrite);
            EXPECT_TRUE(PressStartBatch(dialog));
            return wxID_OK;
        }));
        dialogs.Expect(ExpectMessageBox(wxID_YES, folderQuestion));
        dialogs.Expect(ExpectMessageBox(wxID_OK, browseWarning));
        dialogs.OnSaveDialog([&](SaveDialog& dialog) {
            CloseWhenEnded(dialog, [&] {
                log = dialog.GetLogText()->GetValue();
                SaveWindowScreenshot(&dialog, "save-dialog-batch-farsi");
                Click(dialog.GetBrowseButton());
            });
        });
        RunBatch(*batch, nullptr);
        // The opener's verdict may come after the dialog has gone.
        for (int turn = 0; turn < kMostVerdictTurns && browseWarning.message.empty(); ++turn) {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
    }
    EXPECT_EQ(folderQuestion.message,
              wxString::Format(translate("The folder '%s' doesn't exist.\nDo you want this "
                                         "folder to be created now?"),
                               SetApart(made + "/")));
    EXPECT_EQ(
        browseWarning.message,
        wxString::Format(translate("The desktop could not open the folder '%s'."), SetApart(made)));

    const wxString name = "\t" + translate("Name:") + " '";
    for (const wxString& line :
         {name + SetApart(wxString::FromUTF8(source)) + "'", name + SetApart(first) + "'",
          name + SetApart(second) + "'", "\t" + translate("Pixel size") + ": " + SetApart("8 x 6"),
          "\t" + translate("Pixel size") + ": " + SetApart("4 x 3"),
          "\t" + translate("Color-mode") + ": " + SetApart("24 bit RGB"),
          "\t" + translate("Format:") + " " + SetApart("png"),
          wxString::Format(translate("The name '%s' was taken by an earlier item of this run; the "
                                     "image is saved as '%s'."),
                           SetApart(first), SetApart(second))}) {
        EXPECT_NE(log.find(line + "\n"), wxString::npos) << "no line \"" << line << "\" in\n"
                                                         << log;
    }
    // Each item's header stands on the side where the lines of the language begin.
    const wxString rightToLeftMark(wchar_t(0x200F));
    EXPECT_TRUE(log.StartsWith(rightToLeftMark + "1/2\n")) << log;
    EXPECT_NE(log.find("\n\n" + rightToLeftMark + "2/2\n"), wxString::npos) << log;
    // No path is quoted without being set apart.
    for (const char* mark : {"'/", "«/"})
        EXPECT_EQ(log.find(wxString::FromUTF8(mark)), wxString::npos) << log;
    EXPECT_TRUE(wxFileExists(first));
    EXPECT_TRUE(wxFileExists(second));
}
