/*
 * Builds one method page: a top row with the preset choice and the details toggle, and a details
 * block with one control per shown setting plus the Save Preset and Remove Preset buttons. Edits
 * in a control are traced back to their setting index and applied to every selected document; the
 * preset choice then moves to follow the edit, and the view is told. Saving asks for a name,
 * writes the preset to the settings, and only after that changes the in-memory preset list. Both
 * preset commands run inside an amMethodView::PresetCommand scope.
 */
#include "app/amResizeMethodPanel.h"

#include "app/CheckedDelimiterContainer.h"
#include "app/CommonValue.h"
#include "app/LineDelimiterContainer.h"
#include "app/PresetChoice.h"
#include "app/TriStateCheckBoxContainer.h"
#include "app/amMethodView.h"
#include "app/amPresetCombo.h"
#include "document/FilterDoc.h"
#include "document/amUpdateViewHint.h"
#include "framework/DialogLayout.h"
#include "framework/MessageBoxes.h"
#include "framework/SettingsAction.h"
#include "framework/TranslatedMessageDialog.h"
#include "framework/Translations.h"
#include "framework/ValueChangedEvent.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/amMethodPreset.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>

namespace {

constexpr int kRowGap = 3;
constexpr int kIndent = 12;
constexpr int kTopRowBorder = 4;
constexpr int kTopRowGap = 6;
constexpr int kButtonsBorder = 5;
constexpr int kButtonsGap = 5;
constexpr const char* kDetailsHidden = ">>";

// Copies up to the shorter of the two counts. For example, a preset of 5 values and a filter of 7
// takes the filter's first 5.
void TakeValues(amMethodPreset& preset, const Filter& values) {
    for (int i = 0; i < preset.GetCount() && i < values.GetCount(); ++i)
        preset.SetValue(i, *values.GetValueAt(i));
}

// The name typed last, offered again for the next preset while the program runs.
wxString& LastPresetName() {
    // Initialised with the translated default on the first call. After that, every answer in
    // AskForPresetToSave overwrites it, including an empty one.
    static wxString name = translate("My preset");
    return name;
}

} // namespace

amResizeMethodPanel::amResizeMethodPanel(wxWindow* parent, amMethodView* view, Filter& method)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
              "panel"),
      view_(view), method_(method) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    presetsLabel_ = new wxStaticText(this, wxID_ANY, translate("Presets:"));
    presetChoice_ = new amPresetCombo(this);
    presetChoice_->SetToolTip(translate("Selects the resize method's pre-customized settings"));
    detailsButton_ = new wxButton(this, kDetailsButtonId, kDetailsHidden, wxDefaultPosition,
                                  wxDefaultSize, wxBU_EXACTFIT);
    detailsButton_->SetToolTip(translate("Shows or hides preset parameters of the resize method"));
    top->Add(presetsLabel_, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(presetChoice_, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, kTopRowGap);
    top->Add(detailsButton_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kTopRowGap);
    sizer->Add(top, 0, wxEXPAND | wxTOP | wxBOTTOM, kTopRowBorder);

    detailsSizer_ = new wxBoxSizer(wxVERTICAL);
    // BuildDetails creates saveButton_ and removeButton_, which the handlers bound below use, so
    // it must run first.
    BuildDetails();
    sizer->Add(detailsSizer_, 0, wxEXPAND);
    sizer->AddStretchSpacer();
    SetSizer(sizer);
    // The details block starts hidden, matching the ">>" label the details button was created
    // with.
    detailsSizer_->ShowItems(false);
    FillPresets();

    Bind(twEVT_VALUE_CHANGED, &amResizeMethodPanel::OnEditValueChanged, this);
    Bind(wxEVT_CHECKBOX, &amResizeMethodPanel::OnCheckBox, this);
    presetChoice_->Bind(wxEVT_CHOICE, &amResizeMethodPanel::OnPresetChosen, this);
    detailsButton_->Bind(wxEVT_BUTTON, &amResizeMethodPanel::OnDetailsButton, this);
    // While either button's command runs, it alone may bring the preset lists up to date.
    saveButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        const amMethodView::PresetCommand running(*view_);
        OnSavePreset(event);
    });
    removeButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        const amMethodView::PresetCommand running(*view_);
        OnRemovePreset(event);
    });
}

