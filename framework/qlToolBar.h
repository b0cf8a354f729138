#pragma once

// The framework's toolbar: its style follows the icon size, and every tool added through it
// gets a greyed copy of its bitmap for the disabled state.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/image.h>
#include <wx/toolbar.h>

class qlToolBar : public wxToolBar {
public:
    // Tools of 17 pixels or more show their labels below the icon.
    qlToolBar(wxWindow* parent, int iconSize);

    // Labelled tools get margins of a third of the icon width beside and 4 pixels above.
    void SetToolBitmapSize(const wxSize& size) override;

    wxToolBarToolBase* AddTool(int id, const wxString& label, const wxBitmap& bitmap,
                               const wxString& shortHelp, wxItemKind kind = wxITEM_NORMAL);
    wxToolBarToolBase* InsertTool(size_t position, int id, const wxString& label,
                                  const wxBitmap& bitmap, const wxString& shortHelp,
                                  wxItemKind kind = wxITEM_NORMAL);
};

// The bitmap faded three quarters of the way towards the buttons' face colour.
wxBitmap MakeDisabledBitmap(const wxBitmap& bitmap);
// The same for an image over a given face colour; pixels of the mask colour stay.
wxImage MakeDisabledImage(const wxImage& image, const wxColour& face);
