/*
 * Drives the Batch Settings dialog through RunGlobalBatchSettingsDialog under a modal hook:
 * UseBatchSettings answers the dialog itself, and further expectations answer, in turn, the
 * dialogs it opens. Each test's callback acts on the live dialog and returns the code that ends
 * it; the test then checks the values written back, the errors recorded and the folder stored
 * under kLocationKey. Codecs are registered in SetUp and unregistered in TearDown. The fixture,
 * with its config folders, is built anew for each test, and each test expects to find no stored
 * folder at first.
 */
#include "support/DialogExpectations.h"

#include "app/GlobalBatchSettingsDialog.h"

#include "BatchSettingsDriver.h"
#include "support/LayoutCheck.h"
#include "support/Screenshot.h"

#include "framework/Config.h"
#include "framework/SaveOptions.h"
#include "framework/qlImageApp.h"
#include "framework/twSavePrefsDialog.h"
#include "imagelib/codecs/FormatCodecRegistry.h"

#include "support/DisplaySession.h"
#include "support/ErrorRecorder.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

constexpr const char* kLocationKey = "BatchOutputDirLocation";
// The %s takes the folder with a trailing slash, as the missing-folder test formats it.
const wxString kQuestion =
    "The folder '%s' doesn't exist.\nDo you want this folder to be created now?";

// Turns the std::string paths from the temporary folders into wxString for comparison.
wxString Utf8(const std::string& text) {
    return wxString::FromUTF8(text);
}

// Only direct children of root count; boxes nested deeper are not listed. The order is the order
// of the children.
std::vector<wxString> BoxLabels(wxWindow* root) {
    std::vector<wxString> labels;
    for (wxWindow* child : root->GetChildren()) {
        if (auto* box = dynamic_cast<wxStaticBox*>(child))
            labels.push_back(box->GetLabelText());
    }
    return labels;
}

// The folder the toolkit's native chooser shows, asked of the GTK widget under it; the
// toolkit keeps no copy of the starting folder. The chooser may settle on it in a later turn
// of the event loop, so it is awaited for a while.
wxString ChooserFolder(wxDirDialog& dialog, const wxString& awaited) {
    using GetFolder = char* (*)(void*);
    using Free = void (*)(void*);
    // Looked up by name at run time, so the test needs no GTK header for the chooser.
    const auto getFolder =
        reinterpret_cast<GetFolder>(::dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_current_folder"));
    const auto freeText = reinterpret_cast<Free>(::dlsym(RTLD_DEFAULT, "g_free"));
    // A string that never equals a folder, so the caller's comparison fails instead of calling
    // through a null pointer.
    if (getFolder == nullptr || freeText == nullptr)
        return "(no chooser)";
    // At most 1000 reads, with a Yield before each after the first; the loop stops as soon as the
    // folder reads as awaited, and otherwise returns the last read so a failure shows what the
    // chooser held.
    constexpr int kMostTurns = 1000;
    wxString folder;
    for (int turn = 0; turn < kMostTurns && folder != awaited; ++turn) {
        if (turn > 0)
            wxTheApp->Yield(true);
        // The returned text belongs to the caller and is freed each turn; null, before the chooser
        // has a folder, reads as empty.
        char* text = getFolder(dialog.GetHandle());
        folder = text != nullptr ? wxString::FromUTF8(text) : wxString();
        freeText(text);
    }
    return folder;
}

struct SeenFolderDialog {
    wxString start;
    wxString title;
    wxWindow* parent = nullptr;
};

// Notes the folder chooser and answers it with a folder.
class ExpectFolderDialog : public wxExpectModalBase<wxDirDialog, ExpectFolderDialog> {
public:
    // OnInvoked is const, so the results are written through a pointer; `seen` must outlive the
    // hook.
    ExpectFolderDialog(SeenFolderDialog& seen, const wxString& awaitedStart, const wxString& chosen)
        : seen_(&seen), awaitedStart_(awaitedStart), chosen_(chosen) {}

protected:
    int OnInvoked(wxDirDialog* dialog) const override {
        seen_->start = ChooserFolder(*dialog, awaitedStart_);
        seen_->title = dialog->GetMessage();
        seen_->parent = dialog->GetParent();
        // What accepting the native chooser leaves for GetPath.
        dialog->wxDirDialogBase::SetPath(chosen_);
        return wxID_OK;
    }

private:
    SeenFolderDialog* seen_;
    wxString awaitedStart_;
    wxString chosen_;
};

struct SeenOptionsDialog {
    wxString title;
    wxWindow* parent = nullptr;
    // Starts true so a test expecting false fails if the options dialog never opened.
    bool hasShiftOnlyCheckBox = true;
};

// Notes the options dialog and cancels it.
class ExpectOptionsDialog : public wxExpectModalBase<twSavePrefsDialog, ExpectOptionsDialog> {
public:
    explicit ExpectOptionsDialog(SeenOptionsDialog& seen) : seen_(&seen) {}

protected:
    int OnInvoked(twSavePrefsDialog* dialog) const override {
        seen_->title = dialog->GetTitle();
        seen_->parent = dialog->GetParent();
        seen_->hasShiftOnlyCheckBox = dialog->GetShiftOnlyCheckBox() != nullptr;
        // Cancel leaves the format's options as they were.
        return wxID_CANCEL;
    }

private:
    SeenOptionsDialog* seen_;
};

} // namespace

