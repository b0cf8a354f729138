/*
 * Builds the batch panel and passes what the user does to its amBatchView. Button clicks and Batch
 * menu ids become view_->RunCommand calls. List selection events only set two flags; the next
 * update-UI pass turns them into one view_->Synchronise call. Many events between two passes, as
 * when every row is selected, therefore give one synchronisation that carries the last event's
 * state.
 */
#include "app/amBatchPanel.h"

#include "app/BatchDropTarget.h"
#include "app/BatchListCtrl.h"
#include "app/amBatchView.h"
#include "framework/DialogLayout.h"
#include "framework/Translations.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>

namespace {

// Border, in pixels, between neighbouring controls and groups.
constexpr int kGap = 4;

} // namespace

amBatchPanel::amBatchPanel(wxWindow* parent, amBatchView* view)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), view_(view) {
    // The controls of a group are made as children of its static box, not of the panel.
    auto* batch = new wxStaticBoxSizer(wxHORIZONTAL, this, translate("Batch"));
    wxStaticBox* box = batch->GetStaticBox();

    auto* adding = new wxBoxSizer(wxVERTICAL);
    addImages_ = new wxButton(box, wxID_ANY, translate("Add Images..."));
    adding->Add(addImages_, 0, wxEXPAND | wxBOTTOM, kGap);
    // An unlabelled group keeps the folder button and its subfolder check box together.
    auto* folder = new wxStaticBoxSizer(wxVERTICAL, box, wxString());
    addFolder_ = new wxButton(folder->GetStaticBox(), wxID_ANY, translate("Add Folder..."));
    includeSubfolders_ =
        new wxCheckBox(folder->GetStaticBox(), wxID_ANY, translate("Include subfolders"));
    auto* folderContent = new wxBoxSizer(wxVERTICAL);
    folderContent->Add(addFolder_, 0, wxEXPAND | wxBOTTOM, kGap);
    folderContent->Add(includeSubfolders_);
    AddGroupContent(folder, folderContent);
    adding->Add(folder, 0, wxEXPAND);

    // The list's parent is the batch box, like the buttons beside it.
    list_ = new BatchListCtrl(box);
    // The list scrolls: the panel's smallest width is that of its buttons, not of the columns.
    list_->SetMinSize(wxSize(0, wxDefaultCoord));

    auto* acting = new wxBoxSizer(wxVERTICAL);
    selectAll_ = new wxButton(box, wxID_ANY, translate("Select All"));
    selectNone_ = new wxButton(box, wxID_ANY, translate("Select None"));
    removeSelected_ = new wxButton(box, wxID_ANY, translate("Remove Selected"));
    run_ = new wxButton(box, wxID_ANY, translate("Run..."));
    run_->SetToolTip(translate("Start processing the batch"));
    acting->Add(selectAll_, 0, wxEXPAND | wxBOTTOM, kGap);
    acting->Add(selectNone_, 0, wxEXPAND | wxBOTTOM, kGap);
    acting->Add(removeSelected_, 0, wxEXPAND);
    acting->AddStretchSpacer();
    acting->Add(new wxStaticLine(box), 0, wxEXPAND | wxTOP | wxBOTTOM, kGap);
    acting->Add(run_, 0, wxEXPAND);

    auto* batchContent = new wxBoxSizer(wxHORIZONTAL);
    batchContent->Add(adding, 0, wxEXPAND | wxRIGHT, kGap);
    // Only the list takes proportion 1, so it gets the width left over by the two button columns.
    batchContent->Add(list_, 1, wxEXPAND);
    batchContent->Add(acting, 0, wxEXPAND | wxLEFT, kGap);
    AddGroupContent(batch, batchContent, 1);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(batch, 1, wxEXPAND);
    // The splitter never makes the panel lower than its controls need.
    SetSizerAndFit(sizer);

    list_->Bind(wxEVT_LIST_ITEM_SELECTED, &amBatchPanel::OnItemSelected, this);
    list_->Bind(wxEVT_LIST_ITEM_DESELECTED, &amBatchPanel::OnItemDeselected, this);
    Bind(wxEVT_UPDATE_UI, &amBatchPanel::OnUpdateUI, this);
    // Clicks of every child button reach this one handler, which finds the command by the sender.
    Bind(wxEVT_BUTTON, &amBatchPanel::OnButton, this);
    Bind(wxEVT_MENU, &amBatchPanel::OnMenu, this);
    // Files dropped anywhere on the panel go to the view through BatchDropTarget.
    SetDropTarget(new BatchDropTarget(*view));
}

// Commands with no button of their own, such as kBatchNew or kBatchSave, give nullptr.
wxButton* amBatchPanel::GetButton(BatchCommand command) const {
    switch (command) {
    case kBatchAddImages:
        return addImages_;
    case kBatchAddFolder:
        return addFolder_;
    case kBatchSelectAll:
        return selectAll_;
    case kBatchSelectNone:
        return selectNone_;
    case kBatchRemoveSelected:
        return removeSelected_;
    case kBatchRun:
        return run_;
    default:
        return nullptr;
    }
}

void amBatchPanel::SetBatchMenu(wxMenu* menu, int baseId) {
    menu_ = menu;
    baseId_ = baseId;
}

bool amBatchPanel::HandleMenuCommand(int id) {
    // Before SetBatchMenu no id is taken. With baseId_ 5000, id 5003 runs command 3; ids from
    // baseId_ + kBatchCommandCount up are left to other handlers.
    if (menu_ == nullptr || id < baseId_ || id >= baseId_ + kBatchCommandCount)
        return false;
    view_->RunCommand(static_cast<BatchCommand>(id - baseId_));
    return true;
}

// itemSelected_ holds the last event's kind: a select then a deselect before the next pass
// synchronises as a deselection. Both flags are reset afterwards, so the next call does nothing
// until a new event arrives.
void amBatchPanel::SynchroniseIfChanged() {
    if (!selectionChanged_)
        return;
    view_->Synchronise(itemSelected_);
    selectionChanged_ = false;
    itemSelected_ = false;
}

void amBatchPanel::OnItemSelected(wxListEvent& event) {
    selectionChanged_ = true;
    itemSelected_ = true;
    // Skip lets the list's own handling of the selection go on.
    event.Skip();
}

void amBatchPanel::OnItemDeselected(wxListEvent&) {
    selectionChanged_ = true;
    // A deselection alone never leads SettleCurrentImage to ask anything, since Synchronise asks
    // only when itemSelected_ is true.
    itemSelected_ = false;
}

void amBatchPanel::OnUpdateUI(wxUpdateUIEvent& event) {
    SynchroniseIfChanged();
    // Skip lets children and parents still see the update-UI event.
    event.Skip();
}

void amBatchPanel::OnButton(wxCommandEvent& event) {
    for (BatchCommand command : {kBatchAddImages, kBatchAddFolder, kBatchSelectAll,
                                 kBatchSelectNone, kBatchRemoveSelected, kBatchRun}) {
        // The sender is matched against each button that has a command; GetButton's nullptr for
        // menu-only commands never matches.
        if (event.GetEventObject() == GetButton(command)) {
            view_->RunCommand(command);
            return;
        }
    }
    // Clicks of other buttons go on to the parents.
    event.Skip();
}

void amBatchPanel::OnMenu(wxCommandEvent& event) {
    // Ids outside the Batch menu's range go on to other handlers.
    if (!HandleMenuCommand(event.GetId()))
        event.Skip();
}
