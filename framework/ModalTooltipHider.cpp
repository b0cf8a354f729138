/*
 * Hides GTK's tooltip windows when a modal dialog opens and then, while any modal dialog stays
 * open, every kWatchMs through the timer. A count of open dialogs lets nested dialogs share one
 * timer: the first Enter starts it and the last Exit stops it. The GTK and GLib functions are
 * looked up by name, so where any of them is missing nothing is hidden and dialogs open as before.
 */
#include "framework/ModalTooltipHider.h"

#include "framework/ToolkitFunctions.h"

#include <cstring>
#include <wx/defs.h>

namespace {

// Laid out as GLib's list node, so the list of top-level windows can be walked directly; only data
// and next are read.
struct GList {
    void* data;
    GList* next;
    GList* prev;
};
using ListToplevelsFunction = GList* (*)();
using FreeListFunction = void (*)(GList* list);
using TypeNameFunction = const char* (*)(void* instance);
using WidgetFunction = void (*)(void* widget);
using WidgetTestFunction = int (*)(void* widget);

// How often a tooltip that came back over a modal dialog is taken away again.
constexpr int kWatchMs = 50;

// The class of the window GTK shows its tooltips in.
constexpr const char* kTooltipWindowType = "GtkTooltipWindow";

} // namespace

void ModalTooltipHider::Install() {
    if (installed_)
        return;
    Register();
    installed_ = true;
}

int ModalTooltipHider::Enter(wxDialog*) {
    HideShownTooltips();
    if (openDialogs_++ == 0)
        Start(kWatchMs);
    return wxID_NONE;
}

void ModalTooltipHider::Exit(wxDialog*) {
    // The check keeps the count at zero for an Exit that has no matching Enter.
    if (openDialogs_ > 0 && --openDialogs_ == 0)
        Stop();
}

void ModalTooltipHider::Notify() {
    HideShownTooltips();
}

void HideShownTooltips() {
    static const auto listToplevels =
        LookupToolkitFunction<ListToplevelsFunction>("gtk_window_list_toplevels");
    static const auto freeList = LookupToolkitFunction<FreeListFunction>("g_list_free");
    static const auto typeName =
        LookupToolkitFunction<TypeNameFunction>("g_type_name_from_instance");
    static const auto isVisible =
        LookupToolkitFunction<WidgetTestFunction>("gtk_widget_get_visible");
    static const auto hide = LookupToolkitFunction<WidgetFunction>("gtk_widget_hide");
    if (listToplevels == nullptr || freeList == nullptr || typeName == nullptr ||
        isVisible == nullptr || hide == nullptr)
        return;
    GList* toplevels = listToplevels();
    for (GList* entry = toplevels; entry != nullptr; entry = entry->next) {
        const char* name = typeName(entry->data);
        if (name != nullptr && std::strcmp(name, kTooltipWindowType) == 0 &&
            isVisible(entry->data) != 0)
            hide(entry->data);
    }
    freeList(toplevels);
}