class BatchSettingsDialogTest : public ::testing::Test {
protected:
    // Members are built in declaration order, the display first; SetUp stops the test if it did
    // not start.
    DisplaySession display{"batch-settings-test"};
    ToolkitAssertsFail assertsFail;
    TemporaryConfigFolders configFolders;
    TempFolder root;

    void SetUp() override {
        ASSERT_TRUE(display.Started());
        qlImageApp::RegisterImageFormats();
    }
    void TearDown() override { UnregisterFormatCodecs(); }

    // In/out arguments of RunGlobalBatchSettingsDialog: after Run they hold what Start Batch
    // wrote, or the values given when the dialog was cancelled.
    struct Values {
        wxString folder;
        bool createSubfolders = true;
        wxString formatKey;
        FileExistsAction action = kFileExistsUniqueName;
    };

    // Runs the dialog over the values, answering the dialogs shown from it with the further
    // expectations in turn; true when it ended with Start Batch.
    template <class... Expectations>
    bool Run(Values& values, bool largeItems, std::function<int(GlobalBatchSettingsDialog&)> use,
             const Expectations&... further) {
        // The hook answers modal dialogs with the expectations in the order added: the settings
        // dialog first, then the dialogs opened from it. CheckUnmetExpectations fails the test
        // when one of them was never used, such as a question that was expected but not asked.
        wxTestingModalHook hook(__FILE__, __LINE__, __func__);
        const UseBatchSettings settings(std::move(use));
        hook.AddExpectation(settings);
        (hook.AddExpectation(further), ...);
        // No parent window.
        const bool started =
            RunGlobalBatchSettingsDialog(nullptr, values.folder, values.createSubfolders,
                                         values.formatKey, values.action, largeItems);
        hook.CheckUnmetExpectations();
        return started;
    }
    static wxString StoredLocation() {
        wxString stored;
        // An absent key reads as "(none)", so tests can compare it as a string.
        return ConfigReadAppString(kLocationKey, stored) ? stored : wxString("(none)");
    }
};

