/*
 * Builds the PNG page as one compression slider started from PngCompressionLevel, and on Apply
 * writes a changed level both to the stored setting and to PngCompressionLevel.
 */
#include "framework/twPngPrefsPanel.h"

#include "framework/Config.h"
#include "framework/SaveOptions.h"
#include "framework/twSlider.h"
#include "imagelib/codecs/SaveFormatSettings.h"

#include <wx/sizer.h>

twPngPrefsPanel::twPngPrefsPanel(wxWindow* parent) : twPrefsPanel(parent) {
    InitLayout();
}

void twPngPrefsPanel::CreateControls() {
    slider_ = CreateCompressionSlider(this, PngCompressionLevel);
    GetPageSizer()->Add(slider_, 0, wxEXPAND);
}

void twPngPrefsPanel::Apply() {
    const int level = slider_->GetValue();
    // An untouched slider writes nothing, so the stored setting keeps its value.
    if (level != PngCompressionLevel) {
        CommonWriteInt(kPngCompressionKey, level);
        PngCompressionLevel = level;
    }
}
