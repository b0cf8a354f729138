/*
 * Tests of the Save As and print-save commands over the SaveTest fixture. Each test sets up the
 * current image of the batch and scripts the dialogs the command will show (file dialog,
 * twSavePrefsDialog, save progress dialog) with ScriptedDialogs. It then calls RunSaveAs,
 * SaveSelectedImage or SaveCurrentForPrint. It checks the written file, the document's output
 * path, format and file-exists action, the errors logged, and the commands the host recorded. The
 * expectations are queued before the call, because the command shows its dialogs while it runs.
 */
#include "SaveTestSupport.h"

#include "app/SaveAsCommand.h"
#include "framework/twSavePrefsDialog.h"

#include "support/ErrorRecorder.h"

#include <cerrno>
#include <cstring>
#include <wx/filedlg.h>
#include <wx/frame.h>

using namespace savetest;

namespace {

const std::array<uint8_t, 3> kGreen = {30, 180, 60};

// The files of a folder whose names start with the prefix.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // rfind from position 0 can only match at the start, so this is a prefix test: with prefix
        // "am", "am12.tif" gives 0 and "photo.tif" gives npos.
        if (name.rfind(prefix, 0) == 0)
            names.push_back(name);
    }
    return names;
}

} // namespace

class SaveAsCommandTest : public SaveTest {
protected:
    // A save progress dialog that did not close by itself is closed, and the test fails.
    void ExpectSaveDialogsCloseThemselves(ScriptedDialogs& dialogs) {
        // The hook runs for each save progress dialog shown, so a print save that waits for the
        // user fails the test instead of hanging it.
        dialogs.OnSaveDialog([](SaveDialog& dialog) {
            EXPECT_EQ(dialog.GetTitle(), "Saving for print...");
            CloseWhenEnded(dialog, [] { ADD_FAILURE() << "the dialog waited to be closed"; });
        });
    }
};

TEST_F(SaveAsCommandTest, SaveAsWritesTheChosenFileAndKeepsItAsTheOutput) {
    FilterDoc& current = SetCurrentImage(WriteImage("photo.tif", 10, 4, kGreen),
                                         PathOf("elsewhere.bmp"), kNearestMethod);
    current.SetFileExistsAction(kFileExistsSkip);
    const std::string chosen = PathOf("chosen.png");
    ScriptedDialogs dialogs;
    dialogs.Expect(ExpectFileDialog(wxString::FromUTF8(chosen)));
    dialogs.Expect(AnswerDialog<twSavePrefsDialog>(wxID_OK));
    dialogs.OnSaveDialog([](SaveDialog& dialog) { CloseWhenEnded(dialog, [] {}); });
    // lastFormat goes in as the format last used and is updated by RunSaveAs to the format of the
    // chosen file.
    wxString lastFormat = "png";
    EXPECT_TRUE(RunSaveAs(nullptr, *batch, lastFormat));
    EXPECT_EQ(dialogs.SaveDialogsShown(), 1);

    const ReadBackImage written = ReadBack(chosen);
    ASSERT_TRUE(written.ok);
    EXPECT_EQ(written.width, 10u);
    EXPECT_EQ(written.height, 4u);
    EXPECT_EQ(lastFormat, "png");
    EXPECT_EQ(current.GetOutputPath(), wxString::FromUTF8(chosen));
    EXPECT_EQ(current.GetOutputFormat(), "png");
    // The Skip set above is expected to be replaced by Overwrite once the user has picked the file
    // in the Save As dialog.
    EXPECT_EQ(current.GetFileExistsAction(), kFileExistsOverwrite);
    // The preview's render is stopped around the save and refreshed after it.
    ASSERT_FALSE(host.commands.empty());
    EXPECT_EQ(host.commands.front(), "reset navigator once");
    EXPECT_EQ(host.commands.back(), "restore navigator");
}

// Save As where the file cannot be made: the chosen folder is gone when the save begins, which
// stops root too (a folder the user may not write does not). The error names the chosen file,
// not the part file, with the system's reason in its own language.
TEST_F(SaveAsCommandTest, SaveAsWhereNoFileCanBeMadeNamesTheChosenFileAndTheReason) {
    SetCurrentImage(WriteImage("photo.tif", 10, 4, kGreen), PathOf("elsewhere.bmp"),
                    kNearestMethod);
    const std::string gone = PathOf("gone");
    // The folder must exist while the file dialog is answered; it is removed only in the save
    // dialog hook, so it is missing exactly when the file is made.
    std::filesystem::create_directory(gone);
    const std::string chosen = gone + "/chosen.png";
    ErrorRecorder errors;
    ScriptedDialogs dialogs;
    dialogs.Expect(ExpectFileDialog(wxString::FromUTF8(chosen)));
    dialogs.Expect(AnswerDialog<twSavePrefsDialog>(wxID_OK));
    dialogs.OnSaveDialog([&gone](SaveDialog& dialog) {
        std::filesystem::remove(gone);
        CloseWhenEnded(dialog, [] {});
    });
    wxString lastFormat = "png";
    EXPECT_FALSE(RunSaveAs(nullptr, *batch, lastFormat));
    EXPECT_EQ(dialogs.SaveDialogsShown(), 1);
    // Flushing first makes any buffered log messages reach the recorder before they are counted.
    wxLog::FlushActive();
    ASSERT_EQ(errors.errors.size(), 1u);
    // strerror's text is converted with wxConvLibc, so the expected reason matches the system's
    // message in the current C locale.
    EXPECT_EQ(errors.errors[0], "Unable to create the file '" + wxString::FromUTF8(chosen) +
                                    "': " + wxString(std::strerror(ENOENT), wxConvLibc) + ".");
    EXPECT_FALSE(std::filesystem::exists(gone));
}

