#pragma once

// The option pages of the JPEG, PNG and TIFF writers. Each shows the
// process-wide save settings (imagelib/codecs/SaveFormatSettings.h) and, on
// Apply, stores what changed in them and in the configuration. The
// save-options dialog shows one of them; the preferences dialog all three.

class BasicImageInfo;
class twPrefsPanel;
class wxWindow;

twPrefsPanel* CreateJpegPrefsPanel(wxWindow* parent);
twPrefsPanel* CreatePngPrefsPanel(wxWindow* parent);
// With the image to be saved, JPEG compression is offered only for a pixel
// format without alpha; `image` may be null.
twPrefsPanel* CreateTiffPrefsPanel(wxWindow* parent, const BasicImageInfo* image);
