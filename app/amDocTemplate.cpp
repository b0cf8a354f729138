/*
 * Registers the image template: *.amb files, ResampleJobMain documents and no view class.
 */
#include "app/amDocTemplate.h"

#include "document/ResampleJobMain.h"

amDocTemplate::amDocTemplate(wxDocManager* manager)
    : wxDocTemplate(manager, "Image", "*.amb", wxString(), "amb", "Image Doc", "Image View",
                    wxCLASSINFO(ResampleJobMain), nullptr, wxTEMPLATE_VISIBLE) {}
