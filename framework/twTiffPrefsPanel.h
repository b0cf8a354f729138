#pragma once

// The TIFF page: compression, the JPEG quality of JPEG compression and the
// byte order the TIFF writer uses.

#include "framework/twPrefsPanel.h"

#include <array>

class BasicImageInfo;
class twSlider;
class wxRadioBox;
class wxRadioButton;

class twTiffPrefsPanel : public twPrefsPanel {
public:
    // The compression choices, in the order shown: none, LZW, ZIP, JPEG.
    static constexpr int kCompressionCount = 4;

    // `image`, the image to be saved, may be null.
    twTiffPrefsPanel(wxWindow* parent, const BasicImageInfo* image);
    void Apply() override;

    // The checked compression choice.
    int GetCompression() const;
    wxRadioButton* GetCompressionButton(int index) const { return compressionButtons_[index]; }
    twSlider* GetQualitySlider() const { return qualitySlider_; }
    wxRadioBox* GetByteOrderBox() const { return byteOrder_; }

protected:
    void CreateControls() override;

private:
    // Checks one choice, which unchecks the others; the quality counts only for JPEG.
    void SelectCompression(int index);

    const BasicImageInfo* image_;
    std::array<wxRadioButton*, kCompressionCount> compressionButtons_{};
    twSlider* qualitySlider_ = nullptr;
    wxRadioBox* byteOrder_ = nullptr;
};
