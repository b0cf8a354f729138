/*
 * Exercises the resize method view: a choicebook with one page per method, each page holding value
 * controls, a preset choice, and buttons to show details and to save or remove presets. All of
 * these act on the documents of a selection. Documents are plain filter documents owned by the
 * fixture and shown by selecting them. Values that agree across the selection are shown, values
 * that disagree are left empty, and edits reach every selected document. Presets are picked, saved
 * under a typed name through modal boxes answered by the wx test helpers, stored in the app's
 * configuration, and read back after the view is rebuilt or the methods are registered again. The
 * anothercopy helpers write that configuration as a second running copy of the program would, and
 * TakeInStoredPresets brings those changes into the lists.
 */
#include "app/amMethodView.h"

#include "PanelWindowTest.h"
#include "app/CommonValue.h"
#include "app/FullPanel.h"
#include "app/amChoicebook.h"
#include "app/amPresetCombo.h"
#include "app/amResizeMethodPanel.h"
#include "document/FilterDoc.h"
#include "document/amFilterDocSelection.h"
#include "framework/Config.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/ResizeMethods.h"
#include "resize/amMethodPreset.h"
#include "support/AnotherCopy.h"
#include "support/InterfaceLanguage.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/confbase.h>
#include <wx/msgdlg.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

namespace {

// Method indices, as passed to SetMethodIndex and GetPage.
constexpr int kBilinear = 1;
constexpr int kLanczos = 8;
constexpr int kVeltrane = 9;
constexpr int kVeltraneXl = 10;
// The values every method starts with: the unsharp masking switch, intensity, radius.
constexpr int kSwitch = 0;
constexpr int kIntensity = 1;
constexpr int kRadius = 2;

class amMethodViewTest : public PanelWindowTest {
protected:
    void SetUp() override {
        PanelWindowTest::SetUp();
        view = std::make_unique<amMethodView>(frame);
        view->SetDocument(&selection);
    }
    void TearDown() override {
        view.reset();
        PanelWindowTest::TearDown();
    }

    // Each document is held by a unique_ptr, so the references handed out stay valid as the vector
    // grows.
    FilterDoc& AddItem(int method) {
        items.push_back(std::make_unique<FilterDoc>());
        items.back()->SetMethodIndex(method);
        return *items.back();
    }
    // Selects the documents and shows them, as a new selection does.
    void Select(std::initializer_list<FilterDoc*> documents) {
        PanelWindowTest::Select(selection, std::vector<FilterDoc*>(documents));
    }
    amResizeMethodPanel& Page(int method) { return *view->GetPage(method); }
    // Fetches the page's control at a value index as a CommonValue, which gives the tests its edit
    // field and slider.
    CommonValue& Value(int method, int index) {
        return *dynamic_cast<CommonValue*>(Page(method).GetControl(index));
    }
    wxTextCtrl* Field(int method, int index) {
        return Value(method, index).GetEdit()->GetTextField();
    }
    // The bilinear page showing the document alone, with the details shown and the intensity
    // typed, which no preset holds.
    amResizeMethodPanel& EditOnBilinearPage(FilterDoc& document, const wxString& intensity) {
        Select({&document});
        amResizeMethodPanel& page = Page(kBilinear);
        Click(page.GetDetailsButton());
        Type(Field(kBilinear, kIntensity), intensity);
        return page;
    }

    // Declared before view, so the view is destroyed before the selection and the documents it
    // shows.
    amFilterDocSelection selection;
    std::vector<std::unique_ptr<FilterDoc>> items;
    std::unique_ptr<amMethodView> view;
    ToolkitAssertsFail assertsFail;
};

} // namespace

TEST_F(amMethodViewTest, WithoutADocumentThePanelIsDisabled) {
    Select({});
    EXPECT_FALSE(view->GetPanel()->IsEnabled());
    FilterDoc& one = AddItem(kBilinear);
    Select({&one});
    EXPECT_TRUE(view->GetPanel()->IsEnabled());
    EXPECT_EQ(view->GetSelectedMethodIndex(), kBilinear);
}

