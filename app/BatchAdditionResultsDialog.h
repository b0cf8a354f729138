#pragma once

// Tells which files an addition put into the batch and which it could not.

#include "app/BatchAddition.h"

#include <wx/dialog.h>

class wxListBox;

class BatchAdditionResultsDialog : public wxDialog {
public:
    BatchAdditionResultsDialog(wxWindow* parent, const ImageAdditionList& results);

    wxListBox* GetAddedList() const { return added_; }
    wxListBox* GetRejectedList() const { return rejected_; }

private:
    void OnListKey(wxKeyEvent& event);

    wxListBox* added_;
    wxListBox* rejected_;
};
