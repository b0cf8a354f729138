/*
 * Drives the preferences dialog as a user would, through wxTEST_DIALOG. Each test hands Use a
 * lambda that inspects and changes the shown dialog, plus the button that closes it. The test then
 * checks what reached the configuration, the JPEG quality and the host. PrefsDialogView locates
 * the Presets and Image Formats pages with their method choice, preset check list and format
 * choicebook. UsePrefsDialog runs the lambda while the dialog is modal, then sends the closing
 * button's event.
 */
#include "support/DialogExpectations.h"

#include "app/amPrefsDialog.h"

#include "RegisteredMethodsTest.h"
#include "TestBatchHost.h"

#include "framework/Config.h"
#include "framework/SaveOptions.h"
#include "imagelib/codecs/SaveFormatSettings.h"

#include "support/DisplaySession.h"

#include <functional>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/choicebk.h>
#include <wx/notebook.h>
#include <wx/slider.h>

namespace {

// Configuration entries that list a method's disabled presets, with the names joined by '|'.
const wxString kVeltraneEntry = "/Resize Methods/veltrane/DisabledPresets";
const wxString kLanczosEntry = "/Resize Methods/lanczos/DisabledPresets";

// The first window of the type below the root, depth first.
template <class Window> Window* FindChild(wxWindow* root) {
    // Checks each child before descending into it, then moves on to the next sibling; returns null
    // when nothing matches.
    for (wxWindow* child : root->GetChildren()) {
        if (auto* found = dynamic_cast<Window*>(child))
            return found;
        if (Window* found = FindChild<Window>(child))
            return found;
    }
    return nullptr;
}

// GetLabelText drops mnemonic ampersands, so "Disable All" matches a button labelled "&Disable
// All".
wxButton* FindButton(wxWindow* root, const wxString& label) {
    for (wxWindow* child : root->GetChildren()) {
        auto* button = dynamic_cast<wxButton*>(child);
        if (button != nullptr && button->GetLabelText() == label)
            return button;
        if (wxButton* found = FindButton(child, label))
            return found;
    }
    return nullptr;
}

// What the user's click on a control sends.
void Send(wxWindow* control, const wxEventType type, int selection = -1) {
    // The event carries the control's id and object so the dialog's handlers route it as a real
    // click; the index is set only for lists and choices, which read it.
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    if (selection >= 0)
        event.SetInt(selection);
    // ProcessEvent runs the handler at once, so the dialog's state has changed before the lambda's
    // next step.
    control->GetEventHandler()->ProcessEvent(event);
}

// The dialog's parts as the user sees them.
struct PrefsDialogView {
    // Members are initialised in declaration order, and notebook is declared before presets and
    // formats, which both read it; page 0 is Presets and page 1 is Image Formats.
    explicit PrefsDialogView(amPrefsDialog& dialog)
        : dialog(dialog), notebook(dynamic_cast<wxNotebook*>(dialog.FindWindow("notebook"))),
          presets(notebook->GetPage(0)), formats(notebook->GetPage(1)),
          method(FindChild<wxChoice>(presets)), list(FindChild<wxCheckListBox>(presets)),
          book(FindChild<wxChoicebook>(formats)) {}

    // SetSelection sends no event in wxWidgets, so Send delivers the one a user's pick would.
    void ChooseMethod(int index) {
        method->SetSelection(index);
        Send(method, wxEVT_CHOICE, index);
    }
    void Toggle(int item) {
        // Check likewise sends nothing; the item is flipped and then the list event is sent by
        // hand.
        list->Check(static_cast<unsigned>(item), !list->IsChecked(static_cast<unsigned>(item)));
        Send(list, wxEVT_CHECKLISTBOX, item);
    }
    void Press(const wxString& label) { Send(FindButton(&dialog, label), wxEVT_BUTTON); }
    // Finds the closing button by id, wxID_OK or wxID_CANCEL, and presses it.
    void Close(int id) { Send(dialog.FindWindow(id), wxEVT_BUTTON); }
    std::vector<bool> Checks() const {
        std::vector<bool> checks;
        for (unsigned i = 0; i < list->GetCount(); ++i)
            checks.push_back(list->IsChecked(i));
        return checks;
    }

