#pragma once

// The upper pane of the main window: a side panel that scrolls vertically, holding the
// original image's panel beside the navigation window, the new-size panel and the method
// panel; to its right the preview fills the rest. Making the panel makes these views.

#include <memory>
#include <wx/panel.h>

class PreviewGauge;
class amDestSizeView;
class amImageNavigator;
class amMethodView;
class amOriginalView;
class wxScrolledWindow;

// The views the main panel makes; the main window owns them.
struct MainPanelViews {
    std::unique_ptr<amImageNavigator> navigator;
    std::unique_ptr<amOriginalView> originalView;
    std::unique_ptr<amDestSizeView> destSizeView;
    std::unique_ptr<amMethodView> methodView;
};

class MainPanel : public wxPanel {
public:
    // The gauge shows the preview's progress and outlives the panel.
    MainPanel(wxWindow* parent, PreviewGauge& gauge, MainPanelViews& views);

    wxScrolledWindow* GetSidePanel() const { return sidePanel_; }

private:
    wxScrolledWindow* sidePanel_;
};
