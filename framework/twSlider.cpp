/*
 * Creates the two kinds of labelled slider that the save-option pages use. Each is a twSliderImpl
 * with translated captions and a fixed range, on a borderless panel that takes part in Tab
 * traversal.
 */
#include "framework/twSlider.h"

#include "framework/Translations.h"
#include "framework/twSliderImpl.h"

namespace {
constexpr int kMinQuality = 0;
constexpr int kMaxQuality = 100;
// Compression stops at 9, so its range has ten values and gets a tick at every value.
constexpr int kMinCompression = 0;
constexpr int kMaxCompression = 9;
} // namespace

twSlider::twSlider(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
              "panel") {}

twSlider* CreateQualitySlider(wxWindow* parent, int value, bool groupBox) {
    return new twSliderImpl(parent, translate("Quality:"), translate("Worse"), translate("Better"),
                            value, kMinQuality, kMaxQuality, groupBox);
}

twSlider* CreateCompressionSlider(wxWindow* parent, int value) {
    return new twSliderImpl(parent, translate("Compression (without data loss) :"),
                            translate("None"), translate("Best"), value, kMinCompression,
                            kMaxCompression, true);
}
