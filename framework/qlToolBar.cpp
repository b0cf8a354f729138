/*
 * Builds a toolbar whose style follows the icon size and widens its margins for labelled tools.
 * Every tool added or inserted through it gets a disabled bitmap made from its normal one: the
 * bitmap is turned into an image, each unmasked pixel is pulled three quarters of the way towards
 * the system's button face colour, and the image is turned back into a bitmap.
 */
#include "framework/qlToolBar.h"

#include <wx/settings.h>

namespace {

constexpr const char* kToolBarName = "toolbar";
constexpr int kSmallestLabelledIconSize = 17;
constexpr double kLabelMarginPerIconWidth = 0.33;
constexpr int kLabelMarginVertical = 4;

// With the threshold of 17, a 16-pixel icon gives a flat horizontal bar of icons only, and a
// 17-pixel one adds wxTB_TEXT for labels.
long ToolBarStyle(int iconSize) {
    long style = wxTB_HORIZONTAL | wxTB_FLAT;
    if (iconSize >= kSmallestLabelledIconSize)
        style |= wxTB_TEXT;
    return style;
}

// A quarter of the distance from the face colour, the division truncating toward zero.
unsigned char Faded(unsigned char channel, unsigned char face) {
    // Works in int so a channel below the face gives a negative distance; for channel 3 over face
    // 10 the distance is -7, -7 / 4 is -1, and the result is 9.
    const int distance = static_cast<int>(channel) - static_cast<int>(face);
    return static_cast<unsigned char>(static_cast<int>(face) + distance / 4);
}

} // namespace

qlToolBar::qlToolBar(wxWindow* parent, int iconSize)
    : wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, ToolBarStyle(iconSize),
                kToolBarName) {}

void qlToolBar::SetToolBitmapSize(const wxSize& size) {
    // The desktop themes every toolbar, so labelled tools always need the room.
    if (HasFlag(wxTB_TEXT))
        SetMargins(static_cast<int>(size.GetWidth() * kLabelMarginPerIconWidth),
                   kLabelMarginVertical);
    // The margins are set before the base call; for a 32-pixel-wide icon the side margin is 32 *
    // 0.33 = 10.56, cut to 10.
    wxToolBar::SetToolBitmapSize(size);
}

wxToolBarToolBase* qlToolBar::AddTool(int id, const wxString& label, const wxBitmap& bitmap,
                                      const wxString& shortHelp, wxItemKind kind) {
    // Callers pass only one bitmap; the disabled one is derived here, and the long help is left
    // empty.
    return wxToolBar::AddTool(id, label, bitmap, MakeDisabledBitmap(bitmap), kind, shortHelp,
                              wxString());
}

wxToolBarToolBase* qlToolBar::InsertTool(size_t position, int id, const wxString& label,
                                         const wxBitmap& bitmap, const wxString& shortHelp,
                                         wxItemKind kind) {
    return wxToolBar::InsertTool(position, id, label, bitmap, MakeDisabledBitmap(bitmap), kind,
                                 shortHelp, wxString());
}

wxImage MakeDisabledImage(const wxImage& image, const wxColour& face) {
    wxImage faded = image.Copy();
    const bool hasMask = faded.HasMask();
    const unsigned char maskRed = hasMask ? faded.GetMaskRed() : 0;
    const unsigned char maskGreen = hasMask ? faded.GetMaskGreen() : 0;
    const unsigned char maskBlue = hasMask ? faded.GetMaskBlue() : 0;
    unsigned char* pixel = faded.GetData();
    const long pixelCount = static_cast<long>(faded.GetWidth()) * faded.GetHeight();
    // Walks the RGB buffer three bytes per pixel; wxImage keeps any alpha apart from this buffer,
    // so alpha stays as copied.
    for (long index = 0; index < pixelCount; ++index, pixel += 3) {
        // Mask-coloured pixels are skipped so the transparent parts stay transparent.
        if (hasMask && pixel[0] == maskRed && pixel[1] == maskGreen && pixel[2] == maskBlue)
            continue;
        pixel[0] = Faded(pixel[0], face.Red());
        pixel[1] = Faded(pixel[1], face.Green());
        pixel[2] = Faded(pixel[2], face.Blue());
    }
    return faded;
}

wxBitmap MakeDisabledBitmap(const wxBitmap& bitmap) {
    // An invalid bitmap is handed back unchanged rather than converted.
    if (!bitmap.IsOk())
        return bitmap;
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    return wxBitmap(MakeDisabledImage(bitmap.ConvertToImage(), face));
}
