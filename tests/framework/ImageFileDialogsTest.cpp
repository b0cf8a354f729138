/*
 * Tests the image file dialogs in two layers. The plain string helpers (AnyCaseFilter,
 * WithExtension, SuggestedSaveName and the last-folder setting) are checked directly. The app's
 * open, select and save-as dialogs are driven through wxTEST_DIALOG. ExpectFileDialog records what
 * each file dialog was opened with into a SeenFileDialog, then answers it with an optional filter
 * index and path and a button. ExpectMessageBox answers the replace question. The window fixture
 * registers the image formats before each test and unregisters the codecs after it, so filter
 * lists and encoder indices come from the registered encoders; the last image folder is shared
 * state, so tests that check it set it first or compare it with the temp folder they picked.
 */
#include "framework/ImageFileDialogs.h"
#include "TestImageApp.h"
#include "framework/Translations.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "support/DialogExpectations.h"
#include "support/DisplaySession.h"
#include "support/InterfaceLanguage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <wx/filedlg.h>

namespace {

// Each letter of a pattern becomes a bracket of its lower and upper case while labels before each
// '|' are kept. "*.*" collapses to "*", and a repeated pattern is converted each time rather than
// merged.
TEST(ImageFileDialogsTest, PatternsMatchEveryLetterCase) {
    EXPECT_EQ(AnyCaseFilter("JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg"),
              "JPEG (*.jpg;*.jpeg)|*.[jJ][pP][gG];*.[jJ][pP][eE][gG]");
    EXPECT_EQ(AnyCaseFilter("All Files (*.*)|*.*"), "All Files (*.*)|*");
    EXPECT_EQ(
        AnyCaseFilter("A (*.tga)|*.tga|B (*.tif)|*.tif;*.tiff;*.tif"),
        "A (*.tga)|*.[tT][gG][aA]|B (*.tif)|*.[tT][iI][fF];*.[tT][iI][fF][fF];*.[tT][iI][fF]");
    // Digits and punctuation stay; labels are never touched.
    EXPECT_EQ(AnyCaseFilter("Mp3 files|*.mp3"), "Mp3 files|*.[mM][pP]3");
}

// The extension is added only when the name's last component has no dot. A different extension, or
// the same one in another case, is kept; a dot in a folder name does not count; an empty extension
// leaves the name alone.
TEST(ImageFileDialogsTest, TheChosenFormatsExtensionIsAppendedOnlyWhenThereIsNone) {
    const struct {
        const char* name;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"/photos/beach", "jpg", "/photos/beach.jpg"},
        {"/photos/beach.png", "jpg", "/photos/beach.png"},
        {"/photos/beach.JPG", "jpg", "/photos/beach.JPG"},
        {"/photos.2024/beach", "tif", "/photos.2024/beach.tif"},
        {"/photos/beach", "", "/photos/beach"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithExtension(c.name, c.extension), c.expected) << c.name;
}

TEST(ImageFileDialogsTest, TheSuggestedNameTakesTheFormatsExtension) {
    // Only the file name is suggested, with its extension replaced or added; an empty document
    // name suggests nothing.
    EXPECT_EQ(SuggestedSaveName("/photos/photo.tif", "jpg"), "photo.jpg");
    EXPECT_EQ(SuggestedSaveName("/photos/photo", "png"), "photo.png");
    EXPECT_EQ(SuggestedSaveName("", "png"), "");
}

TEST(ImageFileDialogsTest, TheLastFolderIsTheChosenFilesFolder) {
    // The stored value is the folder of the given file path, and a file at the root leaves "/"
    // rather than an empty string.
    SetLastImageFolder("/photos/2024/beach.jpg");
    EXPECT_EQ(GetLastImageFolder(), "/photos/2024");
    SetLastImageFolder("/top.jpg");
    EXPECT_EQ(GetLastImageFolder(), "/");
}

// What a file dialog was opened with, and how the user answers it.
struct SeenFileDialog {
    wxString title;
    wxString directory;
    wxString fileName;
    wxString wildcard;
    // -1 until a dialog's filter index has been recorded.
    int filterIndex = -1;
    long style = 0;
};

// Stands in for the user at a wxFileDialog: records the dialog's settings, optionally picks a
// filter and a path, and returns answer as the button pressed.
class ExpectFileDialog : public wxExpectModalBase<wxFileDialog, ExpectFileDialog> {
public:
    // An empty path and a filterIndex of -1 leave the dialog's own selection untouched.
    ExpectFileDialog(int answer, SeenFileDialog& seen, wxString path = wxString(),
                     int filterIndex = -1)
        : answer_(answer), seen_(&seen), path_(std::move(path)), filterIndex_(filterIndex) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        seen_->title = dialog->GetMessage();
        seen_->directory = dialog->GetDirectory();
        seen_->style = dialog->GetWindowStyle();
        // fileName is read only for single-file dialogs; after a multi-selection dialog it keeps
        // its earlier value.
        if (!(seen_->style & wxFD_MULTIPLE))
            seen_->fileName = dialog->GetFilename();
        seen_->wildcard = dialog->GetWildcard();
        seen_->filterIndex = dialog->GetFilterIndex();
        if (filterIndex_ >= 0)
            dialog->SetFilterIndex(filterIndex_);
        if (!path_.empty()) {
            dialog->SetPath(path_);
            // GTK selects the file once it has read the folder, in the background.
            for (int round = 0; round < 200 && ChosenPath(dialog) != path_; ++round) {
                wxYield();
                wxMilliSleep(5);
            }
        }
        return answer_;
    }

private:
    // A multi-selection dialog has no single path, so its choice counts only when exactly one file
    // is selected.
    static wxString ChosenPath(wxFileDialog* dialog) {
        if (!dialog->HasFlag(wxFD_MULTIPLE))
            return dialog->GetPath();
        wxArrayString paths;
        dialog->GetPaths(paths);
        return paths.size() == 1 ? paths[0] : wxString();
    }