TEST_F(BatchSettingsDialogTest, ShowsTheGivenValuesInItsGroups) {
    Values values{"/srv/given/", true, "png", kFileExistsOverwrite};
    const bool started = Run(values, false, [](GlobalBatchSettingsDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Batch Settings");
        EXPECT_EQ(dialog.GetName(), "dialog");
        // Shown so that the screenshot and sizes come from a window on the display.
        dialog.Show();
        SaveWindowScreenshot(&dialog, "batch-settings");
        // Fits on the screen.
        EXPECT_LT(dialog.GetSize().x, wxGetDisplaySize().x);
        EXPECT_LT(dialog.GetSize().y, wxGetDisplaySize().y);
        EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
        EXPECT_TRUE(dialog.HasFlag(wxCLOSE_BOX));
        // The folder field is found by its name "text".
        EXPECT_EQ(dialog.FindWindow("text"), dialog.GetFolderText());
        EXPECT_EQ(dialog.GetFolder(), "/srv/given/");
        EXPECT_EQ(dialog.GetFormatKey(), "png");
        EXPECT_EQ(dialog.GetFormatChoice()->GetStringSelection(),
                  "PNG - Portable Network Graphics");
        // One entry for each of the keys the tests use: jpg, tga, tif, bmp and png.
        EXPECT_EQ(dialog.GetFormatChoice()->GetCount(), 5u);
        EXPECT_EQ(BoxLabels(&dialog), (std::vector<wxString>{"Output folder", "Output format"}));
        wxRadioBox* actions = dialog.GetActionBox();
        EXPECT_EQ(actions->GetLabelText(), "If destination file already exists then");
        EXPECT_EQ(actions->GetCount(), 3u);
        EXPECT_EQ(actions->GetString(0), "Don't resample image");
        EXPECT_EQ(actions->GetString(1), "Create unique name");
        EXPECT_EQ(actions->GetString(2), "Overwrite existing file");
        EXPECT_EQ(actions->GetColumnCount(), 1u);
        // The action is the radio index: kFileExistsOverwrite shows as entry 2, and tests set the
        // selection with the action itself.
        EXPECT_EQ(actions->GetSelection(), 2);
        EXPECT_EQ(dialog.GetBrowseButton()->GetLabelText(), "Browse...");
        // The & marks a mnemonic, which GetLabelText strips.
        EXPECT_TRUE(dialog.GetBrowseButton()->GetLabel().Contains("&"));
        EXPECT_EQ(dialog.GetOptionsButton()->GetLabelText(), "Options...");
        EXPECT_EQ(dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK))->GetLabelText(),
                  "Start Batch");
        EXPECT_EQ(dynamic_cast<wxButton*>(dialog.FindWindow(wxID_CANCEL))->GetLabelText(),
                  "Cancel");
        return wxID_CANCEL;
    });
    EXPECT_FALSE(started);
}

TEST_F(BatchSettingsDialogTest, AnUnknownOrEmptyFormatSelectsTheFirstEntry) {
    // Neither key has an entry, so both fall back to entry 0, and the action given still shows.
    for (const char* key : {"", "xyz"}) {
        Values values{Utf8(root.Path()), false, key, kFileExistsSkip};
        Run(values, false, [](GlobalBatchSettingsDialog& dialog) {
            EXPECT_EQ(dialog.GetFormatChoice()->GetSelection(), 0);
            EXPECT_EQ(dialog.GetFileExistsAction(), kFileExistsSkip);
            return wxID_CANCEL;
        });
    }
}

// The folder passes back as typed, "root/./", while the stored location is the folder with "."
// removed, "root/"; createSubfolders goes in true and comes out false.
TEST_F(BatchSettingsDialogTest, StartBatchGivesTheChosenValuesAndClearsCreateSubfolders) {
    const wxString typed = Utf8(root.Path()) + "/./";
    Values values{"/srv/old/", true, "png", kFileExistsSkip};
    const bool started = Run(values, false, [&](GlobalBatchSettingsDialog& dialog) {
        dialog.GetFolderText()->SetValue(typed);
        ChooseFormatKey(dialog, "bmp");
        dialog.GetActionBox()->SetSelection(kFileExistsOverwrite);
        EXPECT_TRUE(PressStartBatch(dialog));
        return wxID_OK;
    });
    ASSERT_TRUE(started);
    EXPECT_EQ(values.folder, typed); // as typed
    EXPECT_FALSE(values.createSubfolders);
    EXPECT_EQ(values.formatKey, "bmp");
    EXPECT_EQ(values.action, kFileExistsOverwrite);
    EXPECT_EQ(StoredLocation(), Utf8(root.Path()) + "/");
}

