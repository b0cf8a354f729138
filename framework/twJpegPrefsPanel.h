#pragma once

// The JPEG page: the quality the JPEG writer uses.

#include "framework/twPrefsPanel.h"

class twSlider;

class twJpegPrefsPanel : public twPrefsPanel {
public:
    explicit twJpegPrefsPanel(wxWindow* parent);
    void Apply() override;

protected:
    void CreateControls() override;

private:
    twSlider* slider_ = nullptr;
};