    int answer_;
    SeenFileDialog* seen_;
    wxString path_;
    int filterIndex_;
};

class ImageFileDialogsWindowTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the app exists before the display session that is
    // given it.
    TestImageApp* app = new TestImageApp;
    DisplaySession display{"ImageFileDialogsWindowTest", app};
    ToolkitAssertsFail asserts;
    TempFolder folder;

    // Registering the formats before each test fills the filter lists and encoder indices the
    // dialogs use; TearDown removes the codecs so the next test registers them again.
    void SetUp() override { qlImageApp::RegisterImageFormats(); }
    void TearDown() override { UnregisterFormatCodecs(); }
};

TEST_F(ImageFileDialogsWindowTest, OpenImageStartsInTheLastFolderAndRemembersTheChoice) {
    // The stored folder becomes the temp folder, since only the folder of the given path is kept.
    SetLastImageFolder(folder / "start.jpg");
    WriteWholeFile(folder / "beach.JPG", "not really");
    SeenFileDialog seen;
    wxString chosen;
    bool result = false;
    wxTEST_DIALOG(result = app->ShowOpenImageDialog(chosen),
                  ExpectFileDialog(wxID_OK, seen, folder / "beach.JPG"));
    ASSERT_TRUE(result);
    EXPECT_EQ(chosen, folder / "beach.JPG");
    EXPECT_EQ(seen.title, "Open Image");
    EXPECT_EQ(seen.directory, folder.Path());
    EXPECT_TRUE(seen.style & wxFD_OPEN);
    EXPECT_TRUE(seen.style & wxFD_FILE_MUST_EXIST);
    EXPECT_TRUE(seen.wildcard.StartsWith("All Formats (*.tif;*.tiff;")) << seen.wildcard;
    EXPECT_NE(seen.wildcard.Find("*.[jJ][pP][gG]"), wxNOT_FOUND) << seen.wildcard;
    EXPECT_EQ(GetLastImageFolder(), folder.Path());
}

// In Farsi the sentence around the list of patterns reads right to left; the list is set apart
// so that it reads whole, its first pattern first.
TEST_F(ImageFileDialogsWindowTest, TheListOfFormatsReadsWholeInALanguageThatReadsRightToLeft) {
    // The interface speaks Farsi while this test runs.
    const InterfaceLanguage farsi("fa_IR");
    SeenFileDialog seen;
    wxString chosen;
    wxTEST_DIALOG(app->ShowOpenImageDialog(chosen), ExpectFileDialog(wxID_CANCEL, seen));
    const wxString label = seen.wildcard.BeforeFirst('|');
    const wxString sentence = translate("All Formats (%s)");
    ASSERT_NE(sentence.Find("%s"), wxNOT_FOUND);
    // Splits the translated sentence around its placeholder: before ends at the '%', and after
    // starts past the two characters "%s".
    const wxString before = sentence.BeforeFirst('%');
    const wxString after = sentence.AfterFirst('%').Mid(1);
    // The sentence around one isolate that holds the patterns, and nothing else.
    ASSERT_TRUE(label.StartsWith(before) && label.EndsWith(after)) << label;
    // What lies between the sentence's two parts is the inserted list of patterns.
    const wxString patterns =
        label.Mid(before.length(), label.length() - before.length() - after.length());
    // BeforeLast cuts SetApart's output at the last occurrence of the given character, so only the
    // opening of a wrapped list is compared against the start of the whole list.
    EXPECT_TRUE(patterns.StartsWith(SetApart("*.tif;*.tiff;").BeforeLast(wchar_t(0x2069))))
        << label;
    // Dropping the first and last characters and wrapping again must give the same text, so the
    // list is a single wrapped piece; the next check makes sure no further isolates sit inside it.
    EXPECT_EQ(patterns, SetApart(patterns.Mid(1, patterns.length() - 2))) << label;
    EXPECT_FALSE(HoldsIsolates(patterns.Mid(1, patterns.length() - 2))) << label;
}