amResizeMethodPanel::~amResizeMethodPanel() = default;

void amResizeMethodPanel::BuildDetails() {
    const ResizeMethodLists* lists = GetResizeMethodLists(method_.GetMethodIndex());
    // A method without lists gets no controls, and controls_ stays empty.
    const size_t count = lists != nullptr ? lists->descriptors.size() : 0;
    // Sized by descriptor count, so controls_[i] always belongs to descriptor i; settings that are
    // skipped keep a null entry.
    controls_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const FilterSettingInfo* descriptor = lists->descriptors[i];
        // A missing or unshown descriptor leaves its slot null; GetControlValues reports it as
        // kNoControl.
        if (descriptor == nullptr || descriptor->shown == 0)
            continue;
        std::unique_ptr<TriStateContainer> control(MakeControl(descriptor));
        if (i > 0)
            detailsSizer_->AddSpacer(kRowGap);
        // Float and on-off rows get a kIndent square spacer in front, which sets them in from
        // switches and headings.
        if (descriptor->kind == SettingFloat || descriptor->kind == SettingOnOff)
            control->GetRowSizer()->Prepend(kIndent, kIndent);
        detailsSizer_->Add(control->GetRowSizer(), 0, wxEXPAND);
        // Each control starts from this state until the default preset or a document's values are
        // shown.
        control->Set(true, 0.0f);
        controls_[i] = std::move(control);
    }
    // Until a document is shown the page holds the default preset, which a document then
    // takes when the user picks this method.
    if (const amMethodPreset* preset = method_.GetDefaultPreset())
        ShowControlValues(ControlValuesForSettings(*preset, {}));
    saveButton_ = new wxButton(this, wxID_ANY, translate("Save Preset..."));
    removeButton_ = new wxButton(this, wxID_ANY, translate("Remove Preset"));
    buttonsSizer_ = new wxBoxSizer(wxHORIZONTAL);
    buttonsSizer_->Add(saveButton_);
    buttonsSizer_->Add(removeButton_, 0, wxLEFT, kButtonsGap);
    // The buttons row lies inside detailsSizer_, so it is shown and hidden with the details block.
    // IsDetailsBlockShown relies on this.
    detailsSizer_->Add(buttonsSizer_, 0, wxTOP | wxBOTTOM, kButtonsBorder);
}

TriStateContainer* amResizeMethodPanel::MakeControl(const FilterSettingInfo* descriptor) {
    // SettingFloat and any kind not listed here fall through to a CommonValue control.
    switch (descriptor->kind) {
    case SettingSwitch:
        return new CheckedDelimiterContainer(this, descriptor);
    case SettingHeading:
        return new LineDelimiterContainer(this, descriptor);
    case SettingOnOff:
        return new TriStateCheckBoxContainer(this, descriptor);
    case SettingFloat:
        break;
    }
    return new CommonValue(this, descriptor);
}

TriStateContainer* amResizeMethodPanel::GetControl(int index) const {
    // An index out of range gives nullptr, the same answer as for a setting with no control.
    if (index < 0 || index >= static_cast<int>(controls_.size()))
        return nullptr;
    return controls_[static_cast<size_t>(index)].get();
}

std::vector<ControlValue> amResizeMethodPanel::GetControlValues() const {
    std::vector<ControlValue> values(controls_.size());
    for (size_t i = 0; i < controls_.size(); ++i)
        values[i] = controls_[i] ? controls_[i]->GetControlValue() : ControlValue{kNoControl, 0.0f};
    return values;
}

void amResizeMethodPanel::ShowControlValues(const std::vector<ControlValue>& values) {
    // Stops at the shorter vector, and leaves settings without a control untouched.
    for (size_t i = 0; i < controls_.size() && i < values.size(); ++i) {
        if (controls_[i])
            controls_[i]->SetState(values[i].state, values[i].value);
    }
}

