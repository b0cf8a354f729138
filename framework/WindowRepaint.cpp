#include "framework/WindowRepaint.h"

#include <wx/evtloop.h>
#include <wx/window.h>

void RepaintNow(wxWindow* window) {
    // The display reports the uncovered parts only once it has closed the other window: the
    // first update waits for it, the events in between mark the parts for drawing, the second
    // update draws them.
    window->Update();
    {
        const wxEventLoopGuarantor activeLoop;
        wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_UI);
    }
    window->Update();
}
