#pragma once

// The batch's part of the main window: the buttons that add images and folders, the list of
// the batch's items, and the buttons that act on the selection and run the batch.

#include "app/BatchMenuRules.h"

#include <wx/panel.h>

class BatchListCtrl;
class amBatchView;
class wxButton;
class wxCheckBox;
class wxListEvent;
class wxMenu;
class wxUpdateUIEvent;

class amBatchPanel : public wxPanel {
public:
    amBatchPanel(wxWindow* parent, amBatchView* view);

    BatchListCtrl* GetList() const { return list_; }
    wxCheckBox* GetIncludeSubfolders() const { return includeSubfolders_; }
    wxButton* GetButton(BatchCommand command) const;

    void SetBatchMenu(wxMenu* menu, int baseId);
    wxMenu* GetBatchMenu() const { return menu_; }
    int GetBaseId() const { return baseId_; }
    // A Batch menu command by its id; false for ids of other menus.
    bool HandleMenuCommand(int id);

    // The list's selection changed since the panel last looked: it synchronises now.
    void SynchroniseIfChanged();

private:
    void OnItemSelected(wxListEvent& event);
    void OnItemDeselected(wxListEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);

    amBatchView* view_;
    wxButton* addImages_;
    wxButton* addFolder_;
    wxCheckBox* includeSubfolders_;
    BatchListCtrl* list_;
    wxButton* selectAll_;
    wxButton* selectNone_;
    wxButton* removeSelected_;
    wxButton* run_;
    wxMenu* menu_ = nullptr; // the menu bar owns it
    int baseId_ = wxID_NONE;
    bool selectionChanged_ = false;
    bool itemSelected_ = false;
};