void amResizeMethodPanel::FillPresets() {
    presetChoice_->Fill(method_);
}

void amResizeMethodPanel::SelectPresetNamed(const wxString& name) {
    // Walks the choice entries, maps each to its preset, and compares names. The first match is
    // selected; with no match the selection is unchanged.
    const std::vector<amMethodPreset*> presets = method_.GetAllPresets();
    for (unsigned int entry = 0; entry < presetChoice_->GetCount(); ++entry) {
        const int index = presetChoice_->GetPresetIndex(static_cast<int>(entry));
        if (index >= 0 && index < static_cast<int>(presets.size()) &&
            presets[static_cast<size_t>(index)]->GetName() == name) {
            presetChoice_->SetSelection(static_cast<int>(entry));
            return;
        }
    }
}

amMethodPreset* amResizeMethodPanel::GetSelectedPreset() const {
    const std::vector<amMethodPreset*> presets = method_.GetAllPresets();
    // With no selection, wxNOT_FOUND maps to -1, and the result is nullptr.
    const int index = presetChoice_->GetPresetIndex(presetChoice_->GetSelection());
    if (index < 0 || index >= static_cast<int>(presets.size()))
        return nullptr;
    return presets[static_cast<size_t>(index)];
}

bool amResizeMethodPanel::IsSelectedPresetUserDefined() const {
    const amMethodPreset* preset = GetSelectedPreset();
    return preset != nullptr && preset->IsUserDefined();
}

void amResizeMethodPanel::SelectPreset(int entry) {
    // For example, entry 3 updates the buttons for entry 3 and then selects it. Both -1 and -2
    // update the buttons for the present selection, then -1 disables the page, while -2 leaves the
    // choice alone.
    UpdatePresetButtons(entry == -2 ? -1 : entry);
    if (entry == -1) {
        Disable();
        return;
    }
    const bool hadSelection = presetChoice_->GetSelection() != wxNOT_FOUND;
    if (entry != -2)
        presetChoice_->SetSelection(entry);
    // The label and the choice are re-enabled only when the choice had no selection before this
    // call.
    if (!hadSelection)
        EnablePresetChoice();
}

void amResizeMethodPanel::UpdatePresetButtons(int entry) {
    // -1 stands for the present selection. If there is still none, GetPresetIndex gives -1, and
    // the preset counts as not user-defined.
    if (entry == -1)
        entry = presetChoice_->GetSelection();
    const std::vector<amMethodPreset*> presets = method_.GetAllPresets();
    const int index = presetChoice_->GetPresetIndex(entry);
    const bool userDefined = index >= 0 && index < static_cast<int>(presets.size()) &&
                             presets[static_cast<size_t>(index)]->IsUserDefined();
    // GetPresetButtonStates decides from the entry, the entry count, whether the preset is
    // user-defined, and whether the details block is visible.
    const PresetButtonStates states = GetPresetButtonStates(
        entry, static_cast<int>(presetChoice_->GetCount()), userDefined, IsDetailsBlockShown());
    saveButton_->Enable(states.save);
    removeButton_->Enable(states.remove);
}

void amResizeMethodPanel::ShowDetailsBlock(bool show) {
    detailsButton_->SetLabel(show ? "<<" : kDetailsHidden);
    detailsSizer_->ShowItems(show);
    Layout();
}

bool amResizeMethodPanel::IsDetailsBlockShown() const {
    // The save button is shown and hidden with the details block, so its visibility stands for the
    // whole block.
    return saveButton_->IsShown();
}

void amResizeMethodPanel::EnablePresetChoice() {
    presetsLabel_->Enable();
    presetChoice_->Enable();
}

std::vector<FilterDoc*> amResizeMethodPanel::SelectedDocuments() const {
    return view_->GetSelectedDocuments();
}

const FilterSettingInfo* amResizeMethodPanel::DescriptorAt(int index) const {
    const ResizeMethodLists* lists = GetResizeMethodLists(method_.GetMethodIndex());
    if (lists == nullptr || index < 0 || index >= static_cast<int>(lists->descriptors.size()))
        return nullptr;
    return lists->descriptors[static_cast<size_t>(index)];
}