// A destination over 65500 pixels: a format with that limit is refused right after the file
// dialog, before its options are asked for, and nothing is written; the chosen format is
// remembered all the same. The huge size is what a typed width of 99999999999 is clamped to.
TEST_F(SaveAsCommandTest, ALargeImageIsRefusedForAFormatThatCannotHoldItBeforeItsOptions) {
    struct Case {
        const char* format;
        double width;
    };
    // Two formats at 70000 pixels, and the clamped size of a typed 99999999999, which must still
    // count as too large.
    for (const Case& c : {Case{"jpg", 70000.0}, Case{"tga", 70000.0}, Case{"jpg", 99999999999.0}}) {
        SCOPED_TRACE(c.format);
        SCOPED_TRACE(c.width);
        FilterDoc& current = SetCurrentImage(WriteImage("small.tif", 10, 5, kGreen),
                                             PathOf("unused.bmp"), kNearestMethod);
        current.SetPixelWidth(c.width, kUnitPixels);
        // Precondition: without it the refusal below would test nothing.
        ASSERT_TRUE(current.IsOutputTooLarge());
        const std::string chosen = PathOf(std::string("big.") + c.format);
        ErrorRecorder errors;
        // No options dialog is expected: one would fail the test.
        ScriptedDialogs dialogs;
        dialogs.Expect(ExpectFileDialog(wxString::FromUTF8(chosen)));
        wxString lastFormat = "png";
        EXPECT_FALSE(RunSaveAs(nullptr, *batch, lastFormat));
        // No save dialog means no save was started.
        EXPECT_EQ(dialogs.SaveDialogsShown(), 0);
        // The chosen extension is remembered even though the save is refused.
        EXPECT_EQ(lastFormat, c.format);
        ASSERT_EQ(errors.errors.size(), 1u);
        EXPECT_EQ(errors.errors[0], "The selected output format does not support large images.");
        EXPECT_FALSE(std::filesystem::exists(chosen));
        // A refused save leaves the document's output path as it was.
        EXPECT_EQ(current.GetOutputPath(), wxString::FromUTF8(PathOf("unused.bmp")));
    }
}

TEST_F(SaveAsCommandTest, ACancelledDialogChangesNothing) {
    FilterDoc& current =
        SetCurrentImage(WriteImage("photo.tif", 10, 4, kGreen), PathOf("kept.bmp"), kNearestMethod);
    {
        ScriptedDialogs dialogs;
        // Cancelling the file dialog leaves lastFormat as it came in.
        dialogs.Expect(AnswerDialog<wxFileDialog>(wxID_CANCEL));
        wxString lastFormat = "png";
        EXPECT_FALSE(RunSaveAs(nullptr, *batch, lastFormat));
        EXPECT_EQ(lastFormat, "png");
    }
    {
        ScriptedDialogs dialogs;
        dialogs.Expect(ExpectFileDialog(wxString::FromUTF8(PathOf("other.jpg"))));
        // Here the file is chosen but the options are cancelled, so no save dialog follows.
        dialogs.Expect(AnswerDialog<twSavePrefsDialog>(wxID_CANCEL));
        wxString lastFormat = "jpg";
        EXPECT_FALSE(RunSaveAs(nullptr, *batch, lastFormat));
        EXPECT_EQ(dialogs.SaveDialogsShown(), 0);
    }
    EXPECT_EQ(current.GetOutputPath(), wxString::FromUTF8(PathOf("kept.bmp")));
    // A cancelled Save As never reaches the navigator reset and restore.
    EXPECT_TRUE(host.commands.empty());
}

