#include "support/Screenshot.h"

#include <cairo.h>
#include <gtk/gtk.h>
#include <initializer_list>
#include <memory>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/window.h>

namespace {

struct SurfaceDestroyer {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroyer {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Where a realised top-level widget stands on the screen; empty when it is not there.
GdkRectangle ScreenArea(GtkWidget* widget) {
    GdkRectangle area{};
    if (widget == nullptr || !gtk_widget_get_realized(widget))
        return area;
    gdk_window_get_origin(gtk_widget_get_window(widget), &area.x, &area.y);
    area.width = gtk_widget_get_allocated_width(widget);
    area.height = gtk_widget_get_allocated_height(widget);
    return area;
}

// Draws the widgets, the later over the earlier, where they stand on the screen, into one
// picture kept under the name.
void SaveWidgetsPicture(std::initializer_list<GtkWidget*> widgets, const wxString& name) {
    GdkRectangle whole{};
    for (GtkWidget* widget : widgets) {
        const GdkRectangle area = ScreenArea(widget);
        if (area.width <= 0 || area.height <= 0)
            return;
        if (whole.width == 0)
            whole = area;
        else
            gdk_rectangle_union(&whole, &area, &whole);
    }
    if (whole.width <= 0 || whole.height <= 0)
        return;
    std::unique_ptr<cairo_surface_t, SurfaceDestroyer> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, whole.width, whole.height));
    {
        std::unique_ptr<cairo_t, ContextDestroyer> context(cairo_create(surface.get()));
        for (GtkWidget* widget : widgets) {
            const GdkRectangle area = ScreenArea(widget);
            cairo_save(context.get());
            cairo_translate(context.get(), area.x - whole.x, area.y - whole.y);
            gtk_widget_draw(widget, context.get());
            cairo_restore(context.get());
        }
    }
    cairo_surface_flush(surface.get());
    const wxString folder = wxString(AMP_BINARY_DIR) + "/screenshots";
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    cairo_surface_write_to_png(surface.get(), (folder + "/" + name + ".png").utf8_str());
}

} // namespace

void SaveWindowScreenshot(wxWindow* window, const wxString& name) {
    window->Layout();
    window->Refresh();
    window->Update();
    // A window just shown gets its place and the sizes of its parts from the toolkit in passes
    // of its own.
    for (int turn = 0; turn < 20; ++turn) {
        wxYield();
        wxMilliSleep(10);
    }
    // The window draws itself into a picture of its own, as it would on the screen: a picture
    // read from the display would also show the windows of tests running beside this one.
    SaveWidgetsPicture({static_cast<GtkWidget*>(window->GetHandle())}, name);
}

void SaveWindowScreenshotWithBox(wxWindow* window, void* box, const wxString& name) {
    SaveWidgetsPicture({static_cast<GtkWidget*>(window->GetHandle()), static_cast<GtkWidget*>(box)},
                       name);
}