int amResizeMethodPanel::FindControl(const wxObject* window) const {
    for (size_t i = 0; i < controls_.size(); ++i) {
        // The event object is compared against each control's windows; the first control holding
        // it wins, and -1 means none.
        if (controls_[i] && controls_[i]->HoldsWindow(static_cast<const wxWindow*>(window)))
            return static_cast<int>(i);
    }
    return -1;
}

void amResizeMethodPanel::OnEditValueChanged(wxCommandEvent& event) {
    const int index = FindControl(event.GetEventObject());
    // Events from windows that belong to no setting control are ignored.
    if (index >= 0)
        OnValueChanged(index);
}

void amResizeMethodPanel::OnCheckBox(wxCommandEvent& event) {
    const int index = FindControl(event.GetEventObject());
    float value = 0.0f;
    // Only a checkbox event that TakeCheckBox accepts counts as an edit; TakeCheckBox also
    // supplies value.
    if (index >= 0 && controls_[static_cast<size_t>(index)]->TakeCheckBox(value))
        OnValueChanged(index);
}

void amResizeMethodPanel::OnValueChanged(int index) {
    const std::vector<FilterDoc*> documents = SelectedDocuments();
    // With no document selected, an edit changes nothing.
    if (documents.empty())
        return;
    // values is handed to ApplyControlEdit and read again below for the rows the switch rules.
    std::vector<ControlValue> values = GetControlValues();
    ApplyControlEdit(values, index, documents);
    // A switch also changed the controls it rules; a field keeps what the user is typing.
    const FilterSettingInfo* descriptor = DescriptorAt(index);
    if (descriptor != nullptr && descriptor->kind == SettingSwitch) {
        const Filter* first = documents.front()->GetMethodSettings();
        // The governed count comes from the first document's settings. For example, a switch at 4
        // governing 3 settings refreshes rows 4 to 7; the loop also stops at the end of controls_.
        const int last = index + (first != nullptr ? first->GetGovernedCount(index) : 0);
        for (int i = index; i <= last && i < static_cast<int>(controls_.size()); ++i) {
            const size_t at = static_cast<size_t>(i);
            if (controls_[at])
                controls_[at]->SetState(values[at].state, values[at].value);
        }
    }
    if (const Filter* first = documents.front()->GetMethodSettings())
        SelectPreset(FollowEditInPresets(method_, *first, index));
    // The view is told last, after the panel already shows the edit; the panel passes the view
    // itself as the sender.
    view_->DocumentsChanged(documents, kHintMethodChanged, view_);
}

void amResizeMethodPanel::OnPresetChosen(wxCommandEvent& event) {
    // A choice made with no document selected is not applied.
    if (SelectedDocuments().empty())
        return;
    const int entry = event.GetSelection();
    // The buttons and the choice are updated before the view applies the preset to the documents.
    UpdatePresetButtons(entry);
    EnablePresetChoice();
    view_->ApplyPreset(entry);
}

void amResizeMethodPanel::OnDetailsButton(wxCommandEvent&) {
    view_->ToggleDetails();
}

