/*
 * Builds the Presets page: a method choice, a check list of that method's presets, and Enable All
 * and Disable All buttons. Every check change is recorded in records_ under the method shown at
 * that moment, so switching methods keeps earlier edits for the other methods. Apply writes all
 * recorded states to the application config at once.
 */
#include "app/amPresetPrefsPanel.h"

#include "framework/Config.h"
#include "framework/Translations.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"

#include <memory>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kLineGap = 5;
constexpr int kListBorder = 4;
constexpr int kSpaceAboveButtons = 10;
constexpr int kButtonGap = 12;
constexpr int kSpaceAbove = 7;
constexpr int kPageBorder = 12;

} // namespace

amPresetPrefsPanel::amPresetPrefsPanel(wxWindow* parent, int selectedMethod)
    : twPrefsPanel(parent), selectedMethod_(selectedMethod) {
    InitLayout();
}

void amPresetPrefsPanel::CreateControls() {
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(new wxStaticText(this, wxID_ANY, translate("Enabled Built-in Presets for:")), 0,
              wxALIGN_CENTER_VERTICAL);
    wxArrayString names;
    // Choice entries follow registry order, so a choice selection number is also the method index
    // passed to FillList.
    for (int i = 0; i < GetResizeMethodCount(); ++i)
        names.Add(GetResizeMethod(i)->GetDisplayName());
    methodChoice_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, names);
    methodChoice_->SetToolTip(
        translate("Selects the resize method that will be used to resize the image"));
    line->Add(methodChoice_, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kLineGap);

    presetList_ = new wxCheckListBox(this, wxID_ANY);
    enableAll_ = new wxButton(this, wxID_ANY, translate("Enable All"));
    auto* disableAll = new wxButton(this, wxID_ANY, translate("Disable All"));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(enableAll_);
    buttons->AddSpacer(kButtonGap);
    buttons->Add(disableAll);

    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(line, 0, wxALL, kLineGap);
    content->Add(presetList_, 1, wxEXPAND | wxALL, kListBorder);
    content->AddSpacer(kSpaceAboveButtons);
    content->Add(buttons);

    wxSizer* page = GetPageSizer();
    page->AddSpacer(kSpaceAbove);
    page->Add(content, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kPageBorder);

    // InitialPresetPrefsMethod turns the method panel's selection (-1 for the default method) into
    // the entry to open on. The choice and the list are set to it together.
    const int method = InitialPresetPrefsMethod(selectedMethod_);
    methodChoice_->SetSelection(method);
    FillList(method);

    methodChoice_->Bind(wxEVT_CHOICE, &amPresetPrefsPanel::OnMethodChosen, this);
    presetList_->Bind(wxEVT_CHECKLISTBOX, &amPresetPrefsPanel::OnPresetToggled, this);
    enableAll_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CheckAll(true); });
    disableAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CheckAll(false); });
}

void amPresetPrefsPanel::FillList(int methodIndex) {
    // Set first, so that later toggles and CheckAll are recorded under the method now shown.
    methodIndex_ = methodIndex;
    presetList_->Clear();
    // List items are appended in the order records_.Show returns them. OnPresetToggled relies on
    // this, passing the list item number straight to SetState as the record position.
    for (const PresetPrefsRecords::Entry& entry : records_.Show(methodIndex)) {
        const int item = presetList_->Append(entry.displayName);
        presetList_->Check(static_cast<unsigned>(item), entry.checked);
    }
}

void amPresetPrefsPanel::CheckAll(bool offered) {
    for (unsigned item = 0; item < presetList_->GetCount(); ++item)
        presetList_->Check(item, offered);
    // The states are recorded in one call because Check on a wxCheckListBox raises no
    // wxEVT_CHECKLISTBOX, so OnPresetToggled does not see these changes.
    records_.SetAll(methodIndex_, offered);
}

void amPresetPrefsPanel::OnMethodChosen(wxCommandEvent& event) {
    FillList(event.GetSelection());
}

void amPresetPrefsPanel::OnPresetToggled(wxCommandEvent& event) {
    const int item = event.GetSelection();
    // The event carries only the item, so its new state is read back from the list.
    records_.SetState(methodIndex_, item, presetList_->IsChecked(static_cast<unsigned>(item)));
}

void amPresetPrefsPanel::Apply() {
    // The config object is freed when Apply returns.
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    records_.Apply(*config);
}
