#include "framework/WindowRepaint.h"

#include "framework/ToolkitFunctions.h"

#include <wx/evtloop.h>
#include <wx/window.h>

namespace {
using DefaultDisplay = void* (*)();
using SyncDisplay = void (*)(void*);

// A round trip to the display: the reports it made before, of parts uncovered among them, are
// then on their way to the program, however busy the machine.
void SyncWithDisplay() {
    static const auto defaultDisplay =
        LookupToolkitFunction<DefaultDisplay>("gdk_display_get_default");
    static const auto sync = LookupToolkitFunction<SyncDisplay>("gdk_display_sync");
    if (defaultDisplay == nullptr || sync == nullptr)
        return;
    if (void* display = defaultDisplay())
        sync(display);
}
} // namespace

void RepaintNow(wxWindow* window) {
    // The display reports the uncovered parts only once it has closed the other window: the
    // first update and the round trip wait for it, the events in between mark the parts for
    // drawing, the second update draws them.
    window->Update();
    SyncWithDisplay();
    {
        const wxEventLoopGuarantor activeLoop;
        wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_UI);
    }
    window->Update();
}
