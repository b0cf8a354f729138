/*
 * Builds the New size panel and carries edits both ways between its controls and the selected
 * documents. Events from fields, unit choices and the aspect box go to ApplyToDocuments, which
 * turns the control that changed into one SizeEdit for all selected documents. DocumentsChanged
 * then sends the size hint naming that control. The view's update returns through
 * UpdateFromDocuments, which refills every control except the changed one. The buttons for common
 * sizes pop up menus whose item ids map to indexes of the dimension list.
 */
#include "app/amDestSizePanel.h"

#include "app/SelectionEdits.h"
#include "app/amDestSizeView.h"
#include "document/Dimension.h"
#include "document/amUpdateViewHint.h"
#include "framework/DialogLayout.h"
#include "framework/TabOrder.h"
#include "framework/Translations.h"
#include "framework/UnitChoice.h"
#include "framework/ValueChangedEvent.h"
#include "framework/qlImageApp.h"
#include "framework/twEditDimension.h"

#include <wx/app.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr uint32_t kSizePixelReference = 1000000;
constexpr uint32_t kResolutionPixelReference = 38400;
constexpr int kPresetMenuBuckets = 100;
constexpr int kChoiceGap = 3;
constexpr int kGroupGap = 4;
constexpr int kResolutionFieldGap = 3;
constexpr int kResolutionSpaceExtra = 6;
constexpr int kAspectBorder = 2;

// The application keeps the unit chosen last in each group for the next start.
void KeepAsDefaultUnit(UnitGroup group, SizeUnit unit) {
    // Null when the running application is of another class; then no unit is kept.
    auto* app = dynamic_cast<qlImageApp*>(wxTheApp);
    if (app == nullptr)
        return;
    // Any group other than pixel and print size is kept as the density unit.
    if (group == kGroupPixelSize)
        app->SetPixelUnit(unit);
    else if (group == kGroupPrintSize)
        app->SetPrintUnit(unit);
    else
        app->SetDensityUnit(unit);
}

// The tool tips of one row of width, height, unit and common sizes.
struct SizeRowTips {
    const char* width;
    const char* height;
    const char* unit;
    const char* presets;
};

// The controls AddSizeRow made, handed back so that the caller can keep them in its own fields.
struct SizeRow {
    twEditDimension* width;
    twEditDimension* height;
    wxChoice* unit;
    wxButton* presets;
};

