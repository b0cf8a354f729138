/*
 * Installs a GLib emission hook on the widget realize signal for the object's lifetime. When the
 * widget being realized is the given window's handle, the hook sets its native title. The toolkit
 * functions are looked up by name once per process, and each step quietly does nothing when one of
 * them is not found.
 */
#include "framework/RealizedWindowTitle.h"

#include "framework/ToolkitFunctions.h"

#include <wx/window.h>

namespace {

using EmissionHook = int (*)(void* hint, unsigned valueCount, const void* values, void* data);
using TypeFunction = unsigned long (*)();
using SignalLookupFunction = unsigned (*)(const char* name, unsigned long type);
using AddHookFunction = unsigned long (*)(unsigned signal, unsigned detail, EmissionHook hook,
                                          void* data, void (*destroy)(void* data));
using RemoveHookFunction = void (*)(unsigned signal, unsigned long hook);
using ObjectOfValueFunction = void* (*)(const void* value);
using SetTitleFunction = void (*)(void* window, const char* title);

} // namespace

RealizedWindowTitle::RealizedWindowTitle(const wxWindow& window, const wxString& title)
    : window_(window), title_(title) {
    static const auto widgetType = LookupToolkitFunction<TypeFunction>("gtk_widget_get_type");
    static const auto signalLookup = LookupToolkitFunction<SignalLookupFunction>("g_signal_lookup");
    static const auto addHook =
        LookupToolkitFunction<AddHookFunction>("g_signal_add_emission_hook");
    if (widgetType == nullptr || signalLookup == nullptr || addHook == nullptr)
        return;
    signal_ = signalLookup("realize", widgetType());
    // A zero signal id means the lookup failed; hook_ then stays zero, and the destructor removes
    // nothing. The object itself is passed as the hook's data, and no destroy function is given.
    if (signal_ != 0)
        hook_ = addHook(signal_, 0, &RealizedWindowTitle::OnRealized, this, nullptr);
}

RealizedWindowTitle::~RealizedWindowTitle() {
    static const auto removeHook =
        LookupToolkitFunction<RemoveHookFunction>("g_signal_remove_emission_hook");
    if (hook_ != 0 && removeHook != nullptr)
        removeHook(signal_, hook_);
}

int RealizedWindowTitle::OnRealized(void*, unsigned valueCount, const void* values, void* data) {
    static const auto objectOfValue =
        LookupToolkitFunction<ObjectOfValueFunction>("g_value_get_object");
    static const auto setTitle = LookupToolkitFunction<SetTitleFunction>("gtk_window_set_title");
    const auto* self = static_cast<const RealizedWindowTitle*>(data);
    // Returning 1 keeps the hook installed even when nothing could be done.
    if (valueCount == 0 || objectOfValue == nullptr || setTitle == nullptr)
        return 1;
    // The first of the signal's values is the widget being realized.
    void* widget = objectOfValue(values);
    // The window's widget exists only once the toolkit has made its native box.
    if (widget != nullptr && widget == self->window_.GetHandle())
        setTitle(widget, self->title_.utf8_str());
    // Kept for the widgets that follow: the object's end removes the hook.
    return 1;
}
