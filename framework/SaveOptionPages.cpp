/*
 * Builds each writer's options page on the heap and returns it as the base panel type; only the
 * TIFF page takes the image, which may be null.
 */
#include "framework/SaveOptionPages.h"

#include "framework/twJpegPrefsPanel.h"
#include "framework/twPngPrefsPanel.h"
#include "framework/twTiffPrefsPanel.h"

twPrefsPanel* CreateJpegPrefsPanel(wxWindow* parent) {
    return new twJpegPrefsPanel(parent);
}

twPrefsPanel* CreatePngPrefsPanel(wxWindow* parent) {
    return new twPngPrefsPanel(parent);
}

twPrefsPanel* CreateTiffPrefsPanel(wxWindow* parent, const BasicImageInfo* image) {
    return new twTiffPrefsPanel(parent, image);
}