TEST_F(amMethodViewTest, TwoMethodsShowNoMethodAndNoPage) {
    FilterDoc& bilinear = AddItem(kBilinear);
    FilterDoc& lanczos = AddItem(kLanczos);
    Select({&bilinear, &lanczos});
    // With two methods selected, the choicebook shows no page and its choice has no entry
    // selected.
    EXPECT_EQ(view->GetChoicebook()->GetShownPage(), -1);
    EXPECT_EQ(view->GetChoicebook()->GetChoiceCtrl()->GetSelection(), wxNOT_FOUND);
    EXPECT_FALSE(Page(kBilinear).IsShown());
    EXPECT_EQ(view->GetSelectedMethodIndex(), -1);
    // A new document then takes the default method's settings.
    EXPECT_EQ(view->GetPanelSettings()->GetMethodIndex(), GetDefaultResizeMethodIndex());

    // One document again shows its method's page, enabled.
    Select({&lanczos});
    EXPECT_EQ(view->GetChoicebook()->GetShownPage(), kLanczos);
    EXPECT_TRUE(Page(kLanczos).IsShown());
    EXPECT_TRUE(Page(kLanczos).IsEnabled());
}

TEST_F(amMethodViewTest, ADisagreeingNumberShowsEmptyAndATypedOneReachesEveryDocument) {
    FilterDoc& first = AddItem(kVeltrane);
    FilterDoc& second = AddItem(kVeltrane);
    second.GetMethodSettings()->GetValueAt(kIntensity)->SetValue(2.75f);
    Select({&first, &second});
    // The second document's intensity is 2.75 while the first keeps its starting value. So the
    // field is empty, the slider is disabled, and the preset choice sits on its last entry.
    EXPECT_EQ(Field(kVeltrane, kIntensity)->GetValue(), "");
    EXPECT_FALSE(Value(kVeltrane, kIntensity).GetSlider()->IsEnabled());
    EXPECT_EQ(Page(kVeltrane).GetPresetChoice()->GetSelection(),
              static_cast<int>(Page(kVeltrane).GetPresetChoice()->GetCount()) - 1)
        << "Custom-made";

    // A comma is accepted as the decimal sign. "3,5" stores 3.5 in both documents, the slider
    // comes back enabled with the agreed value, and the first document is marked modified.
    Type(Field(kVeltrane, kIntensity), "3,5");
    EXPECT_EQ(first.GetMethodSettings()->GetValue(kIntensity), 3.5f);
    EXPECT_EQ(second.GetMethodSettings()->GetValue(kIntensity), 3.5f);
    EXPECT_TRUE(Value(kVeltrane, kIntensity).GetSlider()->IsEnabled());
    EXPECT_EQ(Value(kVeltrane, kIntensity).GetSlider()->GetValue(), 70);
    EXPECT_TRUE(first.IsModified());
    // "Custom-made" collected the edit.
    EXPECT_EQ(GetResizeMethod(kVeltrane)->GetAllPresets().back()->GetValue(kIntensity), 3.5f);
    SaveScreenshot(frame, "method-panel-typed");
}

TEST_F(amMethodViewTest, UncheckingUnsharpMaskingDisablesItsValuesInEveryDocument) {
    FilterDoc& first = AddItem(kBilinear);
    FilterDoc& second = AddItem(kBilinear);
    Select({&first, &second});
    auto* box = FindByLabel<wxCheckBox>(&Page(kBilinear), "Unsharp masking");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Get3StateValue(), wxCHK_CHECKED);

    // Unchecking the box disables the switch and both values it governs in each document. The
    // stored radius, 2.5, is left as it was.
    Toggle(box, wxCHK_UNCHECKED);
    for (FilterDoc* document : {&first, &second}) {
        const Filter& settings = *document->GetMethodSettings();
        EXPECT_FALSE(settings.IsEnabled(kSwitch));
        EXPECT_FALSE(settings.IsEnabled(kIntensity));
        EXPECT_FALSE(settings.IsEnabled(kRadius));
        EXPECT_EQ(settings.GetValue(kRadius), 2.5f) << "the number stays";
    }
    EXPECT_FALSE(Value(kBilinear, kIntensity).GetEdit()->IsEnabled());
    EXPECT_FALSE(Value(kBilinear, kRadius).GetSlider()->IsEnabled());
    // The values equal the second built-in preset now.
    EXPECT_EQ(Page(kBilinear).GetPresetChoice()->GetSelection(), 1);
}