TEST_F(SaveAsCommandTest, SaveAsDoesNothingUnlessExactlyOneImageIsSelected) {
    AddItem(WriteImage("one.tif", 4, 4, kGreen), PathOf("one.bmp"), kNearestMethod);
    AddItem(WriteImage("two.tif", 4, 4, kGreen), PathOf("two.bmp"), kNearestMethod);
    // Two items are selected at once, so GetCount is 2 and no single current image exists.
    auto both = std::make_unique<DynList<FilterDoc>>();
    both->Add(batch->GetItems()[0]);
    both->Add(batch->GetItems()[1]);
    batch->SetDocuments(std::move(both));
    ASSERT_EQ(batch->GetCount(), 2);
    ScriptedDialogs dialogs;
    wxString lastFormat = "png";
    // With two selected, Save As and SaveSelectedImage still return true but show nothing and
    // write nothing, while the print save returns false and leaves printFile empty.
    EXPECT_TRUE(RunSaveAs(nullptr, *batch, lastFormat));
    EXPECT_TRUE(
        SaveSelectedImage(nullptr, *batch, wxString::FromUTF8(PathOf("x.png")), "png", false));
    wxString printFile;
    wxWindow* parent = nullptr;
    EXPECT_FALSE(SaveCurrentForPrint(nullptr, *batch, printFile, parent));
    EXPECT_TRUE(printFile.empty());
    EXPECT_EQ(dialogs.SaveDialogsShown(), 0);
    EXPECT_FALSE(std::filesystem::exists(PathOf("x.png")));
}

TEST_F(SaveAsCommandTest, PrintingSavesATemporaryTiffAndKeepsTheDocumentsOutput) {
    // TMPDIR points at the test folder, so the temporary file lands there and can be found by path
    // and by its "am" prefix.
    ScopedEnvironmentVariable temporaryFolder("TMPDIR", folder.Path().c_str());
    FilterDoc& current =
        SetCurrentImage(WriteImage("photo.tif", 10, 4, kGreen), PathOf("kept.png"), kNearestMethod);
    current.SetFileExistsAction(kFileExistsUniqueName);
    ScriptedDialogs dialogs;
    ExpectSaveDialogsCloseThemselves(dialogs);
    // A real frame is passed so that the parent handed back can be compared with it.
    wxFrame frame(nullptr, wxID_ANY, "main");
    wxString printFile;
    wxWindow* parent = nullptr;
    EXPECT_TRUE(SaveCurrentForPrint(&frame, *batch, printFile, parent));
    EXPECT_EQ(dialogs.SaveDialogsShown(), 1);
    EXPECT_EQ(parent, &frame);

    const wxFileName printed(printFile);
    EXPECT_EQ(printed.GetPath(), wxString::FromUTF8(folder.Path()));
    EXPECT_TRUE(printed.GetFullName().StartsWith("am")) << printFile;
    const ReadBackImage written = ReadBack(std::string(printFile.utf8_str()));
    ASSERT_TRUE(written.ok);
    EXPECT_EQ(written.width, 10u);
    // A TIFF begins with "II" or "MM", its byte order mark, so this confirms the format as well as
    // the contents.
    const std::string byteOrder = ReadWholeFile(std::string(printFile.utf8_str())).substr(0, 2);
    EXPECT_TRUE(byteOrder == "II" || byteOrder == "MM") << byteOrder;
    // Printing never changes where Save As would save.
    EXPECT_EQ(current.GetOutputPath(), wxString::FromUTF8(PathOf("kept.png")));
    EXPECT_EQ(current.GetOutputFormat(), "png");
    EXPECT_EQ(current.GetFileExistsAction(), kFileExistsUniqueName);
}

TEST_F(SaveAsCommandTest, AFailedPrintSaveRemovesItsTemporaryFile) {
    ScopedEnvironmentVariable temporaryFolder("TMPDIR", folder.Path().c_str());
    const std::string source = WriteImage("photo.tif", 10, 4, kGreen);
    SetCurrentImage(source, PathOf("kept.png"), kNearestMethod);
    // The source turns unreadable after it was opened.
    WriteWholeFile(source, std::string("not an image any more"));
    ErrorRecorder errors;
    ScriptedDialogs dialogs;
    ExpectSaveDialogsCloseThemselves(dialogs);
    wxFrame frame(nullptr, wxID_ANY, "main");
    // A non-empty start value proves the failed save empties printFile rather than leaving it
    // alone.
    wxString printFile = "unchanged";
    wxWindow* parent = nullptr;
    EXPECT_FALSE(SaveCurrentForPrint(&frame, *batch, printFile, parent));
    EXPECT_EQ(dialogs.SaveDialogsShown(), 1);
    EXPECT_TRUE(printFile.empty());
    EXPECT_EQ(parent, nullptr);
    // No file with the temporary prefix may remain in the temporary folder after the failure.
    EXPECT_TRUE(FilesStartingWith(folder.Path(), "am").empty());
}

// The options Save As shows, with the check box that hides them, fit on a screen.
TEST_F(SaveAsCommandTest, TheFormatOptionsFitOnTheScreen) {
    for (const char* format : {"jpg", "png", "tif"}) {
        // The dialog is built but never shown; GetBestSize gives the size its controls ask for.
        twSavePrefsDialog options(nullptr, format, false, nullptr);
        EXPECT_LT(options.GetBestSize().GetWidth(), 1000) << format;
        EXPECT_LT(options.GetBestSize().GetHeight(), 1000) << format;
    }
}
