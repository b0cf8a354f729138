#pragma once

// The command processor of the documents: the toolkit's undo and redo history, with the Edit
// menu's labels built from translated patterns around the stored command names.

#include <wx/cmdproc.h>

class twCommandProcessor : public wxCommandProcessor {
public:
    // No limit on the number of commands kept.
    twCommandProcessor();

    // Labels and enables the Edit menu's undo and redo items, when there is an Edit menu.
    void SetMenuStrings() override;

    // The item labels, accelerator text included.
    wxString GetUndoLabel() const;
    wxString GetRedoLabel() const;
};