TEST_F(amMethodViewTest, AnotherMethodGivesEveryDocumentThatPagesValues) {
    FilterDoc& first = AddItem(kBilinear);
    FilterDoc& second = AddItem(kBilinear);
    Select({&first, &second});
    // Choosing another page is the method pick itself. Queued calls are delivered before the
    // checks, as after a user's pick.
    view->GetChoicebook()->SetSelection(kVeltraneXl);
    DeliverQueued();
    // Every document takes the new method with its default preset's values and is marked modified,
    // and the view reports the new method.
    const amMethodPreset& preset = *GetResizeMethod(kVeltraneXl)->GetDefaultPreset();
    for (FilterDoc* document : {&first, &second}) {
        EXPECT_EQ(document->GetMethodSettings()->GetMethodIndex(), kVeltraneXl);
        EXPECT_TRUE(document->GetMethodSettings()->HasSameValues(preset.GetValues()));
        EXPECT_TRUE(document->IsModified());
    }
    EXPECT_EQ(view->GetSelectedMethodIndex(), kVeltraneXl);
}

TEST_F(amMethodViewTest, APickedPresetReachesTheDocumentsAndBecomesTheDefault) {
    FilterDoc& first = AddItem(kVeltrane);
    Select({&first});
    amPresetCombo* choice = Page(kVeltrane).GetPresetChoice();
    EXPECT_TRUE(choice->GetString(0).EndsWith(" *"));
    // Setting the selection raises no event, so the choice event for entry 8 is sent by hand.
    // Entry 8 is the preset compared below: its values reach the document, its name becomes the
    // method's default preset, and its intensity shows as 3.00.
    choice->SetSelection(8);
    wxCommandEvent picked(wxEVT_CHOICE, choice->GetId());
    picked.SetEventObject(choice);
    picked.SetInt(8);
    choice->GetEventHandler()->ProcessEvent(picked);
    DeliverQueued();
    const amMethodPreset& text = *GetResizeMethod(kVeltrane)->GetAllPresets()[8];
    EXPECT_TRUE(first.GetMethodSettings()->HasSameValues(text.GetValues()));
    EXPECT_EQ(GetResizeMethod(kVeltrane)->GetDefaultPresetName(), "Text");
    EXPECT_EQ(Field(kVeltrane, kIntensity)->GetValue(), "3.00");
}

TEST_F(amMethodViewTest, DetailsStayHiddenUntilAskedAndTheChoiceSurvivesARestart) {
    FilterDoc& first = AddItem(kBilinear);
    Select({&first});
    amResizeMethodPanel& page = Page(kBilinear);
    // Details start hidden. The button toggles both the block and its own label between >> and <<.
    EXPECT_FALSE(page.IsDetailsBlockShown());
    EXPECT_EQ(page.GetDetailsButton()->GetLabel(), ">>");
    Click(page.GetDetailsButton());
    EXPECT_TRUE(page.IsDetailsBlockShown());
    EXPECT_EQ(page.GetDetailsButton()->GetLabel(), "<<");
    // The panel grew to hold the block down to its buttons.
    const wxRect panel = view->GetChoicebook()->GetScreenRect();
    EXPECT_LE(page.GetSavePresetButton()->GetScreenRect().GetBottom(), panel.GetBottom());
    EXPECT_GT(page.GetSavePresetButton()->GetSize().GetHeight(), 0);
    SaveScreenshot(frame, "method-panel-details");

    // A view rebuilt on the same selection shows the details again, so this choice outlives the
    // view instance.
    view.reset();
    view = std::make_unique<amMethodView>(frame);
    view->SetDocument(&selection);
    selection.UpdateAllViews();
    EXPECT_TRUE(view->AreDetailsShown());
    EXPECT_TRUE(view->GetPage(kBilinear)->IsDetailsBlockShown());
}

