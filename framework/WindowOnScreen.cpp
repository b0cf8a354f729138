#include "framework/WindowOnScreen.h"

#include "framework/NativeWindowId.h"
#include "framework/ToolkitFunctions.h"

#include <wx/gdicmn.h>
#include <wx/window.h>

// Last: Xlib's macros would clash with names in the toolkit's headers.
#include <X11/Xlib.h>

namespace {

using WidgetWindowFunction = void* (*)(void* widget);
using WindowStateFunction = unsigned (*)(void* gdkWindow);
using SizeFunction = int (*)(void* widgetOrWindow);
using WidgetFunction = void (*)(void* widget);
using WidgetTestFunction = int (*)(void* widget);
// GDK's rectangle, four ints.
struct ToolkitRectangle {
    int x;
    int y;
    int width;
    int height;
};
using FrameExtentsFunction = void (*)(void* gdkWindow, ToolkitRectangle* extents);
using DefaultDisplayFunction = Display* (*)();
using WindowAttributesFunction = Status (*)(Display* display, Window window,
                                            XWindowAttributes* attributes);
// GDK's state of a window that is not on the screen.
constexpr unsigned kWithdrawnState = 1;

constexpr int kTurnMs = 10;
// A window manager places a new window in a few milliseconds; one that takes longer than this
// is not waited for.
constexpr int kMostTurns = 300;

// Whether the display server shows the window, with every window around it, at that size. GDK
// counts a window as shown from the moment the program shows it, and with a window manager the
// server maps it only once the manager has framed, placed and sized it. The server answers
// after the events it sent before, so once GDK's size agrees with the answer, GDK has taken in
// the manager's sizing too. True where the display is not X11: there is nothing to ask.
bool DisplayShowsAtSize(const wxWindow* window, const wxSize& size) {
    static const auto defaultDisplay =
        LookupToolkitFunction<DefaultDisplayFunction>("gdk_x11_get_default_xdisplay");
    static const auto windowAttributes =
        LookupToolkitFunction<WindowAttributesFunction>("XGetWindowAttributes");
    const unsigned long id = X11WindowIdOf(window);
    if (id == 0 || defaultDisplay == nullptr || windowAttributes == nullptr)
        return true;
    XWindowAttributes attributes{};
    if (windowAttributes(defaultDisplay(), id, &attributes) == 0)
        return false;
    return attributes.map_state == IsViewable && attributes.width == size.GetWidth() &&
           attributes.height == size.GetHeight();
}

} // namespace

bool IsOnScreen(const wxWindow* window) {
    if (window == nullptr || window->GetHandle() == nullptr || !window->IsShown())
        return false;
    static const auto widgetWindow =
        LookupToolkitFunction<WidgetWindowFunction>("gtk_widget_get_window");
    static const auto windowState =
        LookupToolkitFunction<WindowStateFunction>("gdk_window_get_state");
    static const auto allocatedWidth =
        LookupToolkitFunction<SizeFunction>("gtk_widget_get_allocated_width");
    static const auto allocatedHeight =
        LookupToolkitFunction<SizeFunction>("gtk_widget_get_allocated_height");
    static const auto windowWidth = LookupToolkitFunction<SizeFunction>("gdk_window_get_width");
    static const auto windowHeight = LookupToolkitFunction<SizeFunction>("gdk_window_get_height");
    if (widgetWindow == nullptr || windowState == nullptr || allocatedWidth == nullptr ||
        allocatedHeight == nullptr || windowWidth == nullptr || windowHeight == nullptr)
        return true;
    void* widget = window->GetHandle();
    void* gdkWindow = widgetWindow(widget);
    if (gdkWindow == nullptr || (windowState(gdkWindow) & kWithdrawnState) != 0)
        return false;
    // Mapped by the display, given its size there, and laid out by the toolkit at that size:
    // the toolkit centres a box on the window's laid-out size, which until then is a pixel or
    // two, or the size from before the manager maximised it. A window manager never makes a
    // window smaller than its least size.
    const wxSize size(windowWidth(gdkWindow), windowHeight(gdkWindow));
    const wxSize least = window->GetMinSize();
    return allocatedWidth(widget) == size.GetWidth() &&
           allocatedHeight(widget) == size.GetHeight() && size.GetWidth() >= least.GetWidth() &&
           size.GetHeight() >= least.GetHeight() && DisplayShowsAtSize(window, size);
}

wxRect FrameRectOnScreen(const wxWindow* window) {
    static const auto widgetWindow =
        LookupToolkitFunction<WidgetWindowFunction>("gtk_widget_get_window");
    static const auto frameExtents =
        LookupToolkitFunction<FrameExtentsFunction>("gdk_window_get_frame_extents");
    void* gdkWindow = widgetWindow != nullptr && window->GetHandle() != nullptr
                          ? widgetWindow(window->GetHandle())
                          : nullptr;
    if (gdkWindow == nullptr || frameExtents == nullptr || !window->IsShown())
        return window->GetScreenRect();
    ToolkitRectangle extents{};
    frameExtents(gdkWindow, &extents);
    return wxRect(extents.x, extents.y, extents.width, extents.height);
}

void RealizeAtItsSize(wxWindow* window) {
    static const auto realize = LookupToolkitFunction<WidgetFunction>("gtk_widget_realize");
    static const auto isRealized =
        LookupToolkitFunction<WidgetTestFunction>("gtk_widget_get_realized");
    if (realize == nullptr || isRealized == nullptr || window == nullptr ||
        window->GetHandle() == nullptr || isRealized(window->GetHandle()))
        return;
    // What the toolkit does itself before it makes a window on showing it: the window is laid
    // out, and the controls measured before their looks were known are measured again.
    window->SendSizeEvent();
    window->GTKSizeRevalidate();
    realize(window->GetHandle());
}

OnScreenCall::OnScreenCall(const wxWindow* window, std::function<void()> call)
    : window_(window), call_(std::move(call)), turnsLeft_(kMostTurns) {
    if (IsOnScreen(window_))
        CallNow();
    else
        Start(kTurnMs);
}

void OnScreenCall::Notify() {
    if (IsOnScreen(window_) || --turnsLeft_ <= 0)
        CallNow();
}

void OnScreenCall::CallNow() {
    Stop();
    // The call may run a modal loop, in which this timer must not call again.
    const std::function<void()> call = std::move(call_);
    call_ = nullptr;
    if (call)
        call();
}
