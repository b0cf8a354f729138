#pragma once

// The original-image panel as the program feeds it: the selected image's source as the file
// stores it, or nothing while no single image is selected.

#include "framework/twOriginalView.h"

class amOriginalView : public twOriginalView {
public:
    explicit amOriginalView(wxWindow* parent);

    // Size hints that leave the source as it was change nothing here.
    void OnUpdate(wxView* sender, wxObject* hint) override;
};