bool amResizeMethodPanel::AskForPresetToSave(amMethodPreset*& existing,
                                             std::unique_ptr<amMethodPreset>& created) {
    // The loop repeats only when the overwrite question is answered No; every other path returns.
    for (;;) {
        wxTextEntryDialog ask(this, translate("Specify a preset name:"), ApplicationName(),
                              LastPresetName());
        TranslateStandardButtons(ask);
        // Cancel gives an empty name, which ends the save the same way an empty typed name does.
        const wxString name = ask.ShowModal() == wxID_OK ? ask.GetValue() : wxString();
        // Kept even when empty; a No answer reopens the dialog with the name just typed.
        LastPresetName() = name;
        if (name.empty())
            return false;
        // Another copy of the program may have saved a preset of this name since the list was
        // read: that one is asked about as well.
        view_->TakeInStoredPresets(true);
        const amMethodPreset* found = FindPresetForName(method_, name);
        if (found == nullptr) {
            TakePresetToSave(name, existing, created);
            return true;
        }
        // A built-in preset of that name can't be replaced, so saving stops.
        if (!found->IsUserDefined()) {
            ShowTranslatedMessage(
                wxString::Format(translate("Preset '%s' already exists and can't be overwritten."),
                                 name),
                ApplicationName(), wxOK | wxCENTRE, this);
            return false;
        }
        const int answer = ShowTranslatedMessage(
            wxString::Format(translate("Preset '%s' already exists.\nDo you want to overwrite it?"),
                             name),
            ApplicationName(), wxYES_NO | wxCANCEL | wxCENTRE, this);
        if (answer == wxCANCEL)
            return false;
        if (answer == wxYES) {
            // What the other copy did while the question was open counts as well.
            view_->TakeInStoredPresets(true);
            TakePresetToSave(name, existing, created);
            return true;
        }
    }
}

void amResizeMethodPanel::TakePresetToSave(const wxString& name, amMethodPreset*& existing,
                                           std::unique_ptr<amMethodPreset>& created) {
    // Looked up again because TakeInStoredPresets may have changed the list. A non-user preset
    // found here is not reused, and a new preset is made instead.
    existing = FindPresetForName(method_, name);
    if (existing != nullptr && existing->IsUserDefined())
        return;
    existing = nullptr;
    // The caller owns the new preset until OnSavePreset hands it to the method.
    created = std::make_unique<amMethodPreset>(method_, name);
}

void amResizeMethodPanel::OnSavePreset(wxCommandEvent& event) {
    // Skip lets the button event go on to further handlers, whatever happens below.
    event.Skip();
    const std::vector<FilterDoc*> documents = SelectedDocuments();
    if (documents.empty() || documents.front()->GetMethodSettings() == nullptr)
        return;
    // Only the first selected document's settings become the preset's values.
    const Filter& values = *documents.front()->GetMethodSettings();
    amMethodPreset* existing = nullptr;
    std::unique_ptr<amMethodPreset> created;
    if (!AskForPresetToSave(existing, created))
        return;
    // Refers to whichever of the two AskForPresetToSave filled.
    amMethodPreset& preset = created ? *created : *existing;
    // Stored before the list takes it: a preset the settings did not take is not listed as if
    // they had, and the one it was to replace keeps its values and its spelling.
    amMethodPreset stored(method_, LastPresetName());
    TakeValues(stored, values);
    // If the settings refuse it, the list and any preset it would replace stay as they were.
    if (!StorePreset(stored))
        return;
    // A replaced preset takes the spelling just typed.
    preset.SetName(LastPresetName());
    TakeValues(preset, values);
    // Only a new preset is handed over. release passes ownership, so the unique_ptr does not
    // delete it.
    if (created)
        method_.AddCustomPreset(created.release());
    // The choice is refilled from the method's presets, and then the view brings the pages up to
    // date from the documents.
    FillPresets();
    view_->UpdateFromDocuments(nullptr);
}

bool amResizeMethodPanel::StorePreset(const amMethodPreset& preset) {
    // action lives until StorePreset returns, spanning the save and the check after it.
    const SettingsAction action;
    if (method_.SaveCustomPreset(preset))
        return true;
    // Any other reason was logged by the settings.
    if (LastChangeFoundSettingsHeld())
        ShowWarning(wxString::Format(translate("The preset '%s' was not saved: another copy of "
                                               "the program is holding the settings."),
                                     preset.GetName()),
                    this);
    return false;
}

void amResizeMethodPanel::OnRemovePreset(wxCommandEvent& event) {
    event.Skip();
    const int entry = presetChoice_->GetSelection();
    const int index = entry == wxNOT_FOUND ? 0 : presetChoice_->GetPresetIndex(entry);
    method_.DeleteCustomPreset(index);
    // The list and the view are refreshed after deletion, as after a save.
    FillPresets();
    view_->UpdateFromDocuments(nullptr);
}
