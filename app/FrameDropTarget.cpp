/*
 * Opens only the first dropped file as the current image; returning false refuses an empty drop.
 */
#include "app/FrameDropTarget.h"

#include "framework/qlImageApp.h"

FrameDropTarget::FrameDropTarget(qlImageApp& app) : app_(app) {}

bool FrameDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& fileNames) {
    if (fileNames.empty())
        return false;
    app_.OpenImage(fileNames[0], false);
    return true;
}
