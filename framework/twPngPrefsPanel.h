#pragma once

// The PNG page: the compression level the PNG writer uses.

#include "framework/twPrefsPanel.h"

class twSlider;

class twPngPrefsPanel : public twPrefsPanel {
public:
    explicit twPngPrefsPanel(wxWindow* parent);
    void Apply() override;

protected:
    void CreateControls() override;

private:
    twSlider* slider_ = nullptr;
};