// Lays out "width x height unit >" in `row`, the fields spread over the row's spare width.
SizeRow AddSizeRow(wxSizer* row, wxStaticBox* box, UnitGroup group, const SizeRowTips& tips) {
    SizeRow controls;
    controls.width = new twEditDimension(box, wxID_ANY, group, kSizePixelReference);
    controls.width->SetToolTip(translate(tips.width));
    controls.height = new twEditDimension(box, wxID_ANY, group, kSizePixelReference);
    controls.height->SetToolTip(translate(tips.height));
    controls.unit = CreateUnitChoice(box, wxID_ANY, kUnitChoiceWithPercent, group);
    controls.unit->SetToolTip(translate(tips.unit));
    controls.presets =
        new wxButton(box, wxID_ANY, ">", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    controls.presets->SetToolTip(translate(tips.presets));

    // The three stretch spacers share the row's spare width equally between width, "x" and height;
    // the unit choice and the button follow the height at a fixed gap.
    row->Add(controls.width, 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    row->Add(new wxStaticText(box, wxID_ANY, "x", wxDefaultPosition, wxDefaultSize,
                              wxALIGN_CENTRE_HORIZONTAL),
             0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    row->Add(controls.height, 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    row->Add(controls.unit, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kChoiceGap);
    row->Add(controls.presets, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kChoiceGap);
    return controls;
}

} // namespace

// The controls are built before the menus, and the ids of the menu items are kept in
// presetOfMenuItem_, where OnMenu looks them up.
amDestSizePanel::amDestSizePanel(wxWindow* parent, amDestSizeView* view)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE),
      view_(view) {
    // A low load factor and 100 reserved buckets for the map that holds one entry per item of both
    // menus.
    presetOfMenuItem_.max_load_factor(0.3f);
    presetOfMenuItem_.reserve(kPresetMenuBuckets);
    BuildControls();
    pixelMenu_ = BuildPresetMenu(kGroupPixelSize);
    printMenu_ = BuildPresetMenu(kGroupPrintSize);

    // Bound on the panel, so the handlers get the command events that the child controls send up;
    // each handler checks the event's object, because events from other controls come here too.
    Bind(twEVT_VALUE_CHANGED, &amDestSizePanel::OnValueChanged, this);
    Bind(wxEVT_CHOICE, &amDestSizePanel::OnChoice, this);
    Bind(wxEVT_CHECKBOX, &amDestSizePanel::OnCheckBox, this);
    Bind(wxEVT_BUTTON, &amDestSizePanel::OnButton, this);
    Bind(wxEVT_MENU, &amDestSizePanel::OnMenu, this);
}

amDestSizePanel::~amDestSizePanel() = default;

// The pixel group is one horizontal row; the print group is vertical, with its size row above a
// resolution row. The aspect box closes the New size group.
void amDestSizePanel::BuildControls() {
    auto* newSize = new wxStaticBoxSizer(wxVERTICAL, this, translate("New size"));
    wxStaticBox* newSizeBox = newSize->GetStaticBox();
    newSizeBox->SetToolTip(translate("Changes image size"));
    auto* newSizeContent = new wxBoxSizer(wxVERTICAL);

    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    sizeRow->Add(new wxStaticText(newSizeBox, wxID_ANY, translate("Uncompressed size:")), 0,
                 wxALIGN_CENTER_VERTICAL);
    sizeText_ = new wxStaticText(newSizeBox, wxID_ANY, "-");
    sizeRow->Add(sizeText_, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, kChoiceGap);
    newSizeContent->Add(sizeRow, 0, wxEXPAND);

    auto* pixel = new wxStaticBoxSizer(wxHORIZONTAL, newSizeBox, translate("Pixel size"));
    wxStaticBox* pixelBox = pixel->GetStaticBox();
    pixelBox->SetToolTip(translate("Changes pixel size of the image"));
    auto* pixelRowSizer = new wxBoxSizer(wxHORIZONTAL);
    const SizeRow pixelRow = AddSizeRow(
        pixelRowSizer, pixelBox, kGroupPixelSize,
        {"Specifies the new width of the image in pixel units",
         "Specifies the new height of the image in pixel units", "Selects the pixel size units",
         "Selects pixel settings from a list of common pixel sizes"});
    AddGroupContent(pixel, pixelRowSizer, 1);
    pixelWidth_ = pixelRow.width;
    pixelHeight_ = pixelRow.height;
    pixelUnit_ = pixelRow.unit;
    pixelPresets_ = pixelRow.presets;

    auto* print = new wxStaticBoxSizer(wxVERTICAL, newSizeBox, translate("Print size"));
    wxStaticBox* printBox = print->GetStaticBox();
    printBox->SetToolTip(translate("Changes printing size of the image"));
    auto* printRowSizer = new wxBoxSizer(wxHORIZONTAL);
    const SizeRow printRow = AddSizeRow(
        printRowSizer, printBox, kGroupPrintSize,
        {"Specifies the new width of the image in print units",
         "Specifies the new height of the image in print units", "Selects the print size units",
         "Selects print settings from a list of common print sizes"});
    printWidth_ = printRow.width;
    printHeight_ = printRow.height;
    printUnit_ = printRow.unit;
    printPresets_ = printRow.presets;
    // One field serves both horizontal and vertical resolution; FieldOf maps both values to it.
    resolution_ =
        new twEditDimension(printBox, wxID_ANY, kGroupResolution, kResolutionPixelReference);
    resolution_->SetToolTip(translate("Specifies the resolution of the new image in print units"));
    resolutionUnit_ = CreateResolutionUnitChoice(printBox, wxID_ANY, true);
    resolutionUnit_->SetToolTip(translate("Select the print resolution units"));

    auto* printContent = new wxBoxSizer(wxVERTICAL);
    printContent->Add(printRowSizer, 0, wxEXPAND);
    printContent->AddSpacer(kGroupGap);
    auto* resolutionRow = new wxBoxSizer(wxHORIZONTAL);
    resolutionRow->Add(resolution_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kResolutionFieldGap);
    // Leaves a blank about one field wide, plus kResolutionSpaceExtra, between the resolution
    // field and its unit choice.
    resolutionRow->AddSpacer(resolution_->GetBestSize().GetWidth() + kResolutionSpaceExtra);
    resolutionRow->Add(resolutionUnit_, 0, wxALIGN_CENTER_VERTICAL);
    printContent->Add(resolutionRow, 0, wxEXPAND);
    AddGroupContent(print, printContent, 1);

    newSizeContent->Add(pixel, 0, wxEXPAND);
    newSizeContent->AddSpacer(kGroupGap);
    newSizeContent->Add(print, 0, wxEXPAND);
    // Three states, so that documents that disagree can show undetermined; it starts checked until
    // documents are shown.
    aspectBox_ = new wxCheckBox(newSizeBox, wxID_ANY, translate("Maintain aspect ratio"),
                                wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
    aspectBox_->SetToolTip(translate(
        "Forces the width and height proportions to stay the same as the original image"));
    aspectBox_->Set3StateValue(wxCHK_CHECKED);
    newSizeContent->Add(aspectBox_, 0, wxTOP | wxBOTTOM, kAspectBorder);
    AddGroupContent(newSize, newSizeContent, 1);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(newSize, 0, wxEXPAND);
    SetSizerAndFit(sizer);
}

// Walks the whole dimension list. Entries with an empty name mark breaks; entries of another unit
// group are skipped. A break becomes a separator only before the next item of this group and only
// when the menu already has items, so no menu starts with a separator and breaks in a row give
// one. Example: item A, break, break, item B gives A, separator, B; a break at the end gives
// nothing.
std::unique_ptr<wxMenu> amDestSizePanel::BuildPresetMenu(UnitGroup group) {
    auto menu = std::make_unique<wxMenu>();
    bool separatorDue = false;
    for (int i = 0; i < GetDimensionCount(); ++i) {
        const Dimension* entry = GetDimension(i);
        if (entry->GetName().empty()) {
            separatorDue = true;
            continue;
        }
        if (GetUnitGroup(entry->GetUnit()) != group)
            continue;
        if (separatorDue && menu->GetMenuItemCount() > 0)
            menu->AppendSeparator();
        separatorDue = false;
        // A fresh id for each item, so the ids of the two menus never clash and one map serves
        // both.
        const int id = wxWindow::NewControlId();
        menu->Append(id, entry->GetLabel());
        // The dimension's index is kept, not the entry; OnMenu fetches it again with GetDimension.
        presetOfMenuItem_[id] = i;
    }
    return menu;
}

// Both resolution values share the one field and choice; any other index gives nulls with
// kGroupNone.
amDestSizePanel::FieldOfValue amDestSizePanel::FieldOf(SizeValue index) const {
    switch (index) {
    case kValuePixelWidth:
        return {pixelWidth_, pixelUnit_, kGroupPixelSize};
    case kValuePixelHeight:
        return {pixelHeight_, pixelUnit_, kGroupPixelSize};
    case kValuePrintWidth:
        return {printWidth_, printUnit_, kGroupPrintSize};
    case kValuePrintHeight:
        return {printHeight_, printUnit_, kGroupPrintSize};
    case kValueHorizontalResolution:
    case kValueVerticalResolution:
        return {resolution_, resolutionUnit_, kGroupResolution};
    default:
        return {nullptr, nullptr, kGroupNone};
    }
}

wxWindow* amDestSizePanel::GetValueControl(SizeValue index, bool choice) const {
    const FieldOfValue of = FieldOf(index);
    return choice ? static_cast<wxWindow*>(of.choice) : static_cast<wxWindow*>(of.field);
}

// Used by the view to tell whether a hint's data is a control of this panel. Null is never one of
// them; every value's field and choice are compared, then the aspect box.
bool amDestSizePanel::IsOwnControl(const wxObject* object) const {
    if (object == nullptr)
        return false;
    for (SizeValue index = 0; index < kSizeValueCount; ++index) {
        if (object == GetValueControl(index, false) || object == GetValueControl(index, true))
            return true;
    }
    return object == aspectBox_;
}

wxMenu* amDestSizePanel::GetPresetMenu(bool print) const {
    return print ? printMenu_.get() : pixelMenu_.get();
}

wxButton* amDestSizePanel::GetPresetButton(bool print) const {
    return print ? printPresets_ : pixelPresets_;
}

// Any group other than pixel and print size reads the resolution choice.
SizeUnit amDestSizePanel::ChoiceUnit(UnitGroup group) const {
    switch (group) {
    case kGroupPixelSize:
        return GetPixelChoiceUnit(pixelUnit_);
    case kGroupPrintSize:
        return GetPrintChoiceUnit(printUnit_);
    default:
        return GetResolutionChoiceUnit(resolutionUnit_);
    }
}

void amDestSizePanel::SelectPixelUnit(SizeUnit unit) {
    ::SelectPixelUnit(pixelUnit_, unit);
}

void amDestSizePanel::SelectPrintUnit(SizeUnit unit) {
    ::SelectPrintUnit(printUnit_, unit);
}

void amDestSizePanel::SelectResolutionUnit(SizeUnit unit) {
    ::SelectResolutionUnit(resolutionUnit_, unit);
}

// hasValue records whether the field's text is empty, apart from the number GetValue gives; both
// resolution values read the same field and unit.
SizePanelValues amDestSizePanel::ReadShownValues() const {
    SizePanelValues shown;
    for (SizeValue index = 0; index < kSizeValueCount; ++index) {
        const FieldOfValue of = FieldOf(index);
        shown.hasValue[index] = !of.field->GetTextField()->GetValue().empty();
        shown.values[index] = of.field->GetValue();
        shown.units[index] = ChoiceUnit(of.group);
    }
    return shown;
}

std::vector<FilterDoc*> amDestSizePanel::SelectedDocuments() const {
    return GetSelectedDocumentsOf(*view_);
}

// The current unit of each group is handed to ReadSizePanelContents together with the selected
// documents.
void amDestSizePanel::UpdateFromDocuments(const wxObject* changed) {
    const std::vector<FilterDoc*> documents = SelectedDocuments();
    const SizeUnit choiceUnits[kSizeGroupCount] = {
        ChoiceUnit(kGroupPixelSize), ChoiceUnit(kGroupPrintSize), ChoiceUnit(kGroupResolution)};
    const SizePanelContents contents = ReadSizePanelContents(documents, choiceUnits);
    // Not enabled: the whole panel is disabled and its fields blanked, but the size text still
    // takes the label the contents give.
    if (!contents.enabled) {
        Disable();
        // Stops at horizontal resolution, since vertical resolution would reach the same field
        // again.
        for (SizeValue index = 0; index <= kValueHorizontalResolution; ++index)
            FieldOf(index).field->SetText(wxString());
        sizeText_->SetLabel(contents.uncompressedSize);
        return;
    }
    EnableWithTabOrder(*this);
    for (SizeValue index = 0; index <= kValueHorizontalResolution; ++index) {
        const FieldOfValue of = FieldOf(index);
        const SizeUnit unit = contents.shown.units[index];
        // A field's unit and limits are set only on a full refresh or when its own group's choice
        // changed.
        if (changed == nullptr || changed == of.choice) {
            // Heights take the largest height and vertical resolution; widths and the resolution
            // field take the largest width and horizontal resolution. Example: pixel height is no
            // width value and not resolution, so vertical is true.
            const bool vertical = !IsWidthValue(index) && of.group != kGroupResolution;
            of.field->SetUnit(unit, vertical ? contents.largestHeight : contents.largestWidth,
                              vertical ? contents.largestResolutionY : contents.largestResolutionX);
        }
        // The field the user edited is left as typed; the others show a value or go blank.
        if (changed != of.field) {
            if (contents.shown.hasValue[index])
                of.field->SetValueAndText(contents.shown.values[index], false);
            else
                of.field->SetText(wxString());
        }
        // Only width values set the choice, so a choice shared by width and height is set once,
        // and never the choice the user just picked.
        if (changed != of.choice && IsWidthValue(index))
            SelectUnitInChoice(of.choice, unit, of.group);
    }
    // Indexed by contents.aspectState: 0 unchecked, 1 checked, 2 undetermined.
    static const wxCheckBoxState kAspectStates[] = {wxCHK_UNCHECKED, wxCHK_CHECKED,
                                                    wxCHK_UNDETERMINED};
    aspectBox_->Set3StateValue(kAspectStates[contents.aspectState]);
    // The label is set only when its text differs.
    if (sizeText_->GetLabel() != contents.uncompressedSize)
        sizeText_->SetLabel(contents.uncompressedSize);
}

// Nothing happens without selected documents. A unit choice is matched at the first value that
// uses it, the group's width, so edit.index for a pixel unit change is the pixel width's index and
// for the resolution unit the horizontal resolution's.
void amDestSizePanel::ApplyToDocuments(const wxObject* changed) {
    const std::vector<FilterDoc*> documents = SelectedDocuments();
    if (documents.empty())
        return;
    SizeEdit edit;
    if (changed == aspectBox_) {
        edit.kind = SizeEditKind::kAspectBox;
        // The toolkit's state as a number: 0 unchecked, 1 checked, 2 undetermined, the same order
        // as kAspectStates.
        edit.aspectState = static_cast<int>(aspectBox_->Get3StateValue());
    } else {
        for (SizeValue index = 0; index <= kValueHorizontalResolution; ++index) {
            const FieldOfValue of = FieldOf(index);
            if (changed == of.field) {
                edit.kind = SizeEditKind::kField;
                edit.index = index;
                edit.value = of.field->GetValue();
                edit.unit = ChoiceUnit(of.group);
                break;
            }
            if (changed == of.choice) {
                edit.kind = SizeEditKind::kUnitChoice;
                edit.index = index;
                edit.unit = ChoiceUnit(of.group);
                break;
            }
        }
    }
    // The edit goes with every field's shown value, empty state and unit, read as they stand now.
    ApplySizeEdit(documents, edit, ReadShownValues());
    // The changed control goes with the hint, so the update that follows leaves it alone.
    DocumentsChanged(documents, changed);
}

// The hint names no control, so the update refills every field, the ones the preset replaced
// included.
void amDestSizePanel::ApplyPreset(const Dimension& preset) {
    const std::vector<FilterDoc*> documents = SelectedDocuments();
    if (documents.empty())
        return;
    ApplyDimensionPreset(documents, preset);
    DocumentsChanged(documents, nullptr);
}

// Sends the size hint for the current selection with the changed control as its data;
// amDestSizeView::OnUpdate compares that data with its panel's controls.
void amDestSizePanel::DocumentsChanged(const std::vector<FilterDoc*>& documents,
                                       const wxObject* changed) {
    NotifyDocumentsChanged(GetSelectionOf(*view_), documents, kHintSizeChanged, nullptr,
                           const_cast<wxObject*>(changed));
}

// Only the fields up to horizontal resolution count; value events from other controls are dropped
// without Skip.
void amDestSizePanel::OnValueChanged(wxCommandEvent& event) {
    const wxObject* field = event.GetEventObject();
    for (SizeValue index = 0; index <= kValueHorizontalResolution; ++index) {
        if (field == FieldOf(index).field) {
            ApplyToDocuments(field);
            return;
        }
    }
}

// Each group's choice is found through its first value; the picked unit is stored as the default
// before the documents change.
void amDestSizePanel::OnChoice(wxCommandEvent& event) {
    const wxObject* choice = event.GetEventObject();
    for (UnitGroup group : {kGroupPixelSize, kGroupPrintSize, kGroupResolution}) {
        if (choice == FieldOf(FirstValueOfGroup(group)).choice) {
            KeepAsDefaultUnit(group, ChoiceUnit(group));
            ApplyToDocuments(choice);
            return;
        }
    }
}

void amDestSizePanel::OnCheckBox(wxCommandEvent& event) {
    if (event.GetEventObject() == aspectBox_)
        ApplyToDocuments(aspectBox_);
}

// Other buttons' events are skipped, so they go on to the windows above.
void amDestSizePanel::OnButton(wxCommandEvent& event) {
    if (event.GetEventObject() == pixelPresets_)
        PopupMenu(pixelMenu_.get());
    else if (event.GetEventObject() == printPresets_)
        PopupMenu(printMenu_.get());
    else
        event.Skip();
}

// Ids not in the map are skipped, so other menus' handlers get them; a known id gives a dimension
// index, which is applied only when GetDimension returns an entry.
void amDestSizePanel::OnMenu(wxCommandEvent& event) {
    const auto found = presetOfMenuItem_.find(event.GetId());
    if (found == presetOfMenuItem_.end()) {
        event.Skip();
        return;
    }
    if (const Dimension* preset = GetDimension(found->second))
        ApplyPreset(*preset);
}
