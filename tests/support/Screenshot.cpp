#include "support/Screenshot.h"

#include <cairo.h>
#include <gtk/gtk.h>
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
    auto* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (widget == nullptr || !gtk_widget_get_realized(widget))
        return;
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    if (width <= 0 || height <= 0)
        return;
    std::unique_ptr<cairo_surface_t, SurfaceDestroyer> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    {
        std::unique_ptr<cairo_t, ContextDestroyer> context(cairo_create(surface.get()));
        gtk_widget_draw(widget, context.get());
    }
    cairo_surface_flush(surface.get());
    const wxString folder = wxString(AMP_BINARY_DIR) + "/screenshots";
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    cairo_surface_write_to_png(surface.get(), (folder + "/" + name + ".png").utf8_str());
}
