// The program as a new user meets it: the real application started as the program starts,
// driven through its own windows from opening an image to the written files, with a picture
// of each main state kept in the build folder's screenshots.

#include "AppWindowTest.h"
#include "BatchSettingsDriver.h"
#include "ExpectFolderChoice.h"
#include "KeyboardTestSupport.h"
#include "SaveTestSupport.h"
#include "app/BatchMenuRules.h"
#include "app/MainMenuIds.h"
#include "app/amChoicebook.h"
#include "app/amDestSizePanel.h"
#include "app/amDestSizeView.h"
#include "app/amImageNavigator.h"
#include "app/amMethodView.h"
#include "app/amPresetCombo.h"
#include "app/amResizeMethodPanel.h"
#include "document/FilterDoc.h"
#include "framework/Translations.h"
#include "framework/twEditDimension.h"
#include "framework/twSavePrefsDialog.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/amMethodPreset.h"
#include "support/Screenshot.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

using savetest::AnswerDialog;
using savetest::CloseWhenEnded;
using savetest::ReadBack;
using savetest::ReadBackImage;
using savetest::ScriptedDialogs;

namespace {

constexpr int kVeltrane = 9;
// The Veltrane preset list's entry "Text".
constexpr int kTextPreset = 8;

// The first bytes of a file, which name its format.
std::string Signature(const std::string& path, size_t length) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes(length, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(length));
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}

const std::string kJpegSignature = "\xFF\xD8\xFF";
const std::string kPngSignature = "\x89PNG\r\n\x1A\n";

constexpr int BatchCommandId(BatchCommand command) {
    return kMenuBatchFirst + command;
}

// Answers whatever the program asks while it closes with No, as a failure: a test that ends with
// its batch saved is asked nothing, and one that failed half-way must not leave the question
// open on the test display.
class NothingAskedOnClose : public wxModalDialogHook {
public:
    NothingAskedOnClose() { Register(); }
    ~NothingAskedOnClose() override { Unregister(); }
    NothingAskedOnClose(const NothingAskedOnClose&) = delete;
    NothingAskedOnClose& operator=(const NothingAskedOnClose&) = delete;

protected:
    int Enter(wxDialog* dialog) override {
        ADD_FAILURE() << "asked on closing: \"" << dialog->GetTitle() << "\"";
        return wxID_NO;
    }
    void Exit(wxDialog*) override {}
};

class WholeProgramTest : public AppWindowTest {
protected:
    void TearDown() override {
        NothingAskedOnClose answer;
        AppWindowTest::TearDown();
    }

    // A menu command the user can reach: its item is enabled once its menu opened.
    void Choose(int id, bool checked = false) {
        wxMenuItem* item = Frame().GetMenuBar()->FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        OpenMenu(item->GetMenu());
        ASSERT_TRUE(item->IsEnabled()) << item->GetItemLabelText();
        Command(id, checked);
    }

    // Renders the preview as View > Preview does, and waits for the render to end.
    void Preview() {
        Choose(kMenuAutoPreview, false);
        Choose(kMenuPreview);
        amImageNavigator& navigator = *Frame().GetNavigator();
        while (navigator.GetRenderState() == IxaImageNavigator::kRenderRunning) {
            DeliverQueued();
            wxMilliSleep(1);
        }
        // The frame's timer shows the finished render.
        navigator.OnTimer();
        DeliverQueued();
    }

    // Sends the choice's event for the entry, as picking it does.
    static void Pick(wxChoice* choice, int entry) {
        choice->SetSelection(entry);
        wxCommandEvent picked(wxEVT_CHOICE, choice->GetId());
        picked.SetEventObject(choice);
        picked.SetInt(entry);
        choice->GetEventHandler()->ProcessEvent(picked);
        DeliverQueued();
    }

    // Picks the method in the method panel's list, as the user does.
    void PickMethod(int method) {
        Frame().GetMethodView()->GetChoicebook()->SetSelection(method);
        DeliverQueued();
    }
    void PickPreset(int method, int entry) {
        Pick(Frame().GetMethodView()->GetPage(method)->GetPresetChoice(), entry);
    }

    // Types the new width in pixels into the size panel, as the user does.
    void TypePixelWidth(const wxString& text) {
        amDestSizePanel& panel = *Frame().GetDestSizeView()->GetPanel();
        auto* unit = static_cast<wxChoice*>(panel.GetValueControl(kValuePixelWidth, true));
        const int pixels = unit->FindString(FilterDoc::UnitName(kUnitPixels, false));
        ASSERT_NE(pixels, wxNOT_FOUND);
        Pick(unit, pixels);
        auto* field = static_cast<twEditDimension*>(panel.GetValueControl(kValuePixelWidth, false));
        field->GetTextField()->SetValue(text);
        DeliverQueued();
    }

