#pragma once

// The "New size" panel: pixel size, print size and resolution of the selected documents, each
// in a unit of its group, "Maintain aspect ratio", and menus of common sizes. Every edit goes
// into all selected documents; the views then hear of it with the size hint.

#include "app/DestinationSizeEdits.h"

#include <memory>
#include <unordered_map>
#include <vector>
#include <wx/panel.h>

class Dimension;
class amDestSizeView;
class twEditDimension;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxMenu;
class wxStaticText;

class amDestSizePanel : public wxPanel {
public:
    amDestSizePanel(wxWindow* parent, amDestSizeView* view);
    ~amDestSizePanel() override;

    // changed: the control whose edit is shown already, or null to show everything.
    void UpdateFromDocuments(const wxObject* changed);
    void ApplyToDocuments(const wxObject* changed);
    void ApplyPreset(const Dimension& preset);

    // The field (or the choice) of a destination value; null above index 5.
    wxWindow* GetValueControl(SizeValue index, bool choice) const;
    bool IsOwnControl(const wxObject* object) const;
    wxCheckBox* GetAspectBox() const { return aspectBox_; }
    wxStaticText* GetUncompressedSizeText() const { return sizeText_; }
    wxMenu* GetPresetMenu(bool print) const;
    wxButton* GetPresetButton(bool print) const;

    void SelectPixelUnit(SizeUnit unit);
    void SelectPrintUnit(SizeUnit unit);
    void SelectResolutionUnit(SizeUnit unit);

private:
    struct FieldOfValue {
        twEditDimension* field;
        wxChoice* choice;
        UnitGroup group;
    };

    void BuildControls();
    std::unique_ptr<wxMenu> BuildPresetMenu(UnitGroup group);
    FieldOfValue FieldOf(SizeValue index) const;
    SizeUnit ChoiceUnit(UnitGroup group) const;
    SizePanelValues ReadShownValues() const;
    std::vector<FilterDoc*> SelectedDocuments() const;
    void DocumentsChanged(const std::vector<FilterDoc*>& documents, const wxObject* changed);

    void OnValueChanged(wxCommandEvent& event);
    void OnChoice(wxCommandEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);

    amDestSizeView* view_;
    std::unordered_map<int, int> presetOfMenuItem_; // menu item id -> common size
    wxStaticText* sizeText_ = nullptr;
    twEditDimension* pixelWidth_ = nullptr;
    twEditDimension* pixelHeight_ = nullptr;
    wxChoice* pixelUnit_ = nullptr;
    wxButton* pixelPresets_ = nullptr;
    std::unique_ptr<wxMenu> pixelMenu_;
    twEditDimension* printWidth_ = nullptr;
    twEditDimension* printHeight_ = nullptr;
    wxChoice* printUnit_ = nullptr;
    wxButton* printPresets_ = nullptr;
    std::unique_ptr<wxMenu> printMenu_;
    twEditDimension* resolution_ = nullptr;
    wxChoice* resolutionUnit_ = nullptr;
    wxCheckBox* aspectBox_ = nullptr;
};