// The page of the default method is shown from the start, so opening an image of that method
// changes no page: the stored choice must still be applied, and the first click hide the block.
TEST_F(amMethodViewTest, DetailsShownAtTheLastRunAreShownOnTheStartingPage) {
    const int method = GetDefaultResizeMethodIndex();
    FilterDoc& first = AddItem(method);
    Select({&first});
    Click(Page(method).GetDetailsButton());
    ASSERT_TRUE(Page(method).IsDetailsBlockShown());

    view.reset();
    view = std::make_unique<amMethodView>(frame);
    view->SetDocument(&selection);
    selection.UpdateAllViews();
    ASSERT_TRUE(view->AreDetailsShown());
    amResizeMethodPanel& page = Page(method);
    EXPECT_TRUE(page.IsDetailsBlockShown());
    EXPECT_EQ(page.GetDetailsButton()->GetLabel(), "<<");
    // The first click after the rebuild hides the block, which shows that the button's state
    // agreed with the shown block.
    Click(page.GetDetailsButton());
    EXPECT_FALSE(view->AreDetailsShown());
    EXPECT_FALSE(page.IsDetailsBlockShown());
}

TEST_F(amMethodViewTest, PresetButtonsFollowTheEntryAndTheDetails) {
    FilterDoc& first = AddItem(kBilinear);
    Select({&first});
    amResizeMethodPanel& page = Page(kBilinear);
    // A built-in preset cannot be saved, and once details show it cannot be removed either. Typing
    // a value that no preset holds selects Custom-made, which can be saved but not removed.
    EXPECT_FALSE(page.GetSavePresetButton()->IsEnabled()) << "a built-in preset";
    Click(page.GetDetailsButton());
    EXPECT_FALSE(page.GetSavePresetButton()->IsEnabled());
    EXPECT_FALSE(page.GetRemovePresetButton()->IsEnabled());
    Type(Field(kBilinear, kIntensity), "3");
    EXPECT_EQ(page.GetPresetChoice()->GetStringSelection(), "Custom-made");
    EXPECT_TRUE(page.GetSavePresetButton()->IsEnabled());
    EXPECT_FALSE(page.GetRemovePresetButton()->IsEnabled());
}

// The box that asks for a preset's name is the toolkit's own, which labels its buttons in the
// process's locale, kept at "C": they must speak the interface's language as every other box's.
class ExpectButtonLabels : public wxExpectModalBase<wxTextEntryDialog, ExpectButtonLabels> {
public:
    // labels_ is a reference, so the caller's vector must outlive the expectation.
    explicit ExpectButtonLabels(std::vector<wxString>& labels) : labels_(labels) {}

protected:
    // Records the labels of the OK and Cancel buttons, or "(none)" where a button is missing, then
    // closes the box as cancelled.
    int OnInvoked(wxTextEntryDialog* dialog) const override {
        for (const int id : {wxID_OK, wxID_CANCEL}) {
            const wxWindow* button = dialog->FindWindow(id);
            labels_.push_back(button != nullptr ? button->GetLabel() : "(none)");
        }
        return wxID_CANCEL;
    }

private:
    std::vector<wxString>& labels_;
};

TEST_F(amMethodViewTest, ThePresetNameBoxAnswersInTheInterfacesLanguage) {
    FilterDoc& first = AddItem(kBilinear);
    Select({&first});
    amResizeMethodPanel& page = Page(kBilinear);
    Click(page.GetDetailsButton());
    Type(Field(kBilinear, kIntensity), "3");
    const size_t count = GetResizeMethod(kBilinear)->GetAllPresets().size();
    std::vector<wxString> labels;
    {
        // The German interface language is active only inside this block, which holds the whole
        // modal exchange.
        const InterfaceLanguage german("de_DE");
        wxTEST_DIALOG(Click(page.GetSavePresetButton()), ExpectButtonLabels(labels));
    }
    EXPECT_EQ(labels, (std::vector<wxString>{"OK", "Abbrechen"}));
    EXPECT_EQ(GetResizeMethod(kBilinear)->GetAllPresets().size(), count) << "Cancel saves none";
}

