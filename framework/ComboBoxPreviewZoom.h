#pragma once

// The zoom choice of the preview: 50 % to 400 %. Zooming only magnifies the preview, which
// users are told once per run.

#include "framework/wxImageNavigator.h"

#include <wx/choice.h>

class wxImageNavigator::ComboBoxPreviewZoom : public wxChoice {
public:
    static constexpr int kFactorCount = 5;
    static constexpr double kFactors[kFactorCount] = {0.5, 1, 2, 3, 4};
    static constexpr int kInitialEntry = 1;

    ComboBoxPreviewZoom(wxWindow* parent, wxImageNavigator& navigator);

    // "50%" for 0.5.
    static wxString FormatFactor(double factor);

private:
    void OnSelect(wxCommandEvent& event);

    wxImageNavigator& navigator_;
};
