/*
 * Builds the JPEG page as one quality slider started from the current JpegQuality, and on Apply
 * writes a changed value both to the stored setting and to JpegQuality.
 */
#include "framework/twJpegPrefsPanel.h"

#include "framework/Config.h"
#include "framework/SaveOptions.h"
#include "framework/twSlider.h"
#include "imagelib/codecs/SaveFormatSettings.h"

#include <wx/sizer.h>

twJpegPrefsPanel::twJpegPrefsPanel(wxWindow* parent) : twPrefsPanel(parent) {
    InitLayout();
}

void twJpegPrefsPanel::CreateControls() {
    slider_ = CreateQualitySlider(this, JpegQuality, true);
    GetPageSizer()->Add(slider_, 0, wxEXPAND);
}

void twJpegPrefsPanel::Apply() {
    const int quality = slider_->GetValue();
    // An untouched slider writes nothing, so the stored setting keeps its value.
    if (quality != JpegQuality) {
        CommonWriteInt(kJpegQualityKey, quality);
        JpegQuality = quality;
    }
}