TEST_F(amMethodViewTest, AUserPresetIsSavedSurvivesARestartAndIsRemoved) {
    FilterDoc& first = AddItem(kBilinear);
    Select({&first});
    amResizeMethodPanel& page = Page(kBilinear);
    Click(page.GetDetailsButton());
    Type(Field(kBilinear, kIntensity), "3");
    // The name holds a slash, a backslash and a percent sign. All three must survive storage and
    // come back as typed.
    const wxString name = "Strong/Wide \\ 50%";
    wxTEST_DIALOG(Click(page.GetSavePresetButton()), ExpectTextEntry(name));
    EXPECT_EQ(page.GetPresetChoice()->GetStringSelection(), name);
    EXPECT_TRUE(page.GetRemovePresetButton()->IsEnabled());

    // A built-in name, in any letter case, is refused.
    const size_t count = GetResizeMethod(kBilinear)->GetAllPresets().size();
    // The refused name brings up a message box, answered with OK, and the preset list keeps its
    // size.
    wxTEST_DIALOG(Click(page.GetSavePresetButton()), ExpectTextEntry("WITH unsharp masking"),
                  wxExpectModal<wxMessageDialog>(wxOK));
    EXPECT_EQ(GetResizeMethod(kBilinear)->GetAllPresets().size(), count);

    // A restart reads it back, with its name as typed.
    view.reset();
    // Registering the methods again from a freshly opened configuration stands in for a restart.
    // The document is given the method and intensity 3 again, so its values match the saved
    // preset, which the rebuilt page must then select.
    UnregisterResizeMethods();
    {
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        RegisterResizeMethods(*config);
    }
    first.SetMethodIndex(kBilinear);
    first.GetMethodSettings()->GetValueAt(kIntensity)->SetValue(3.0f);
    view = std::make_unique<amMethodView>(frame);
    view->SetDocument(&selection);
    selection.UpdateAllViews();
    amResizeMethodPanel& restarted = Page(kBilinear);
    ASSERT_EQ(restarted.GetPresetChoice()->GetStringSelection(), name);
    const amMethodPreset* saved = GetResizeMethod(kBilinear)->FindPreset(name, false);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetValue(kIntensity), 3.0f);

    // Removing a user preset drops it from the method and leaves the page on Custom-made, which
    // still matches the document.
    Click(restarted.GetDetailsButton());
    Click(restarted.GetRemovePresetButton());
    EXPECT_EQ(GetResizeMethod(kBilinear)->FindPreset(name, false), nullptr);
    EXPECT_EQ(restarted.GetPresetChoice()->GetStringSelection(), "Custom-made");
}

TEST_F(amMethodViewTest, SavingUnderAUserPresetsNameAsksBeforeOverwriting) {
    FilterDoc& first = AddItem(kBilinear);
    Select({&first});
    amResizeMethodPanel& page = Page(kBilinear);
    Click(page.GetDetailsButton());
    Type(Field(kBilinear, kIntensity), "3");
    wxTEST_DIALOG(Click(page.GetSavePresetButton()), ExpectTextEntry("Mine"));
    // Now 4 is typed, which differs from the saved Mine at 3.
    Type(Field(kBilinear, kIntensity), "4");

    // No asks again; Cancel then ends without saving.
    wxTEST_DIALOG(Click(page.GetSavePresetButton()), ExpectTextEntry("mine"),
                  wxExpectModal<wxMessageDialog>(wxNO), ExpectTextEntry("MINE"),
                  wxExpectModal<wxMessageDialog>(wxCANCEL));
    // After No and then Cancel, the stored Mine still holds intensity 3.
    const amMethodPreset* mine = GetResizeMethod(kBilinear)->FindPreset("Mine", false);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->GetValue(kIntensity), 3.0f);

    // Yes replaces the values in place, so the preset found above now reads 4 and carries the
    // spelling typed this time.
    wxTEST_DIALOG(Click(page.GetSavePresetButton()), ExpectTextEntry("mine"),
                  wxExpectModal<wxMessageDialog>(wxYES));
    EXPECT_EQ(mine->GetValue(kIntensity), 4.0f);
    EXPECT_EQ(mine->GetName(), "mine") << "the spelling just typed";
}

