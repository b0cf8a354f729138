#pragma once

// The "Image Formats" page of the preferences: the save options of JPEG, PNG and TIFF, one
// page each in a choicebook.

#include "framework/twPrefsPanel.h"

#include <vector>

class wxChoicebook;

class amFormatPrefsPanel : public twPrefsPanel {
public:
    explicit amFormatPrefsPanel(wxWindow* parent);

    // Stores every format's options, in the order of the pages.
    void Apply() override;
    // The next page opens on its last format, as after the program's start.
    static void ForgetShownPage();

protected:
    void CreateControls() override;

private:
    std::vector<twPrefsPanel*> pages_; // windows of the choicebook
    wxChoicebook* choicebook_ = nullptr;
};
