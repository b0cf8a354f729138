#pragma once

// The one template of the program's documents: image documents of the main image's kind,
// without views, made in code only (no dialog of the toolkit's manager is ever shown).

#include <wx/docview.h>

class amDocTemplate : public wxDocTemplate {
public:
    // Registers itself with the manager, which deletes it.
    explicit amDocTemplate(wxDocManager* manager);
};
