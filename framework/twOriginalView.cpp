/*
 * Keeps its own copy of the last image information and file size and passes them to its panel;
 * OnUpdate passes the copy again, so the panel can recompute its lines after a unit change without
 * the document.
 */
#include "framework/twOriginalView.h"

#include "framework/twOriginalPanel.h"
#include "imagelib/codecs/BasicImageInfo.h"

twOriginalView::twOriginalView(wxWindow* parent) : panel_(new twOriginalPanel(parent, *this)) {}

twOriginalView::~twOriginalView() = default;

void twOriginalView::SetImageInfo(const BasicImageInfo* info, uint64_t fileSize) {
    // Copied, so the caller's object need not outlive the call; null stores nothing.
    info_ = info != nullptr ? std::make_unique<BasicImageInfo>(*info) : nullptr;
    fileSize_ = fileSize;
    panel_->SetImageInfo(info, fileSize);
}

void twOriginalView::SetPrintUnit(SizeUnit unit) {
    panel_->SetPrintUnit(unit);
}

void twOriginalView::SetDensityUnit(SizeUnit unit) {
    panel_->SetDensityUnit(unit);
}

// The panel shows everything, so there is nothing to draw.
void twOriginalView::OnDraw(wxDC*) {}

void twOriginalView::OnUpdate(wxView*, wxObject*) {
    panel_->SetImageInfo(info_.get(), fileSize_);
}
