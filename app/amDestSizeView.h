#pragma once

// The view that owns the "New size" panel and shows the selected documents' destination size.

#include "framework/Units.h"

#include <wx/docview.h>

class amDestSizePanel;

class amDestSizeView : public wxView {
public:
    explicit amDestSizeView(wxWindow* parent);

    amDestSizePanel* GetPanel() const { return panel_; }
    // A size hint carrying one of the panel's controls leaves that control as the user left
    // it; any other update (another selection, a reloaded image) shows everything again.
    void OnUpdate(wxView* sender, wxObject* hint) override;
    void OnDraw(wxDC*) override {}

    // The stored default units, restored by the main window.
    void SetPixelUnit(SizeUnit unit);
    void SetPrintUnit(SizeUnit unit);
    void SetDensityUnit(SizeUnit unit);

private:
    amDestSizePanel* panel_;
};