TEST_F(ImageFileDialogsWindowTest, ACancelledDialogKeepsTheLastFolder) {
    // A cancelled open dialog leaves both the output string and the stored folder as they were,
    // even though another path was picked before cancelling.
    SetLastImageFolder("/photos/kept.jpg");
    SeenFileDialog seen;
    wxString chosen = "unchanged";
    bool result = true;
    wxTEST_DIALOG(result = app->ShowOpenImageDialog(chosen),
                  ExpectFileDialog(wxID_CANCEL, seen, folder / "other.jpg"));
    EXPECT_FALSE(result);
    EXPECT_EQ(chosen, "unchanged");
    EXPECT_EQ(GetLastImageFolder(), "/photos");

    wxArrayString files;
    // The select dialog allows several files; cancelling it leaves files empty and the stored
    // folder unchanged.
    wxTEST_DIALOG(result = app->ShowSelectImagesDialog(files), ExpectFileDialog(wxID_CANCEL, seen));
    EXPECT_FALSE(result);
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(seen.title, "Select Images");
    EXPECT_TRUE(seen.style & wxFD_MULTIPLE);
    EXPECT_EQ(GetLastImageFolder(), "/photos");
}

TEST_F(ImageFileDialogsWindowTest, SelectImagesHandsOverTheChosenFiles) {
    WriteWholeFile(folder / "one.png", "not really");
    SeenFileDialog seen;
    wxArrayString files;
    bool result = false;
    wxTEST_DIALOG(result = app->ShowSelectImagesDialog(files),
                  ExpectFileDialog(wxID_OK, seen, folder / "one.png"));
    ASSERT_TRUE(result);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], folder / "one.png");
    EXPECT_EQ(GetLastImageFolder(), folder.Path());
}

TEST_F(ImageFileDialogsWindowTest, SaveAsSuggestsTheDocumentNameInTheChosenFormat) {
    SeenFileDialog seen;
    wxString fileName = "/photos/photo.tif";
    wxString format = "jpg";
    // The suggested name takes the current format's extension and the filter starts on that
    // format's encoder; cancelling leaves both in/out arguments as they were.
    wxTEST_DIALOG(app->ShowSaveAsDialog(fileName, format), ExpectFileDialog(wxID_CANCEL, seen));
    EXPECT_EQ(seen.title, "Save As");
    EXPECT_EQ(seen.fileName, "photo.jpg");
    EXPECT_EQ(seen.filterIndex, FindEncoderIndex("jpg"));
    EXPECT_TRUE(seen.style & wxFD_SAVE);
    EXPECT_EQ(fileName, "/photos/photo.tif");
    EXPECT_EQ(format, "jpg");

    // No format yet: the first encoder's.
    format.clear();
    // With an empty format the call writes back the first encoder's extension, tif, even though
    // the dialog is cancelled.
    wxTEST_DIALOG(app->ShowSaveAsDialog(fileName, format), ExpectFileDialog(wxID_CANCEL, seen));
    EXPECT_EQ(format, "tif");
    EXPECT_EQ(seen.fileName, "photo.tif");
    EXPECT_EQ(seen.filterIndex, 0);
}

TEST_F(ImageFileDialogsWindowTest, SaveAsAppendsTheChosenFormatsExtension) {
    wxString fileName = "/photos/photo.tif";
    wxString format = "tif";
    SeenFileDialog seen;
    bool result = false;
    wxTEST_DIALOG(result = app->ShowSaveAsDialog(fileName, format),
                  ExpectFileDialog(wxID_OK, seen, folder / "beach", FindEncoderIndex("png")));
    ASSERT_TRUE(result);
    EXPECT_EQ(fileName, folder / "beach.png");
    EXPECT_EQ(format, "png");
    EXPECT_EQ(GetLastImageFolder(), folder.Path());
}

