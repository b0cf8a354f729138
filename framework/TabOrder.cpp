#include "framework/TabOrder.h"

#include <wx/app.h>
#include <wx/window.h>

namespace {

void MarkTabOrderStale(wxWindow& window) {
#ifdef __WXGTK__
    window.m_dirtyTabOrder = true;
#endif
    for (wxWindow* child : window.GetChildren())
        if (!child->IsTopLevel())
            MarkTabOrderStale(*child);
}

} // namespace

void EnableWithTabOrder(wxWindow& window) {
    if (!window.Enable())
        return;
    MarkTabOrderStale(window);
#ifdef __WXGTK__
    // The windows around it left it out of their own order too.
    for (wxWindow* outer = window.GetParent(); outer != nullptr;
         outer = outer->IsTopLevel() ? nullptr : outer->GetParent())
        outer->m_dirtyTabOrder = true;
#endif
    // The order is built when the toolkit is next idle.
    wxWakeUpIdle();
}