// With largeItems false, each of the five entries in turn is accepted and no error is recorded.
TEST_F(BatchSettingsDialogTest, SmallItemsAcceptEveryFormat) {
    ErrorRecorder errors;
    Values values{Utf8(root.Path()), false, "", kFileExistsSkip};
    Run(values, false, [](GlobalBatchSettingsDialog& dialog) {
        for (unsigned entry = 0; entry < dialog.GetFormatChoice()->GetCount(); ++entry) {
            ChooseFormat(dialog, static_cast<int>(entry));
            EXPECT_TRUE(PressStartBatch(dialog)) << dialog.GetFormatKey();
        }
        return wxID_OK;
    });
    EXPECT_TRUE(errors.errors.empty());
}

TEST_F(BatchSettingsDialogTest, LargeItemsRefuseAFormatWithTheLimitUntilAnotherIsChosen) {
    ErrorRecorder errors;
    Values values{Utf8(root.Path()), false, "jpg", kFileExistsSkip};
    const bool started = Run(values, true, [](GlobalBatchSettingsDialog& dialog) {
        // JPEG and TGA store sizes in 16 bits with JPEG's own limit of 65500; TIFF, PNG and
        // BMP hold larger images.
        const struct {
            const char* key;
            bool accepted;
        } formats[] = {{"jpg", false}, {"tga", false}, {"tif", true},
                       {"bmp", true},  {"jpg", false}, {"png", true}};
        for (const auto& format : formats) {
            ChooseFormatKey(dialog, format.key);
            EXPECT_EQ(PressStartBatch(dialog), format.accepted) << format.key;
        }
        return wxID_OK;
    });
    EXPECT_TRUE(started);
    EXPECT_EQ(values.formatKey, "png");
    EXPECT_EQ(errors.errors, std::vector<wxString>(
                                 3, "The selected output format does not support large images."));
}

TEST_F(BatchSettingsDialogTest, AMissingFolderIsCreatedWithItsParentsOnlyAfterYes) {
    // Two levels below root, neither existing before.
    const std::string target = root / "photos/2026";
    const struct {
        int answer;
        bool closes;
    } answers[] = {{wxID_NO, false}, {wxID_YES, true}};
    for (const auto& answer : answers) {
        SeenMessageBox seen;
        Values values{Utf8(target), false, "png", kFileExistsSkip};
        const bool started = Run(
            values, false,
            [&](GlobalBatchSettingsDialog& dialog) {
                // After No, Start Batch is refused and the dialog is cancelled, so Run returns
                // false and nothing is created or stored.
                EXPECT_EQ(PressStartBatch(dialog), answer.closes);
                return answer.closes ? wxID_OK : wxID_CANCEL;
            },
            ExpectMessageBox(answer.answer, seen));
        EXPECT_EQ(started, answer.closes);
        EXPECT_EQ(seen.message, wxString::Format(kQuestion, Utf8(target) + "/"));
        EXPECT_EQ(seen.caption, wxTheApp->GetAppName());
        EXPECT_TRUE(seen.style & wxYES_NO);
        EXPECT_EQ(std::filesystem::is_directory(target), answer.closes);
        // The parent goes only with the folder.
        EXPECT_EQ(std::filesystem::exists(root / "photos"), answer.closes);
        EXPECT_EQ(StoredLocation(), answer.closes ? Utf8(target) + "/" : wxString("(none)"));
        // The folder given stays without the trailing slash that the question and the stored
        // location add.
        EXPECT_EQ(values.folder, Utf8(target));
    }
}

TEST_F(BatchSettingsDialogTest, AFolderThatCannotBeCreatedIsReportedAndTheDialogStays) {
    // A regular file, so "file.txt/sub" cannot be created even after Yes.
    WriteWholeFile(root / "file.txt", "not a folder");
    const std::string target = root / "file.txt/sub";
    ErrorRecorder errors;
    SeenMessageBox seen;
    Values values{Utf8(target), false, "png", kFileExistsSkip};
    Run(
        values, false,
        [](GlobalBatchSettingsDialog& dialog) {
            EXPECT_FALSE(PressStartBatch(dialog));
            EXPECT_TRUE(dialog.IsShown());
            return wxID_CANCEL;
        },
        ExpectMessageBox(wxID_YES, seen));
    EXPECT_EQ(errors.errors,
              std::vector<wxString>{"Could not create folder '" + Utf8(target) + "/'."});
    EXPECT_EQ(StoredLocation(), "(none)");
}

