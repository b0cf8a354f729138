#pragma once

// The document view of the original-image panel. A product feeds it the opened image's
// information from its documents; without that it shows again what it was last given.

#include "framework/Units.h"

#include <cstdint>
#include <memory>
#include <wx/docview.h>

class BasicImageInfo;
class twOriginalPanel;
class wxWindow;

class twOriginalView : public wxView {
public:
    explicit twOriginalView(wxWindow* parent);
    ~twOriginalView() override;

    twOriginalPanel* GetPanel() const { return panel_; }
    void SetImageInfo(const BasicImageInfo* info, uint64_t fileSize);
    void SetPrintUnit(SizeUnit unit);
    void SetDensityUnit(SizeUnit unit);

    void OnDraw(wxDC* dc) override;
    // Shows the last information again, in the units now chosen.
    void OnUpdate(wxView* sender, wxObject* hint) override;

private:
    twOriginalPanel* panel_ = nullptr;
    std::unique_ptr<BasicImageInfo> info_;
    uint64_t fileSize_ = 0;
};
