/*
 * A document view for a BatchDoc, drawn by an amBatchPanel that it creates under the given parent.
 * The panel's clicks, menu ids and list selection come back as RunCommand and Synchronise.
 * Synchronise copies the list's selected rows into the batch's selected documents, then refreshes
 * the other views, the title and the buttons. Whether a command is enabled is decided from
 * GetMenuState by IsBatchCommandEnabled. An open image that is not in the batch must be added or
 * dropped, through SettleCurrentImage, before the list's selection may take over.
 */
#include "app/amBatchView.h"

#include "app/BatchAddition.h"
#include "app/BatchDoc.h"
#include "app/BatchHost.h"
#include "app/BatchListCtrl.h"
#include "app/amBatchPanel.h"
#include "document/amUpdateViewHint.h"
#include "framework/MessageBoxes.h"
#include "framework/TranslatedMessageDialog.h"
#include "framework/Translations.h"

#include <memory>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/wupdlock.h>

amBatchView::amBatchView(wxWindow* parent, BatchHost& host)
    : panel_(new amBatchPanel(parent, this)), parent_(parent), host_(host) {}

BatchListCtrl* amBatchView::GetList() const {
    return panel_->GetList();
}

BatchDoc* amBatchView::GetBatch() const {
    return dynamic_cast<BatchDoc*>(GetDocument());
}

void amBatchView::SetDocument(wxDocument* document) {
    wxView::SetDocument(document);
    UpdateSelection();
}

// Each item gets id baseId + its command and the translated label followed by its accelerator. The
// panel keeps the menu and base so that UpdateBatchMenu and HandleMenuCommand recognise its ids.
wxMenu* amBatchView::GetBatchMenu(int baseId) {
    auto* menu = new wxMenu;
    for (const BatchMenuItem& item : GetBatchMenuItems()) {
        if (item.separatorBefore)
            menu->AppendSeparator();
        menu->Append(baseId + item.command, translate(item.label) + item.accelerator);
    }
    panel_->SetBatchMenu(menu, baseId);
    return menu;
}

BatchMenuState amBatchView::GetMenuState() const {
    // Without a batch only rowCount is filled; the other fields keep BatchMenuState's defaults.
    BatchMenuState state;
    if (const BatchDoc* batch = GetBatch()) {
        state.isBatch = batch->IsBatch();
        state.hasCurrentImage = batch->GetCurrentImage() != nullptr;
        // The batch's count is that of its selected documents, while rowCount counts every row of
        // the list.
        state.selectedCount = batch->GetCount();
    }
    state.rowCount = GetListCount();
    return state;
}

bool amBatchView::IsCommandEnabled(BatchCommand command) const {
    return IsBatchCommandEnabled(command, GetMenuState());
}

void amBatchView::UpdateBatchMenu(wxMenu* menu) {
    // Menus other than this view's own Batch menu are left alone.
    if (menu == nullptr || menu != panel_->GetBatchMenu())
        return;
    const BatchMenuState state = GetMenuState();
    for (const BatchMenuItem& item : GetBatchMenuItems())
        menu->Enable(panel_->GetBaseId() + item.command,
                     IsBatchCommandEnabled(item.command, state));
}

void amBatchView::RunCommand(BatchCommand command) {
    // Accelerators reach here without the menu having been opened: check again.
    if (!IsCommandEnabled(command))
        return;
    BatchDoc* batch = GetBatch();
    switch (command) {
    case kBatchNew:
        host_.NewBatch();
        break;
    case kBatchOpen:
        host_.ShowOpenBatchDialog();
        break;
    case kBatchSave:
        batch->Save();
        break;
    case kBatchSaveAs:
        batch->SaveAs();
        break;
    case kBatchClose:
        host_.CloseBatch();
        break;
    case kBatchAddImages:
        AddImages(*this);
        break;
    case kBatchAddFolder:
        AddFolder(*this);
        break;
    case kBatchAddCurrentImage:
        batch->AddCurrentImage();
        break;
    case kBatchSelectAll:
        SelectAll(true);
        break;
    case kBatchSelectNone:
        DeselectAll();
        break;
    case kBatchRemoveSelected:
        RemoveSelected();
        break;
    case kBatchRun:
        host_.RunBatch();
        break;
    // The count marks the end of the commands; it runs nothing.
    case kBatchCommandCount:
        break;
    }
}

void amBatchView::AddItem(FilterDoc& document, bool select) {
    GetList()->AddRow(document, select);
}

void amBatchView::Clear() {
    GetList()->DeleteAllItems();
    UpdateSelection();
}

int amBatchView::GetListCount() const {
    return GetList()->GetItemCount();
}

void amBatchView::FitColumnsToWidth() {
    GetList()->FitColumnsToWidth();
}

void amBatchView::AutoSizeColumns() {
    GetList()->AutoSizeColumns();
}

