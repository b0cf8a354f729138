#pragma once

// Image files dropped on the main window: the first one opens as the current image, the
// others are ignored (the batch list takes them all instead).

#include <wx/dnd.h>

class qlImageApp;

class FrameDropTarget : public wxFileDropTarget {
public:
    explicit FrameDropTarget(qlImageApp& app);

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& fileNames) override;

private:
    qlImageApp& app_;
};
