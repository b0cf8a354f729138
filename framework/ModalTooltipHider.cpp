#include "framework/ModalTooltipHider.h"

#include <cstring>
#include <dlfcn.h>
#include <wx/defs.h>

namespace {

// The toolkit's GTK and GLib functions, looked up in the running process: the program links
// them through the toolkit but is built without the GTK headers.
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

template <class Function> Function Lookup(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_DEFAULT, name));
}

// The class of the window GTK shows its tooltips in.
constexpr const char* kTooltipWindowType = "GtkTooltipWindow";

} // namespace

int ModalTooltipHider::Enter(wxDialog*) {
    HideShownTooltips();
    return wxID_NONE;
}

void HideShownTooltips() {
    static const auto listToplevels = Lookup<ListToplevelsFunction>("gtk_window_list_toplevels");
    static const auto freeList = Lookup<FreeListFunction>("g_list_free");
    static const auto typeName = Lookup<TypeNameFunction>("g_type_name_from_instance");
    static const auto isVisible = Lookup<WidgetTestFunction>("gtk_widget_get_visible");
    static const auto hide = Lookup<WidgetFunction>("gtk_widget_hide");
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
