#pragma once

// The progress gauge that a preview render moves: the main window's status bar shows it,
// tests supply their own. Called on the GUI thread only.

class PreviewGauge {
public:
    virtual ~PreviewGauge() = default;

    // Shows the gauge at 0.
    virtual void ShowGauge() = 0;
    // Hides the gauge and sets it back to 0.
    virtual void HideGauge() = 0;
    // fraction in [0, 1] of the gauge's range.
    virtual void SetProgress(double fraction) = 0;
};
