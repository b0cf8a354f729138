/*
 * Scales the one embedded window-icon image to each side in kIconSides, high quality, and gathers
 * the copies in one bundle.
 */
#include "app/WindowIcon.h"

#include "framework/EmbeddedImages.h"

#include <wx/icon.h>

namespace {

constexpr int kIconSides[] = {16, 24, 32, 48, 64};

} // namespace

wxIconBundle CreateWindowIcons() {
    const wxImage image = LoadEmbeddedImage(kWindowIconPng);
    wxIconBundle icons;
    // An image that does not load gives an empty bundle, so the window gets no icon.
    if (!image.IsOk())
        return icons;
    for (const int side : kIconSides) {
        // Window managers blend the alpha themselves, so it stays.
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image.Scale(side, side, wxIMAGE_QUALITY_HIGH)));
        icons.AddIcon(icon);
    }
    return icons;
}
