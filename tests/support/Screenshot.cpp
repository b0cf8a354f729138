#include "support/Screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <memory>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// One 8-bit channel of a true-colour pixel.
unsigned char Channel(unsigned long pixel, unsigned long mask) {
    return mask == 0 ? 0 : static_cast<unsigned char>((pixel & mask) >> __builtin_ctzl(mask));
}

// The pixels shown on the X display in the rectangle, read over a connection of its own: the
// toolkit's screen device context keeps answering with the first picture it read.
wxImage ReadScreen(const wxRect& rect) {
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        return wxImage();
    const Window root = DefaultRootWindow(display.get());
    XWindowAttributes screen;
    XGetWindowAttributes(display.get(), root, &screen);
    const wxRect visible = rect.Intersect(wxRect(0, 0, screen.width, screen.height));
    if (visible.IsEmpty())
        return wxImage();
    std::unique_ptr<XImage, ImageDestroyer> pixels(
        XGetImage(display.get(), root, visible.x, visible.y, static_cast<unsigned>(visible.width),
                  static_cast<unsigned>(visible.height), AllPlanes, ZPixmap));
    if (!pixels)
        return wxImage();
    wxImage image(visible.width, visible.height);
    for (int y = 0; y < visible.height; ++y) {
        for (int x = 0; x < visible.width; ++x) {
            const unsigned long pixel = XGetPixel(pixels.get(), x, y);
            image.SetRGB(x, y, Channel(pixel, pixels->red_mask), Channel(pixel, pixels->green_mask),
                         Channel(pixel, pixels->blue_mask));
        }
    }
    return image;
}

} // namespace

void SaveWindowScreenshot(wxWindow* window, const wxString& name) {
    window->Layout();
    window->Refresh();
    window->Update();
    // The display paints in its own time: give it a moment before reading the screen.
    for (int i = 0; i < 20; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    const wxImage image = ReadScreen(window->GetScreenRect());
    if (!image.IsOk())
        return;
    const wxString folder = wxString(AMP_BINARY_DIR) + "/screenshots";
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    image.SaveFile(folder + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}
