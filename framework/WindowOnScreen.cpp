#include "framework/WindowOnScreen.h"

#include "framework/ToolkitFunctions.h"

#include <wx/window.h>

namespace {

using WidgetWindowFunction = void* (*)(void* widget);
using WindowStateFunction = unsigned (*)(void* gdkWindow);
using SizeFunction = int (*)(void* widgetOrWindow);
// GDK's state of a window that is not on the screen.
constexpr unsigned kWithdrawnState = 1;

constexpr int kTurnMs = 10;
// A window manager places a new window in a few milliseconds; one that takes longer than this
// is not waited for.
constexpr int kMostTurns = 300;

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
    // Mapped by the display, given its size there, and laid out by the toolkit at that size:
    // the toolkit centres a box on the window's laid-out size, which until then is a pixel or
    // two. A window manager never makes a window smaller than its least size.
    const wxSize least = window->GetMinSize();
    return gdkWindow != nullptr && (windowState(gdkWindow) & kWithdrawnState) == 0 &&
           allocatedWidth(widget) == windowWidth(gdkWindow) &&
           allocatedHeight(widget) == windowHeight(gdkWindow) &&
           allocatedWidth(widget) >= least.GetWidth() &&
           allocatedHeight(widget) >= least.GetHeight();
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