// The file-type list keeps its entry while the user types a name: a typed extension of a
// format the program writes decides the format, so that the file holds what its name says.
TEST_F(ImageFileDialogsWindowTest, ATypedExtensionOfAWritableFormatDecidesTheFormat) {
    struct Case {
        const char* typed;
        const char* filter; // the list's entry left as it was
        const char* format;
        const char* saved;
    };
    // "beach.JPEG" maps to jpg yet keeps its typed name; "beach.v2" keeps both its name and the
    // filter's format; "beach" gets the filter's format and extension.
    const Case cases[] = {
        {"beach.jpg", "tif", "jpg", "beach.jpg"},
        {"beach.JPEG", "tif", "jpg", "beach.JPEG"},
        {"beach.bmp", "png", "bmp", "beach.bmp"},
        {"beach.tif", "tif", "tif", "beach.tif"},
        // Not an extension the program writes: the list's format, the name as typed.
        {"beach.v2", "png", "png", "beach.v2"},
        {"beach", "png", "png", "beach.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Both in/out arguments are reset for every case so that one case's result cannot feed the
        // next.
        wxString fileName = "/photos/photo.tif";
        wxString format = c.filter;
        SeenFileDialog seen;
        bool result = false;
        wxTEST_DIALOG(
            result = app->ShowSaveAsDialog(fileName, format),
            ExpectFileDialog(wxID_OK, seen, folder / c.typed, FindEncoderIndex(c.filter)));
        ASSERT_TRUE(result);
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(fileName, folder / c.saved);
    }
}

TEST_F(ImageFileDialogsWindowTest, SaveAsAsksBeforeReplacingTheCompletedName) {
    WriteWholeFile(folder / "beach.png", "an older picture");
    wxString fileName = "/photos/photo.tif";
    wxString format = "tif";
    SeenFileDialog first, second;
    SeenMessageBox question;
    bool result = true;
    const int png = FindEncoderIndex("png");
    // The completed name beach.png already exists, so a question follows. Answering No reopens the
    // file dialog, and cancelling that ends the call with false and the arguments untouched.
    wxTEST_DIALOG(result = app->ShowSaveAsDialog(fileName, format),
                  ExpectFileDialog(wxID_OK, first, folder / "beach", png),
                  ExpectMessageBox(wxID_NO, question), ExpectFileDialog(wxID_CANCEL, second));
    EXPECT_FALSE(result);
    EXPECT_EQ(fileName, "/photos/photo.tif");
    EXPECT_EQ(format, "tif");
    EXPECT_EQ(question.message,
              "A file named 'beach.png' already exists.\nDo you want to replace it?");
    EXPECT_TRUE(question.style & wxYES_NO);
    // The dialog comes back with the completed name.
    EXPECT_EQ(second.fileName, "beach.png");

    // Answering Yes accepts the name; the call only chooses the path, so the existing file still
    // holds its old contents.
    wxTEST_DIALOG(result = app->ShowSaveAsDialog(fileName, format),
                  ExpectFileDialog(wxID_OK, first, folder / "beach", png),
                  ExpectMessageBox(wxID_YES, question));
    EXPECT_TRUE(result);
    EXPECT_EQ(fileName, folder / "beach.png");
    EXPECT_EQ(ReadWholeFile(folder / "beach.png"), "an older picture");
}

// The question is the program's own, so it speaks the interface's language like its buttons.
TEST_F(ImageFileDialogsWindowTest, TheQuestionBeforeReplacingSpeaksTheInterfacesLanguage) {
    WriteWholeFile(folder / "beach.png", "an older picture");
    wxString fileName = "/photos/photo.tif";
    wxString format = "tif";
    SeenFileDialog chosen;
    SeenMessageBox question;
    // The language is switched by hand and restored straight after the dialog call, before any
    // check runs.
    const int previous = GetCurrentLanguage();
    SetLanguage(FindLanguage("de_DE", false));
    wxTEST_DIALOG(app->ShowSaveAsDialog(fileName, format),
                  ExpectFileDialog(wxID_OK, chosen, folder / "beach", FindEncoderIndex("png")),
                  ExpectMessageBox(wxID_YES, question));
    SetLanguage(previous);
    // utf8_str yields the message as UTF-8 so it compares with the UTF-8 literal holding the
    // umlaut.
    EXPECT_EQ(std::string(question.message.utf8_str()),
              "Eine Datei namens 'beach.png' existiert bereits.\nMöchten Sie sie ersetzen?");
    EXPECT_EQ(fileName, folder / "beach.png");
}

} // namespace