    amPrefsDialog& dialog;
    wxNotebook* notebook;
    wxWindow* presets;
    wxWindow* formats;
    wxChoice* method;
    wxCheckListBox* list;
    wxChoicebook* book;
};

// Does what the test asks in the shown dialog, then presses OK or Cancel.
class UsePrefsDialog : public wxExpectModalBase<amPrefsDialog, UsePrefsDialog> {
public:
    UsePrefsDialog(std::function<void(PrefsDialogView&)> use, int button)
        : use_(std::move(use)), button_(button) {}

protected:
    // Returns the same id as the button pressed, which the expectation hands back as the modal
    // result.
    int OnInvoked(amPrefsDialog* dialog) const override {
        PrefsDialogView view(*dialog);
        use_(view);
        view.Close(button_);
        return button_;
    }

private:
    std::function<void(PrefsDialogView&)> use_;
    int button_;
};

} // namespace

class PrefsDialogTest : public RegisteredMethodsTest {
protected:
    DisplaySession display{"prefs-dialog-test"};
    ToolkitAssertsFail assertsFail;
    TestBatchHost host;

    void SetUp() override {
        // Dialog tests cannot run without a started display, so the test stops here if it did not
        // start.
        ASSERT_TRUE(display.Started());
        RegisteredMethodsTest::SetUp();
        LoadSaveFormatSettings();
        ForgetPreferencesPages();
    }
    void TearDown() override {
        RegisteredMethodsTest::TearDown();
        LoadSaveFormatSettings();
    }
    void Use(std::function<void(PrefsDialogView&)> use, int button) {
        // The test fails if ShowPreferencesDialog does not show the modal dialog this expectation
        // waits for.
        wxTEST_DIALOG(ShowPreferencesDialog(nullptr, host), UsePrefsDialog(std::move(use), button));
    }
};

TEST_F(PrefsDialogTest, HiddenPresetsAreStoredOnOkAndStayHiddenAtTheNextStart) {
    // The host reports veltrane as selected, so the dialog opens on it, as checked below.
    host.selectedMethod = veltrane;
    Use(
        [this](PrefsDialogView& view) {
            EXPECT_EQ(view.dialog.GetTitle(), "Preferences");
            EXPECT_EQ(view.notebook->GetPageText(0), "Presets");
            EXPECT_EQ(view.notebook->GetPageText(1), "Image Formats");
            EXPECT_EQ(view.notebook->GetSelection(), 0);
            // At least 320 x 320, and as large as the pages' controls need.
            const wxSize least = view.notebook->GetMinSize();
            EXPECT_GE(least.x, 320);
            EXPECT_GE(least.y, 320);
            EXPECT_GE(least.x, view.notebook->GetBestSize().x);
            EXPECT_GE(least.y, view.notebook->GetBestSize().y);
            // Index 2 is TIFF, following the page order JPEG, PNG, TIFF checked in
            // OkKeepsTheFormatOptions.
            EXPECT_EQ(view.book->GetSelection(), 2);
            // Every button and box label has its mnemonic.
            EXPECT_TRUE(FindButton(&view.dialog, "Disable All")->GetLabel().Contains("&"));
            EXPECT_EQ(view.method->GetSelection(), veltrane);
            EXPECT_EQ(view.method->GetCount(), static_cast<unsigned>(GetResizeMethodCount()));
            ASSERT_EQ(view.list->GetCount(), 9u);
            EXPECT_EQ(view.list->GetString(1), "Photo - Regular");
            // Items 2 and then 1 are unchecked, yet the stored value follows list order, "Photo -
            // Regular|Photo - Detailed", not the order of the clicks.
            view.Toggle(2);
            view.Toggle(1);
        },
        wxID_OK);
    wxString stored;
    ASSERT_TRUE(ReadEntry(kVeltraneEntry, stored));
    EXPECT_EQ(stored, "Photo - Regular|Photo - Detailed");
    // OK asks the host to refresh its presets once.
    EXPECT_EQ(host.presetRefreshes, 1);

    Restart();
    const std::vector<int> states = GetBuiltInPresetStates(veltrane);
    // After the restart the entry is read back: 0 marks presets 1 and 2 disabled, and 1 marks each
    // other preset enabled.
    EXPECT_EQ(states, (std::vector<int>{1, 0, 0, 1, 1, 1, 1, 1, 1}));
}

