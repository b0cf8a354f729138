/*
 * Builds the TIFF save-option page from the stored settings and writes the user's choices back in
 * Apply. Four radio buttons in one group pick the compression, the quality slider under them
 * counts only while JPEG is checked, and a radio box picks the byte order. The compression
 * constants serve as indices into both the buttons and the labels, in the order of the labels.
 */
#include "framework/twTiffPrefsPanel.h"

#include "framework/Config.h"
#include "framework/DialogLayout.h"
#include "framework/RadioBoxKeys.h"
#include "framework/SaveOptions.h"
#include "framework/Translations.h"
#include "framework/twSlider.h"
#include "imagelib/codecs/BasicImageInfo.h"
#include "imagelib/codecs/SaveFormatSettings.h"

#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {
// Stored lower-cased as they are.
constexpr const char* kCompressionLabels[twTiffPrefsPanel::kCompressionCount] = {"None", "LZW",
                                                                                 "ZIP", "JPEG"};
constexpr int kButtonBorder = 5;
constexpr int kLittleEndianChoice = 0;
constexpr int kBigEndianChoice = 1;

// The names of the methods read alike in every language; "None" is a word.
wxString CompressionLabel(int index) {
    return index == kTiffCompressionNone ? translate("None") : wxString(kCompressionLabels[index]);
}
} // namespace

twTiffPrefsPanel::twTiffPrefsPanel(wxWindow* parent, const BasicImageInfo* image)
    : twPrefsPanel(parent), image_(image) {
    InitLayout();
}

void twTiffPrefsPanel::CreateControls() {
    auto* compression = new wxStaticBoxSizer(wxVERTICAL, this, translate("Compression"));
    wxStaticBox* box = compression->GetStaticBox();
    auto* content = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < kCompressionCount; ++i) {
        // One group: checking a button unchecks the others (the toolkit cannot
        // uncheck a button that stands alone).
        compressionButtons_[i] =
            new wxRadioButton(box, wxID_ANY, CompressionLabel(i), wxDefaultPosition, wxDefaultSize,
                              i == 0 ? wxRB_GROUP : 0);
        content->Add(compressionButtons_[i], 0, wxALL, kButtonBorder);
        compressionButtons_[i]->Bind(wxEVT_RADIOBUTTON,
                                     [this, i](wxCommandEvent&) { SelectCompression(i); });
    }
    // The slider starts at the stored JPEG quality and has no box of its own, since it sits inside
    // the compression box.
    qualitySlider_ = CreateQualitySlider(box, TiffJpegQuality, false);
    content->Add(qualitySlider_, 0, wxEXPAND);
    AddGroupContent(compression, content, 1);
    GetPageSizer()->Add(compression, 0, wxEXPAND);

    // Names of machines, shown as they are in every language.
    const wxString byteOrders[] = {"IBM PC (Intel)", "Macintosh (PowerPC)"};
    byteOrder_ =
        new wxRadioBox(this, wxID_ANY, translate("Byte Order"), wxDefaultPosition, wxDefaultSize,
                       WXSIZEOF(byteOrders), byteOrders, 0, wxRA_SPECIFY_ROWS);
    ChooseWithArrowKeys(*byteOrder_);
    // A stored big-endian order checks the second entry; any other stored value checks the first.
    byteOrder_->SetSelection(TiffByteOrder.load() == kTiffByteOrderBig ? kBigEndianChoice
                                                                       : kLittleEndianChoice);
    GetPageSizer()->Add(byteOrder_, 0, wxEXPAND);

    // With no image, JPEG is offered; with an image, only if IsTiffJpegCompressible accepts its
    // pixel format.
    const bool jpegAllowed = image_ == nullptr || IsTiffJpegCompressible(image_->GetPixelFormat());
    compressionButtons_[kTiffCompressionJpeg]->Enable(jpegAllowed);
    int selected = TiffCompression;
    // A stored value outside the four choices, such as 7 or -1, falls back to no compression.
    if (selected < kTiffCompressionNone || selected >= kCompressionCount) {
        selected = kTiffCompressionNone;
    }
    if (selected == kTiffCompressionJpeg && !jpegAllowed) {
        // A stored JPEG choice that this image cannot use becomes ZIP, so the disabled JPEG button
        // is not left checked.
        selected = kTiffCompressionZip;
    }
    SelectCompression(selected);
}

void twTiffPrefsPanel::SelectCompression(int index) {
    compressionButtons_[index]->SetValue(true);
    qualitySlider_->Enable(index == kTiffCompressionJpeg);
}

int twTiffPrefsPanel::GetCompression() const {
    for (int i = 0; i < kCompressionCount; ++i) {
        if (compressionButtons_[i]->GetValue()) {
            return i;
        }
    }
    // With no button checked, the result is no compression.
    return kTiffCompressionNone;
}

void twTiffPrefsPanel::Apply() {
    const int compression = GetCompression();
    TiffCompression = compression;
    // The compression is written on every Apply, lower-cased, so JPEG is stored as "jpeg".
    CommonWriteString(kTiffCompressionKey, wxString(kCompressionLabels[compression]).Lower());
    // The quality is written only for JPEG and only when the slider differs from the stored value;
    // for the other choices, a moved slider is discarded.
    if (compression == kTiffCompressionJpeg && qualitySlider_->GetValue() != TiffJpegQuality) {
        CommonWriteInt(kTiffJpegQualityKey, qualitySlider_->GetValue());
        TiffJpegQuality = qualitySlider_->GetValue();
    }
    const bool bigEndian = byteOrder_->GetSelection() == kBigEndianChoice;
    const char byteOrder = bigEndian ? kTiffByteOrderBig : kTiffByteOrderLittle;
    // The byte order is written, as "BE" or "LE", only when it has changed.
    if (byteOrder != TiffByteOrder.load()) {
        CommonWriteString(kTiffByteOrderKey, bigEndian ? "BE" : "LE");
        TiffByteOrder = byteOrder;
    }
}