    wxString ShownText(SizeValue index) {
        amDestSizePanel& panel = *Frame().GetDestSizeView()->GetPanel();
        return static_cast<twEditDimension*>(panel.GetValueControl(index, false))
            ->GetTextField()
            ->GetValue();
    }

    // The file is a JPEG image of the size in both directions.
    static void ExpectSquareJpeg(const std::string& path, unsigned size) {
        const ReadBackImage written = ReadBack(path);
        ASSERT_TRUE(written.ok);
        EXPECT_EQ(written.width, size);
        EXPECT_EQ(written.height, size);
        EXPECT_EQ(Signature(path, kJpegSignature.size()), kJpegSignature);
    }

    static void DestinationSize(FilterDoc& document, int& width, int& height) {
        width = 0;
        height = 0;
        document.GetDestinationPixelSize(width, height);
    }
};

// The same way with the keyboard alone, typed on the display: never runs beside other tests
// that type.
class WholeProgramKeyboardInputTest : public WholeProgramTest {
protected:
    void Press(int key, int modifiers = wxMOD_NONE) {
        TypeInto(&Frame(), key, modifiers);
        for (int turn = 0; turn < 10; ++turn) {
            wxYield();
            wxMilliSleep(5);
        }
    }
    static bool HasFocus(wxWindow* window) {
        return AwaitOnDisplay([window] { return HoldsFocus(window); });
    }
};

} // namespace