namespace {

// Reads a user preset's settings text straight from a freshly opened configuration, or "(none)"
// when there is no such entry.
wxString StoredPresetText(const wxString& method, const wxString& name) {
    return CreateAppConfig(false)->Read("/Custom presets/" + method + "/" + name + "/Settings",
                                        "(none)");
}

} // namespace

// Found by a user's run: of two copies of the program, the one started first did not know the
// preset the other saved later, and saving its own under that name replaced it unasked.
TEST_F(amMethodViewTest, APresetAnotherCopySavedSinceIsAskedAboutBeforeItIsReplaced) {
    FilterDoc& first = AddItem(kBilinear);
    Select({&first});
    amResizeMethodPanel& page = Page(kBilinear);
    Click(page.GetDetailsButton());
    // The other copy stores PresetZ for bilinear. Each anothercopy call is required to return 0.
    ASSERT_EQ(
        anothercopy::SetText("Custom presets\\bilinear\\PresetZ", "Settings", "-in 2.5 -ra 1"), 0);
    Type(Field(kBilinear, kIntensity), "4");

    // No asks for another name; Cancel then saves nothing.
    SeenMessageBox question;
    // Saving under PresetZ finds the stored entry and asks. No brings the name box back and it is
    // dismissed, so nothing is stored: the other copy's text stays, PresetZ now appears in the
    // list, and the document keeps its typed 4.
    wxTEST_DIALOG(Click(page.GetSavePresetButton()), ExpectTextEntry("PresetZ"),
                  ExpectMessageBox(wxID_NO, question), ExpectTextEntry("", false));
    EXPECT_EQ(question.message, "Preset 'PresetZ' already exists.\nDo you want to overwrite it?");
    EXPECT_EQ(StoredPresetText("bilinear", "PresetZ"), "-in 2.5 -ra 1");
    EXPECT_NE(page.GetPresetChoice()->FindString("PresetZ"), wxNOT_FOUND);
    EXPECT_EQ(page.GetPresetChoice()->GetStringSelection(), "Custom-made");
    EXPECT_EQ(first.GetMethodSettings()->GetValue(kIntensity), 4.0f);

    // Yes replaces it.
    wxTEST_DIALOG(Click(page.GetSavePresetButton()), ExpectTextEntry("PresetZ"),
                  wxExpectModal<wxMessageDialog>(wxYES));
    const amMethodPreset* replaced = GetResizeMethod(kBilinear)->FindPreset("PresetZ", false);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->GetValue(kIntensity), 4.0f);
    // The replaced entry's stored text now begins with the intensity option at 4.
    EXPECT_TRUE(StoredPresetText("bilinear", "PresetZ").StartsWith("-in 4 "))
        << StoredPresetText("bilinear", "PresetZ");
    EXPECT_EQ(page.GetPresetChoice()->GetStringSelection(), "PresetZ");
}

