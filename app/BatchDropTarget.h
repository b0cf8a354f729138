#pragma once

// Files dropped on the batch panel are added to the batch like chosen ones.

#include <wx/dnd.h>

class amBatchView;

class BatchDropTarget : public wxFileDropTarget {
public:
    explicit BatchDropTarget(amBatchView& view) : view_(view) {}

    // An empty drop is refused.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    amBatchView& view_;
};
