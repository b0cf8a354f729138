/*
 * Saves a picture of a window as it appears on the screen. It lays out and repaints the window,
 * then yields to the event loop for about 200 ms. It copies the window's screen rectangle into a
 * bitmap and writes it as a PNG into a screenshots folder below the build folder.
 */
#include "Screenshot.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

void SaveWindowScreenshot(wxWindow* window, const wxString& name) {
    window->Layout();
    window->Refresh();
    window->Update();
    // The display paints in its own time: give it a moment before reading the screen.
    for (int i = 0; i < 20; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    const wxRect rect = window->GetScreenRect();
    wxBitmap bitmap(rect.GetSize());
    wxMemoryDC memory(bitmap);
    wxScreenDC screen;
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    // Deselecting the bitmap from the memory DC comes before converting it, because the toolkit
    // cannot convert a bitmap still selected into a DC.
    memory.SelectObject(wxNullBitmap);
    const wxString folder = wxString(AMP_BINARY_DIR) + "/screenshots";
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    bitmap.ConvertToImage().SaveFile(folder + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}