TEST_F(BatchSettingsDialogTest, InvalidFolderTextsAreRefusedWithoutAQuestion) {
    // An empty text, and a path to a file that does not exist.
    for (const wxString& text : {wxString(), Utf8(root / "out.jpg")}) {
        ErrorRecorder errors;
        Values values{"/srv/kept/", false, "png", kFileExistsSkip};
        // No message box is expected here, so the hook would fail the test if the dialog asked the
        // question.
        const bool started = Run(values, false, [&](GlobalBatchSettingsDialog& dialog) {
            dialog.GetFolderText()->SetValue(text);
            EXPECT_FALSE(PressStartBatch(dialog));
            return wxID_CANCEL;
        });
        EXPECT_FALSE(started);
        EXPECT_EQ(errors.errors,
                  std::vector<wxString>{"'" + text + "' is not a valid folder name."});
        EXPECT_EQ(values.folder, "/srv/kept/");
    }
    // The refused path was not created.
    EXPECT_FALSE(std::filesystem::exists(root / "out.jpg"));
    EXPECT_EQ(StoredLocation(), "(none)");
}

TEST_F(BatchSettingsDialogTest, BrowseStartsAtTheDeepestExistingLevel) {
    std::filesystem::create_directories(root / "photos");
    std::filesystem::create_directories(root / "chosen");
    SeenFolderDialog seen;
    // Only root/photos exists, so the chooser is awaited there, the deepest existing level of the
    // path.
    Values values{Utf8(root / "photos/2026/december"), false, "png", kFileExistsSkip};
    GlobalBatchSettingsDialog* shown = nullptr;
    wxString afterBrowse;
    Run(
        values, false,
        [&](GlobalBatchSettingsDialog& dialog) {
            shown = &dialog;
            dialog.Show();
            Send(dialog.GetBrowseButton(), wxEVT_BUTTON);
            afterBrowse = dialog.GetFolder();
            return wxID_CANCEL;
        },
        ExpectFolderDialog(seen, Utf8(root / "photos"), Utf8(root / "chosen")));
    EXPECT_EQ(seen.start, Utf8(root / "photos"));
    EXPECT_EQ(seen.title, "Choose Folder");
    EXPECT_EQ(seen.parent, shown);
    // The chosen folder comes back without a trailing slash.
    EXPECT_EQ(afterBrowse, Utf8(root / "chosen"));
}

TEST_F(BatchSettingsDialogTest, TheFirstRunShowsTheDocumentsFolderAndLaterRunsTheLastFolder) {
    TempFolder home;
    // With no user-dirs file under XDG_CONFIG_HOME, the test checks only that the first folder
    // lies under the temporary HOME and ends in "/".
    ScopedEnvironmentVariable homeVariable("HOME", home.Path().c_str());
    ScopedEnvironmentVariable userDirs("XDG_CONFIG_HOME", (home / "none").c_str());
    Values values{"", false, "png", kFileExistsSkip};
    Run(values, false, [&](GlobalBatchSettingsDialog& dialog) {
        EXPECT_TRUE(dialog.GetFolder().StartsWith(Utf8(home.Path()))) << dialog.GetFolder();
        EXPECT_TRUE(dialog.GetFolder().EndsWith("/")) << dialog.GetFolder();
        dialog.GetFolderText()->SetValue(Utf8(root.Path()));
        EXPECT_TRUE(PressStartBatch(dialog));
        return wxID_OK;
    });
    Values next{"", false, "png", kFileExistsSkip};
    // An empty folder now shows the location stored by the first run, with its slash.
    Run(next, false, [&](GlobalBatchSettingsDialog& dialog) {
        EXPECT_EQ(dialog.GetFolder(), Utf8(root.Path()) + "/");
        return wxID_CANCEL;
    });
}

