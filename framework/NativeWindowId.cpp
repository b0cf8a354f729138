/*
 * Reaches the X11 id through GTK and GDK functions looked up by name, so the X11 backend need not
 * be linked in; a missing function yields 0, like a window without an id.
 */
#include "framework/NativeWindowId.h"

#include "framework/ToolkitFunctions.h"

#include <wx/window.h>

namespace {

using WidgetWindowFunction = void* (*)(void* widget);
using X11TypeFunction = unsigned long (*)();
using InstanceIsAFunction = int (*)(void* instance, unsigned long type);
using XidFunction = unsigned long (*)(void* gdkWindow);

} // namespace

unsigned long X11WindowIdOf(const wxWindow* window) {
    if (window == nullptr || window->GetHandle() == nullptr)
        return 0;
    static const auto widgetWindow =
        LookupToolkitFunction<WidgetWindowFunction>("gtk_widget_get_window");
    static const auto x11WindowType =
        LookupToolkitFunction<X11TypeFunction>("gdk_x11_window_get_type");
    static const auto instanceIsA =
        LookupToolkitFunction<InstanceIsAFunction>("g_type_check_instance_is_a");
    static const auto xid = LookupToolkitFunction<XidFunction>("gdk_x11_window_get_xid");
    if (widgetWindow == nullptr || x11WindowType == nullptr || instanceIsA == nullptr ||
        xid == nullptr)
        return 0;
    void* gdkWindow = widgetWindow(window->GetHandle());
    // gtk_widget_get_window gives null for a widget not yet realized, and a window of another
    // backend fails the type check, since gdk_x11_window_get_xid is only for X11 windows.
    if (gdkWindow == nullptr || instanceIsA(gdkWindow, x11WindowType()) == 0)
        return 0;
    return xid(gdkWindow);
}
