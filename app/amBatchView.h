#pragma once

// The view of the batch: its list of items in the batch panel and the Batch menu. The list's
// selection becomes the batch document's selection, which the other panels show and edit;
// their changes come back to the rows as view updates.

#include "app/BatchMenuRules.h"

#include <wx/docview.h>

class BatchDoc;
class BatchHost;
class BatchListCtrl;
class FilterDoc;
class amBatchPanel;
class wxMenu;

class amBatchView : public wxView {
public:
    amBatchView(wxWindow* parent, BatchHost& host);

    amBatchPanel* GetPanel() const { return panel_; }
    BatchListCtrl* GetList() const;
    BatchHost& GetHost() const { return host_; }
    // The attached batch document; none while another document is attached.
    BatchDoc* GetBatch() const;

    // Attaches the view to a document and shows its selection.
    void SetDocument(wxDocument* document);
    void OnUpdate(wxView* sender, wxObject* hint) override;
    void OnDraw(wxDC*) override {}

    // The Batch menu with its commands from baseId on; the caller's menu bar owns it.
    wxMenu* GetBatchMenu(int baseId);
    // For the menu-open event: sets the enabled states; other menus are left alone.
    void UpdateBatchMenu(wxMenu* menu);
    bool IsCommandEnabled(BatchCommand command) const;
    // Carries out a command of the menu or of the panel's buttons, when it is enabled.
    void RunCommand(BatchCommand command);

    void AddItem(FilterDoc& document, bool select);
    void Clear();
    // The list's selection becomes the batch's; itemSelected: the user selected a row.
    void Synchronise(bool itemSelected);
    void UpdateSelection() { Synchronise(false); }
    // False when the user kept the current image out of the batch by cancelling.
    bool SelectAll(bool select);
    void DeselectAll() { SelectAll(false); }
    int GetListCount() const;
    void FitColumnsToWidth();
    void AutoSizeColumns();
    void RemoveSelected();

private:
    // Asks what becomes of the open image that is not in the batch; false for Cancel.
    bool SettleCurrentImage();
    void UpdateButtons();
    BatchMenuState GetMenuState() const;

    amBatchPanel* panel_;
    wxWindow* parent_;
    BatchHost& host_;
};
