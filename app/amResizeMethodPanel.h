#pragma once

// One page of the method panel: the preset choice, the details button and the details block
// with one control per setting of the method, and the preset buttons.

#include "app/MethodPanelValues.h"

#include <memory>
#include <vector>
#include <wx/panel.h>

class Filter;
class TriStateContainer;
class amMethodPreset;
class amMethodSettings;
class amMethodView;
class amPresetCombo;
class FilterDoc;
struct FilterSettingInfo;
class wxBoxSizer;
class wxButton;
class wxStaticText;

constexpr int kDetailsButtonId = 14193;

class amResizeMethodPanel : public wxPanel {
public:
    // method: the registry's prototype of the page's method.
    amResizeMethodPanel(wxWindow* parent, amMethodView* view, Filter& method);
    ~amResizeMethodPanel() override;

    Filter& GetMethod() const { return method_; }
    // The control of a setting; none where the page shows none.
    TriStateContainer* GetControl(int index) const;
    // The control values, one per setting (kNoControl where none is shown).
    std::vector<ControlValue> GetControlValues() const;
    void ShowControlValues(const std::vector<ControlValue>& values);

    void FillPresets();
    // Selects the entry of the preset of that name, where one is listed.
    void SelectPresetNamed(const wxString& name);
    amPresetCombo* GetPresetChoice() const { return presetChoice_; }
    // The selected entry's preset; none without a selection.
    amMethodPreset* GetSelectedPreset() const;
    bool IsSelectedPresetUserDefined() const;
    // entry -1: the page has nothing to show; -2: the buttons follow the present entry.
    void SelectPreset(int entry);
    void UpdatePresetButtons(int entry);

    wxButton* GetDetailsButton() const { return detailsButton_; }
    wxButton* GetSavePresetButton() const { return saveButton_; }
    wxButton* GetRemovePresetButton() const { return removeButton_; }
    void ShowDetailsBlock(bool show);
    bool IsDetailsBlockShown() const;

    // An edit of setting `index` goes to every selected document.
    void OnValueChanged(int index);

private:
    void BuildDetails();
    TriStateContainer* MakeControl(const FilterSettingInfo* descriptor);
    const FilterSettingInfo* DescriptorAt(int index) const;
    int FindControl(const wxObject* window) const;
    std::vector<FilterDoc*> SelectedDocuments() const;
    void EnablePresetChoice();

    void OnEditValueChanged(wxCommandEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnPresetChosen(wxCommandEvent& event);
    void OnDetailsButton(wxCommandEvent& event);
    void OnSavePreset(wxCommandEvent& event);
    void OnRemovePreset(wxCommandEvent& event);
    // The user preset to overwrite, or a new preset, for a name the user agreed to save under,
    // among the presets as stored at that moment.
    void TakePresetToSave(const wxString& name, amMethodPreset*& existing,
                          std::unique_ptr<amMethodPreset>& created);
    // Asks for a name until it is free (`created`), names a user preset to overwrite
    // (`existing`), or the user gives up (false).
    bool AskForPresetToSave(amMethodPreset*& existing, std::unique_ptr<amMethodPreset>& created);
    // Writes the preset to the settings; false, having said why, when they did not take it.
    bool StorePreset(const amMethodPreset& preset);

    amMethodView* view_;
    Filter& method_;
    std::vector<std::unique_ptr<TriStateContainer>> controls_; // by setting; null: none shown
    wxBoxSizer* detailsSizer_ = nullptr;
    wxStaticText* presetsLabel_ = nullptr;
    amPresetCombo* presetChoice_ = nullptr;
    wxButton* detailsButton_ = nullptr;
    wxButton* saveButton_ = nullptr;
    wxButton* removeButton_ = nullptr;
    wxBoxSizer* buttonsSizer_ = nullptr;
};