TEST_F(BatchSettingsDialogTest, OptionsIsEnabledExactlyForFormatsWithOptions) {
    Values values{Utf8(root.Path()), false, "bmp", kFileExistsSkip};
    Run(values, false, [](GlobalBatchSettingsDialog& dialog) {
        // Starting at bmp, the button is disabled before any choice; jpg, png and tif have
        // options, tga and bmp have none.
        EXPECT_FALSE(dialog.GetOptionsButton()->IsEnabled());
        const struct {
            const char* key;
            bool options;
        } formats[] = {{"jpg", true}, {"tga", false}, {"png", true}, {"bmp", false}, {"tif", true}};
        for (const auto& format : formats) {
            ChooseFormatKey(dialog, format.key);
            EXPECT_EQ(dialog.GetOptionsButton()->IsEnabled(), format.options) << format.key;
        }
        return wxID_CANCEL;
    });
}

TEST_F(BatchSettingsDialogTest, OptionsShowsTheFormatsOptionsEvenWhenHidden) {
    // The hidden setting is switched off again after Run.
    SetSaveOptionsDialogHidden(true);
    Values values{Utf8(root.Path()), false, "jpg", kFileExistsSkip};
    SeenOptionsDialog seen;
    GlobalBatchSettingsDialog* shown = nullptr;
    Run(
        values, false,
        [&](GlobalBatchSettingsDialog& dialog) {
            shown = &dialog;
            ChooseFormatKey(dialog, "png");
            Send(dialog.GetOptionsButton(), wxEVT_BUTTON);
            return wxID_CANCEL;
        },
        ExpectOptionsDialog(seen));
    SetSaveOptionsDialogHidden(false);
    // The format was changed from jpg to png, so the options shown are those of the current
    // choice, not of the one given.
    EXPECT_EQ(seen.title, "PNG Options");
    EXPECT_EQ(seen.parent, shown);
    EXPECT_FALSE(seen.hasShiftOnlyCheckBox);
}

TEST_F(BatchSettingsDialogTest, CancelChangesNothingAndStoresNoFolder) {
    Values values{Utf8(root.Path()), true, "png", kFileExistsUniqueName};
    const bool started = Run(values, false, [&](GlobalBatchSettingsDialog& dialog) {
        dialog.GetFolderText()->SetValue(Utf8(root / "elsewhere"));
        ChooseFormatKey(dialog, "bmp");
        dialog.GetActionBox()->SetSelection(kFileExistsOverwrite);
        dialog.Show();
        // Cancel hides the dialog; the folder, format and action changed in the controls never
        // reach values, and the typed folder is not created.
        Send(dialog.FindWindow(wxID_CANCEL), wxEVT_BUTTON);
        EXPECT_FALSE(dialog.IsShown());
        return wxID_CANCEL;
    });
    EXPECT_FALSE(started);
    EXPECT_EQ(values.folder, Utf8(root.Path()));
    EXPECT_TRUE(values.createSubfolders);
    EXPECT_EQ(values.formatKey, "png");
    EXPECT_EQ(values.action, kFileExistsUniqueName);
    EXPECT_FALSE(std::filesystem::exists(root / "elsewhere"));
    EXPECT_EQ(StoredLocation(), "(none)");
}

TEST_F(BatchSettingsDialogTest, TheFolderTextShowsAUsualPathWholeAndGrowsWithTheDialog) {
    // Fifty characters, as a user's output folder often reads.
    const wxString usualPath = "/home/someone/Pictures/Holiday 2026/Resized photos";
    Values values{usualPath, true, "png", kFileExistsUniqueName};
    Run(values, false, [&](GlobalBatchSettingsDialog& dialog) {
        dialog.Show();
        wxTextCtrl* text = dialog.GetFolderText();
        // The frame and padding of the field take what the toolkit says of an empty text.
        const int textArea = text->GetSize().x - text->GetSizeFromTextSize(0).x;
        EXPECT_GE(textArea, text->GetTextExtent(usualPath).x);
        EXPECT_TRUE(IsWhollyVisible(text));

        const int before = text->GetSize().x;
        dialog.SetSize(dialog.GetSize() + wxSize(200, 0));
        dialog.Layout();
        // The whole 200 pixels the dialog gains go to the folder field.
        EXPECT_EQ(text->GetSize().x, before + 200);
        return wxID_CANCEL;
    });
}