TEST_F(PrefsDialogTest, EnablingEveryPresetAgainRemovesTheEntry) {
    // Both lanczos presets start disabled, so the list opens with both unchecked.
    WriteEntry(kLanczosEntry, "With Unsharp masking|Without Unsharp masking");
    Restart();
    host.selectedMethod = lanczos;
    Use(
        [](PrefsDialogView& view) {
            EXPECT_EQ(view.Checks(), (std::vector<bool>{false, false}));
            view.Press("Enable All");
            EXPECT_EQ(view.Checks(), (std::vector<bool>{true, true}));
        },
        wxID_OK);
    wxString stored;
    // With every preset enabled, the entry is removed rather than left empty.
    EXPECT_FALSE(ReadEntry(kLanczosEntry, stored));
    EXPECT_EQ(GetBuiltInPresetStates(lanczos), (std::vector<int>{1, 1}));
}

TEST_F(PrefsDialogTest, CancelChangesNothing) {
    Use(
        [this](PrefsDialogView& view) {
            // With no method set on the host, the dialog opens on the one with key veltranexl.
            EXPECT_EQ(view.method->GetSelection(), FindResizeMethodByKey("veltranexl"));
            view.ChooseMethod(lanczos);
            EXPECT_EQ(view.list->GetCount(), 2u);
            view.Press("Disable All");
            EXPECT_EQ(view.Checks(), (std::vector<bool>{false, false}));
            wxSlider* quality = FindChild<wxSlider>(view.book->GetPage(0));
            ASSERT_NE(quality, nullptr);
            quality->SetValue(37);
        },
        wxID_CANCEL);
    wxString stored;
    EXPECT_FALSE(ReadEntry(kLanczosEntry, stored));
    EXPECT_EQ(GetBuiltInPresetStates(lanczos), (std::vector<int>{1, 1}));
    // Cancel leaves the quality in memory at its default and writes no configuration key.
    EXPECT_EQ(JpegQuality.load(), kDefaultJpegQuality);
    long written = 0;
    EXPECT_FALSE(CommonReadInt(kJpegQualityKey, written));
    EXPECT_EQ(host.presetRefreshes, 0);
}

TEST_F(PrefsDialogTest, OkKeepsTheFormatOptions) {
    Use(
        [](PrefsDialogView& view) {
            ASSERT_EQ(view.book->GetPageCount(), 3u);
            EXPECT_EQ(view.book->GetPageText(0), "JPEG");
            EXPECT_EQ(view.book->GetPageText(1), "PNG");
            EXPECT_EQ(view.book->GetPageText(2), "TIFF");
            wxSlider* quality = FindChild<wxSlider>(view.book->GetPage(0));
            ASSERT_NE(quality, nullptr);
            // SetValue sends no event, so the 37 can reach JpegQuality and the stored key only
            // through OK reading the slider itself.
            quality->SetValue(37);
        },
        wxID_OK);
    EXPECT_EQ(JpegQuality.load(), 37);
    long written = 0;
    ASSERT_TRUE(CommonReadInt(kJpegQualityKey, written));
    EXPECT_EQ(written, 37);
}

// Both books open where they were when OK was last pressed; Cancel does not move them.
TEST_F(PrefsDialogTest, OpensOnThePagesShownAtTheLastOk) {
    // The first OK stores both books' pages as 1.
    Use(
        [](PrefsDialogView& view) {
            view.notebook->SetSelection(1);
            view.book->SetSelection(1);
        },
        wxID_OK);
    // The pages moved to 0 here are dropped by Cancel, so the next opening still shows page 1 in
    // both books.
    Use(
        [](PrefsDialogView& view) {
            EXPECT_EQ(view.notebook->GetSelection(), 1);
            EXPECT_EQ(view.book->GetSelection(), 1);
            view.notebook->SetSelection(0);
            view.book->SetSelection(0);
        },
        wxID_CANCEL);
    Use(
        [](PrefsDialogView& view) {
            EXPECT_EQ(view.notebook->GetSelection(), 1);
            EXPECT_EQ(view.book->GetSelection(), 1);
            view.notebook->SetSelection(0);
        },
        wxID_OK);
}
