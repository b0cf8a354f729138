/*
 * Helpers for tests that drive the real display through wxWidgets on GTK. TypeInto sends a
 * simulated key only after the target's top-level window has the keyboard, and it uses
 * AwaitOnDisplay to turn the event loop until a raise takes effect. HoldsFocus asks GTK for the
 * focus widget when wx names no window. DrawnImage renders a widget into an off-screen cairo image
 * and copies it into a wxImage. OpenMenuWatch records the open menu only while it exists: its
 * constructor adds it to wx's global filter list and its destructor removes it.
 */
#include "KeyboardTestSupport.h"

#include <cairo.h>
#include <gtk/gtk.h>
#include <memory>
#include <wx/menu.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

bool TopLevelIsActive(wxWindow* window) {
    // The dynamic_cast gives null when the top-level parent is missing or is not a
    // wxTopLevelWindow, and the window then counts as inactive.
    auto* topLevel = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    return topLevel != nullptr && topLevel->IsActive();
}

void TypeInto(wxWindow* window, int key, int modifiers) {
    if (!TopLevelIsActive(window)) {
        // Raise takes effect only once the event loop turns, so the wait follows. The wait's
        // result is not checked, and the key is simulated either way.
        wxGetTopLevelParent(window)->Raise();
        AwaitOnDisplay([window] { return TopLevelIsActive(window); });
    }
    // The simulator sends the key to whatever window holds the keyboard, not to the given window,
    // which is why activation comes first.
    wxUIActionSimulator().Char(key, modifiers);
}

bool HoldsFocus(const wxWindow* window) {
    if (window == nullptr)
        return false;
    if (wxWindow::FindFocus() == window)
        return true;
    // The toolkit names no window while a choice's own button has the focus.
    const wxWindow* topLevel = wxGetTopLevelParent(const_cast<wxWindow*>(window));
    if (topLevel == nullptr)
        return false;
    // GTK's own record of its window's focus widget can be an inner widget that has no wxWindow.
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(topLevel->GetHandle()));
    GtkWidget* own = window->GetHandle();
    // A focus widget nested inside the window's widget also counts, as with the inner button of a
    // choice.
    return focus != nullptr && own != nullptr &&
           (focus == own || gtk_widget_is_ancestor(focus, own));
}

wxImage DrawnImage(wxWindow* window) {
    auto* widget = static_cast<GtkWidget*>(window->GetHandle());
    // An unrealized widget cannot draw, so an empty image is returned, and colour counts on it
    // come out as zero.
    if (widget == nullptr || !gtk_widget_get_realized(widget))
        return wxImage();
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    if (width <= 0 || height <= 0)
        return wxImage();
    // The deleters release the surface and the context on every path out of the function.
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), cairo_surface_destroy);
    {
        // The context is destroyed in its own scope, so all drawing ends before the surface is
        // flushed and read.
        std::unique_ptr<cairo_t, void (*)(cairo_t*)> context(cairo_create(surface.get()),
                                                             cairo_destroy);
        gtk_widget_draw(widget, context.get());
    }
    cairo_surface_flush(surface.get());
    // Each pixel is 32 bits in the machine's order: blue, green, red and an unused byte.
    wxImage image(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    // Rows may be padded beyond width*4 bytes, so each row starts at y*stride. That product is
    // computed as ptrdiff_t rather than int.
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, (row[x] >> 16) & 0xFF, (row[x] >> 8) & 0xFF, row[x] & 0xFF);
    }
    return image;
}

int MnemonicLetter(const wxString& label) {
    // Only the first '&' counts. "&File" gives 'F', while "Edit" and a label that ends in '&' both
    // give 0.
    const size_t marker = label.find('&');
    return marker == wxString::npos || marker + 1 >= label.length()
               ? 0
               : static_cast<int>(wxToupper(label[marker + 1]));
}

OpenMenuWatch::OpenMenuWatch() {
    wxEvtHandler::AddFilter(this);
}

OpenMenuWatch::~OpenMenuWatch() {
    wxEvtHandler::RemoveFilter(this);
}

int OpenMenuWatch::FilterEvent(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MENU_OPEN)
        open = static_cast<wxMenuEvent&>(event).GetMenu();
    else if (type == wxEVT_MENU_CLOSE)
        open = nullptr;
    // Event_Skip lets the event go on to its usual handlers, so the watch only observes.
    return Event_Skip;
}
