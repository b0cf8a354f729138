/*
 * Owns the New size panel and turns document updates into panel refreshes: a size hint whose data
 * is one of the panel's controls keeps that control as edited, any other update refreshes
 * everything, and the unit setters forward to the panel.
 */
#include "app/amDestSizeView.h"

#include "app/amDestSizePanel.h"
#include "document/amUpdateViewHint.h"

amDestSizeView::amDestSizeView(wxWindow* parent) : panel_(new amDestSizePanel(parent, this)) {}

void amDestSizeView::OnUpdate(wxView*, wxObject* hint) {
    const auto* viewHint = dynamic_cast<const amUpdateViewHint*>(hint);
    const wxObject* changed = nullptr;
    if (viewHint != nullptr && (viewHint->flags & kHintSizeChanged) != 0 &&
        panel_->IsOwnControl(static_cast<const wxObject*>(viewHint->data)))
        changed = static_cast<const wxObject*>(viewHint->data);
    panel_->UpdateFromDocuments(changed);
}

void amDestSizeView::SetPixelUnit(SizeUnit unit) {
    panel_->SelectPixelUnit(unit);
}

void amDestSizeView::SetPrintUnit(SizeUnit unit) {
    panel_->SelectPrintUnit(unit);
}

void amDestSizeView::SetDensityUnit(SizeUnit unit) {
    panel_->SelectResolutionUnit(unit);
}