// True when there is nothing to settle or the user answers Yes or No; false only on Cancel. Yes
// adds the image to the batch, No drops it.
bool amBatchView::SettleCurrentImage() {
    BatchDoc* batch = GetBatch();
    if (batch == nullptr || !batch->IsBatch() || batch->GetCurrentImage() == nullptr)
        return true;
    const int answer = ShowTranslatedMessage(
        translate("The current image is not in the batch.\n\nDo you want to add the image to "
                  "the batch?"),
        ApplicationName(), wxYES_NO | wxCANCEL | wxICON_QUESTION | wxCENTRE,
        wxGetTopLevelParent(parent_));
    if (answer == wxCANCEL)
        return false;
    if (answer == wxYES) {
        batch->AddCurrentImage();
    } else {
        // The preview may still be rendering the image: stop it before the image goes.
        host_.ResetNavigator();
        batch->SetCurrentImage(nullptr);
    }
    return true;
}

void amBatchView::Synchronise(bool itemSelected) {
    BatchDoc* batch = GetBatch();
    // A disabled panel's selection changes are ignored.
    if (batch == nullptr || !panel_->IsEnabled())
        return;
    if (itemSelected && !SettleCurrentImage()) {
        // After a cancel the list is cleared, so its selection never differs from the batch's.
        DeselectAll();
        return;
    }
    // The new selection replaces the batch's whole previous one, in row order.
    auto selected = std::make_unique<DynList<FilterDoc>>();
    for (long row : GetList()->GetSelectedRows())
        selected->Add(GetList()->GetRowDocument(row));
    batch->SetDocuments(std::move(selected));
    amUpdateViewHint hint(kHintEverything, nullptr);
    // Passing this view as the sender keeps wxDocument::UpdateAllViews from calling its OnUpdate.
    batch->UpdateAllViews(this, &hint);
    host_.UpdateTitle();
    UpdateButtons();
}

void amBatchView::UpdateButtons() {
    const BatchMenuState state = GetMenuState();
    // Only these four buttons depend on the state; the add buttons are left as they are.
    for (BatchCommand command :
         {kBatchSelectAll, kBatchSelectNone, kBatchRemoveSelected, kBatchRun})
        panel_->GetButton(command)->Enable(IsBatchCommandEnabled(command, state));
}

bool amBatchView::SelectAll(bool select) {
    if (GetBatch() == nullptr)
        return true;
    // Only selecting can bring in the current-image question; deselecting goes straight on.
    if (select && !SettleCurrentImage())
        return false;
    {
        // The list redraws once, when the locker goes at the end of the block.
        wxWindowUpdateLocker noRedraw(GetList());
        for (long row = 0; row < GetList()->GetItemCount(); ++row)
            GetList()->SelectRow(row, select);
    }
    return true;
}

void amBatchView::OnUpdate(wxView*, wxObject* hint) {
    const BatchDoc* batch = GetBatch();
    const auto* viewHint = dynamic_cast<const amUpdateViewHint*>(hint);
    // Only amUpdateViewHint hints in batch mode change rows.
    if (batch == nullptr || viewHint == nullptr || !batch->IsBatch())
        return;
    std::vector<long> rows;
    // An item read again names itself: a run reads items whether or not they are selected, and
    // while an open image that is not in the batch takes the other views.
    if ((viewHint->flags & kHintImageReloaded) != 0)
        rows.push_back(GetList()->FindRow(static_cast<const FilterDoc*>(viewHint->data)));
    else if (batch->GetCount() != 0 && batch->GetCurrentImage() == nullptr)
        rows = GetList()->GetSelectedRows();
    for (long row : rows)
        GetList()->UpdateRowTexts(row, viewHint->flags & kRowAllTexts);
}

void amBatchView::RemoveSelected() {
    BatchDoc* batch = GetBatch();
    if (batch == nullptr)
        return;
    host_.ResetNavigator();
    // A single selected item is removed without asking. The navigator has already been reset
    // before the question, even when the user then answers No.
    if (batch->GetCount() > 1 &&
        !AskYesNo(translate("Are you sure you want to remove the selected items from the batch?"),
                  wxGetTopLevelParent(parent_)))
        return;
    // The documents are copied first because SetDocuments(nullptr) empties the selection that
    // GetDocument reads.
    std::vector<FilterDoc*> removed;
    for (int i = 0; i < batch->GetCount(); ++i)
        removed.push_back(batch->GetDocument(i));
    batch->SetDocuments(nullptr);
    {
        wxWindowUpdateLocker noRedraw(GetList());
        for (FilterDoc* document : removed) {
            const long row = GetList()->FindRow(document);
            if (row >= 0)
                GetList()->DeleteItem(row);
            // Each document leaves both the list and the batch's items; a missing row or item is
            // skipped.
            if (batch->GetItems().IndexOf(document) >= 0)
                batch->GetItems().Delete(document);
        }
    }
    // The removal marks the batch changed, so its changes count as unsaved.
    batch->Modify(true);
    UpdateSelection();
}