// What another copy of the program removed or hid is no longer offered once this copy takes in
// the stored presets, as its main window does when it comes to the front; what it saved is.
TEST_F(amMethodViewTest, PresetsAnotherCopyRemovedOrHidLeaveTheListsAndItsNewOnesCome) {
    FilterDoc& first = AddItem(kBilinear);
    amResizeMethodPanel& page = EditOnBilinearPage(first, "3");
    wxTEST_DIALOG(Click(page.GetSavePresetButton()), ExpectTextEntry("Mine"));
    ASSERT_EQ(page.GetPresetChoice()->GetStringSelection(), "Mine");
    // Reading the stored presets back right after saving changes nothing that is shown.
    view->TakeInStoredPresets();
    EXPECT_EQ(page.GetPresetChoice()->GetStringSelection(), "Mine") << "nothing changed";

    // The other copy deletes Mine, hides bilinear's second built-in preset and adds Theirs for
    // lanczos. None of this is seen until TakeInStoredPresets runs.
    ASSERT_EQ(anothercopy::DeleteKey("Custom presets\\bilinear\\Mine"), 0);
    ASSERT_EQ(anothercopy::SetText("Resize Methods\\bilinear", "DisabledPresets",
                                   "Without Unsharp masking"),
              0);
    ASSERT_EQ(anothercopy::SetText("Custom presets\\lanczos\\Theirs", "Settings", "-in 2 -ra 1"),
              0);
    EXPECT_NE(page.GetPresetChoice()->FindString("Mine"), wxNOT_FOUND) << "not read on its own";
    view->TakeInStoredPresets();

    wxChoice* choice = page.GetPresetChoice();
    std::vector<wxString> entries;
    for (unsigned int entry = 0; entry < choice->GetCount(); ++entry)
        entries.push_back(choice->GetString(entry));
    // Only the first built-in preset and Custom-made remain on the bilinear list.
    EXPECT_EQ(entries, (std::vector<wxString>{"With Unsharp masking *", "Custom-made"}));
    // The document keeps its values, which "Custom-made", now selected, holds as well.
    EXPECT_EQ(choice->GetStringSelection(), "Custom-made");
    EXPECT_EQ(first.GetMethodSettings()->GetValue(kIntensity), 3.0f);
    EXPECT_EQ(GetResizeMethod(kBilinear)->GetAllPresets().back()->GetValue(kIntensity), 3.0f);
    // With Custom-made selected the save button is enabled, and lanczos now lists the other copy's
    // preset.
    EXPECT_TRUE(page.GetSavePresetButton()->IsEnabled());
    EXPECT_NE(Page(kLanczos).GetPresetChoice()->FindString("Theirs"), wxNOT_FOUND);
}

// Found by trying two copies of the program: while the other copy changed any setting, a preset
// this copy had just saved showed as "Custom-made" once its window came to the front again, and
// values typed to match a preset read from the settings did not show it. A method whose settings
// have a heading held another value for it in presets read from the settings.
TEST_F(amMethodViewTest, APresetShowsWhereverTheDocumentHasItsValues) {
    for (const int method : {kBilinear, kVeltraneXl}) {
        SCOPED_TRACE(method);
        FilterDoc& document = AddItem(method);
        Select({&document});
        amResizeMethodPanel& page = Page(method);
        Click(page.GetDetailsButton());
        // The last value index is the settings count minus one. Typing 3 into it and saving gives
        // Mine.
        const int last = document.GetMethodSettings()->GetCount() - 1;
        Type(Field(method, last), "3");
        wxTEST_DIALOG(Click(page.GetSavePresetButton()), ExpectTextEntry("Mine"));
        ASSERT_EQ(page.GetPresetChoice()->GetStringSelection(), "Mine");

        // Another copy saves a preset of other values, the last one 7, and changes the settings.
        const Filter& settings = *GetResizeMethod(method);
        // Theirs is Mine's option string with its last space-separated token replaced by 7. A
        // string ending in " -ra 3" would end in " -ra 7".
        const wxString mine = settings.FindPreset("Mine", false)->ToOptionString();
        const std::string key = "Custom presets\\" + std::string(settings.GetKey().utf8_str());
        ASSERT_EQ(anothercopy::SetText(key + "\\Theirs", "Settings",
                                       std::string(mine.BeforeLast(' ').utf8_str()) + " 7"),
                  0);
        // Taking in the stored presets must keep Mine selected, and with a saved preset selected
        // the save button is off.
        view->TakeInStoredPresets();
        EXPECT_EQ(page.GetPresetChoice()->GetStringSelection(), "Mine");
        EXPECT_FALSE(page.GetSavePresetButton()->IsEnabled());

        // Typing 7 makes the document's values equal those of Theirs, which the choice then
        // selects.
        Type(Field(method, last), "7");
        EXPECT_EQ(page.GetPresetChoice()->GetStringSelection(), "Theirs");
    }
}
