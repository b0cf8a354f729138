// The program as a new user meets it: the real application started as the program starts,
// driven through its own windows from opening an image to the written files, with a picture
// of each main state kept in the build folder's screenshots.

#include "AppWindowTest.h"
#include "SaveTestSupport.h"
#include "app/MainMenuIds.h"
#include "app/amChoicebook.h"
#include "app/amDestSizePanel.h"
#include "app/amDestSizeView.h"
#include "app/amImageNavigator.h"
#include "app/amMethodView.h"
#include "app/amPresetCombo.h"
#include "app/amResizeMethodPanel.h"
#include "document/FilterDoc.h"
#include "framework/twEditDimension.h"
#include "framework/twSavePrefsDialog.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/amMethodPreset.h"
#include "support/Screenshot.h"

#include <fstream>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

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

class WholeProgramTest : public AppWindowTest {
protected:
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

    static void DestinationSize(FilterDoc& document, int& width, int& height) {
        width = 0;
        height = 0;
        document.GetDestinationPixelSize(width, height);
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
    const ReadBackImage written = ReadBack(saved);
    ASSERT_TRUE(written.ok);
    EXPECT_EQ(written.width, 200u);
    EXPECT_EQ(written.height, 200u);
    EXPECT_EQ(Signature(saved, kJpegSignature.size()), kJpegSignature);
    EXPECT_EQ(document.GetOutputPath(), wxString::FromUTF8(saved));
}