TEST_F(WholeProgramTest, AnOpenedImageIsResizedPreviewedAndSavedAsAnotherFormat) {
    ProvideExampleImage();
    const std::string photo = CopySample("hopper.png", "photo.png");
    StartApp({photo});
    ASSERT_EQ(SelectedImagePath(), photo);
    FilterDoc& document = *app->GetSingleDocument();
    // The test display has no window manager to maximise the window as a desktop does.
    Frame().SetSize(1200, 900);
    SaveWindowScreenshot(&Frame(), "whole-program-opened");

    PickMethod(kVeltrane);
    EXPECT_EQ(document.GetMethodSettings()->GetMethodIndex(), kVeltrane);
    PickPreset(kVeltrane, kTextPreset);
    const amMethodPreset& text = *GetResizeMethod(kVeltrane)->GetAllPresets()[kTextPreset];
    EXPECT_EQ(text.GetName(), "Text");
    EXPECT_TRUE(document.GetMethodSettings()->HasSameValues(text.GetValues()));

    // The sample is 128 pixels square: with the aspect kept, 200 wide is 200 high.
    TypePixelWidth("200");
    int width = 0;
    int height = 0;
    DestinationSize(document, width, height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(ShownText(kValuePixelWidth), "200");
    EXPECT_EQ(ShownText(kValuePixelHeight), "200");

    Preview();
    const IxaImage& rendered = Frame().GetNavigator()->GetRenderBuffer();
    EXPECT_GT(rendered.GetWidth(), 0);
    EXPECT_GT(rendered.GetHeight(), 0);
    SaveWindowScreenshot(&Frame(), "whole-program-preview");

    // File > Save As: the file dialog, the format's options, then the progress dialog, which
    // the user closes once it says Done.
    const std::string saved = files / "enlarged.jpg";
    {
        ScriptedDialogs dialogs;
        dialogs.Expect(ExpectFileDialog(wxString::FromUTF8(saved)));
        dialogs.Expect(AnswerDialog<twSavePrefsDialog>(wxID_OK));
        dialogs.OnSaveDialog([](SaveDialog& dialog) {
            CloseWhenEnded(dialog,
                           [&dialog] { SaveWindowScreenshot(&dialog, "whole-program-saved"); });
        });
        Choose(kMenuSaveAs);
        EXPECT_EQ(dialogs.SaveDialogsShown(), 1);
    }
    ExpectSquareJpeg(saved, 200);
    EXPECT_EQ(document.GetOutputPath(), wxString::FromUTF8(saved));
}

TEST_F(WholeProgramTest, ABatchOfThreeImagesIsSavedAsABatchFileAndReopened) {
    ProvideExampleImage();
    const std::string photo = CopySample("hopper.png", "photo.png");
    StartApp({photo});
    Frame().SetSize(1200, 900);
    const std::string album = files / "album";
    std::filesystem::create_directory(album);
    const std::vector<std::string> images = {CopySample("hopper.png", "album/one.png"),
                                             CopySample("hopper.jpg", "album/two.jpg"),
                                             CopySample("hopper.tif", "album/three.tif")};

    Choose(BatchCommandId(kBatchNew));
    ASSERT_TRUE(app->IsBatchMode());
    {
        ScriptedDialogs dialogs;
        dialogs.Expect(ExpectFolderChoice(wxString::FromUTF8(album)));
        Choose(BatchCommandId(kBatchAddFolder));
    }
    BatchDoc* batch = app->GetCurrentBatch();
    ASSERT_EQ(batch->GetItemCount(), 3);
    SaveWindowScreenshot(&Frame(), "whole-program-batch");

    const std::string batchFile = files / "album.amb";
    {
        ScriptedDialogs dialogs;
        dialogs.Expect(ExpectFileDialog(wxString::FromUTF8(batchFile)));
        Choose(BatchCommandId(kBatchSaveAs));
    }
    ASSERT_TRUE(std::filesystem::exists(batchFile));
    EXPECT_FALSE(app->GetCurrentBatch()->IsModified());

    Choose(BatchCommandId(kBatchClose));
    EXPECT_FALSE(app->IsBatchMode());

    {
        ScriptedDialogs dialogs;
        dialogs.Expect(ExpectFileDialog(wxString::FromUTF8(batchFile)));
        Choose(BatchCommandId(kBatchOpen));
    }
    ASSERT_TRUE(app->IsBatchMode());
    batch = app->GetCurrentBatch();
    EXPECT_EQ(batch->GetFilename(), wxString::FromUTF8(batchFile));
    std::vector<std::string> reopened;
    for (int index = 0; index < batch->GetItemCount(); ++index)
        reopened.push_back(batch->GetItems()[index]->GetFilename().ToStdString());
    std::sort(reopened.begin(), reopened.end());
    std::vector<std::string> expected = images;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(reopened, expected);
    SaveWindowScreenshot(&Frame(), "whole-program-batch-reopened");

    // Every row selected, a new width reaches every item; each sample is 128 pixels square, so
    // with the aspect kept 160 wide is 160 high.
    Choose(BatchCommandId(kBatchSelectAll));
    ASSERT_EQ(batch->GetCount(), 3);
    TypePixelWidth("160");
    for (int index = 0; index < batch->GetItemCount(); ++index) {
        int width = 0;
        int height = 0;
        DestinationSize(*batch->GetItems()[index], width, height);
        EXPECT_EQ(width, 160) << index;
        EXPECT_EQ(height, 160) << index;
    }
    EXPECT_TRUE(batch->IsModified());
    SaveWindowScreenshot(&Frame(), "whole-program-batch-resized");

    // Batch > Run...: a new folder, which the program offers to create, and the format; then
    // the progress dialog with a log per item.
    const std::string results = files / "results";
    SeenMessageBox createFolder;
    {
        ScriptedDialogs dialogs;
        dialogs.Expect(UseBatchSettings([&results](GlobalBatchSettingsDialog& dialog) {
            dialog.GetFolderText()->SetValue(wxString::FromUTF8(results));
            ChooseFormatKey(dialog, "png");
            // The scripted answer stands in for the modal loop, which would have shown it.
            dialog.Show();
            SaveWindowScreenshot(&dialog, "whole-program-batch-settings");
            EXPECT_TRUE(PressStartBatch(dialog));
            return wxID_OK;
        }));
        dialogs.Expect(ExpectMessageBox(wxID_YES, createFolder));
        dialogs.OnSaveDialog([](SaveDialog& dialog) {
            CloseWhenEnded(dialog,
                           [&dialog] { SaveWindowScreenshot(&dialog, "whole-program-batch-run"); });
        });
        Choose(BatchCommandId(kBatchRun));
        EXPECT_EQ(dialogs.SaveDialogsShown(), 1);
    }
    EXPECT_NE(createFolder.message.Find(wxString::FromUTF8(results)), wxNOT_FOUND)
        << createFolder.message;
    // Each item at the new size, in the chosen folder and format.
    for (const char* name : {"one.png", "two.png", "three.png"}) {
        SCOPED_TRACE(name);
        const std::string output = results + "/" + name;
        const ReadBackImage written = ReadBack(output);
        ASSERT_TRUE(written.ok);
        EXPECT_EQ(written.width, 160u);
        EXPECT_EQ(written.height, 160u);
        EXPECT_EQ(Signature(output, kPngSignature.size()), kPngSignature);
    }
    // The run's settings belong to the batch: Batch > Save keeps them.
    Choose(BatchCommandId(kBatchSave));
    EXPECT_FALSE(app->GetCurrentBatch()->IsModified());
}

TEST_F(WholeProgramKeyboardInputTest, AnImageIsResizedAndSavedWithTheKeyboardAlone) {
    ProvideExampleImage();
    const std::string photo = CopySample("hopper.png", "photo.png");
    StartApp({photo});
    FilterDoc& document = *app->GetSingleDocument();
    Frame().SetSize(100, 60, 1200, 900);
    Frame().Raise();
    amDestSizePanel& panel = *Frame().GetDestSizeView()->GetPanel();
    wxTextCtrl* width =
        static_cast<twEditDimension*>(panel.GetValueControl(kValuePixelWidth, false))
            ->GetTextField();
    width->SetFocus();
    ASSERT_TRUE(HasFocus(width));

    // The sample is 128 pixels square: with the aspect kept, 200 wide is 200 high.
    ASSERT_TRUE(TypeAndAwait(&Frame(), 'A', wxMOD_CONTROL,
                             [width] { return width->GetStringSelection() == width->GetValue(); }));
    wxString typed;
    for (char digit : std::string("200")) {
        typed += digit;
        ASSERT_TRUE(TypeAndAwait(&Frame(), digit, wxMOD_NONE,
                                 [width, &typed] { return width->GetValue() == typed; }));
    }
    int pixelWidth = 0;
    int pixelHeight = 0;
    ASSERT_TRUE(AwaitOnDisplay([&] {
        DestinationSize(document, pixelWidth, pixelHeight);
        return pixelWidth == 200;
    }));
    EXPECT_EQ(pixelHeight, 200);

    // Tab from the width field reaches the method choice, whose list the arrows walk.
    wxChoice* methods = Frame().GetMethodView()->GetChoicebook()->GetChoiceCtrl();
    constexpr int kMostTabs = 40;
    for (int tab = 0; tab < kMostTabs && !HoldsFocus(methods); ++tab)
        Press(WXK_TAB);
    ASSERT_TRUE(HasFocus(methods));
    const int steps = kVeltrane - methods->GetSelection();
    ASSERT_NE(steps, 0);
    for (int step = 0; step < std::abs(steps); ++step)
        Press(steps > 0 ? WXK_DOWN : WXK_UP);
    ASSERT_TRUE(AwaitOnDisplay(
        [&] { return document.GetMethodSettings()->GetMethodIndex() == kVeltrane; }));
    SaveWindowScreenshot(&Frame(), "whole-program-keyboard-method");

    // Alt+F opens the File menu; the mnemonic of Save As... chooses it.
    OpenMenuWatch menus;
    wxMenuBar& menuBar = *Frame().GetMenuBar();
    const int fileMenu = menuBar.FindMenu(translate("File"));
    ASSERT_NE(fileMenu, wxNOT_FOUND);
    const int fileLetter = MnemonicLetter(menuBar.GetMenuLabel(static_cast<size_t>(fileMenu)));
    ASSERT_NE(fileLetter, 0);
    const wxMenuItem* saveAs = menuBar.FindItem(kMenuSaveAs);
    ASSERT_NE(saveAs, nullptr);
    const int saveAsLetter = MnemonicLetter(saveAs->GetItemLabel());
    ASSERT_NE(saveAsLetter, 0);

    const std::string saved = files / "keyboard.jpg";
    ScriptedDialogs dialogs;
    dialogs.Expect(ExpectFileDialog(wxString::FromUTF8(saved)));
    dialogs.Expect(AnswerDialog<twSavePrefsDialog>(wxID_OK));
    bool saveEnded = false;
    dialogs.OnSaveDialog([&saveEnded](SaveDialog& dialog) {
        CloseWhenEnded(dialog, [&saveEnded] { saveEnded = true; });
    });
    ASSERT_TRUE(TypeAndAwait(&Frame(), fileLetter, wxMOD_ALT, [&] {
        return menus.open == menuBar.GetMenu(static_cast<size_t>(fileMenu));
    }));
    Press(saveAsLetter);
    ASSERT_TRUE(AwaitOnDisplay([&saveEnded] { return saveEnded; }));
    EXPECT_EQ(dialogs.SaveDialogsShown(), 1);
    ExpectSquareJpeg(saved, 200);
}
