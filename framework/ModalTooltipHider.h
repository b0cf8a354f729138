#pragma once

// Takes a shown tooltip away when a modal dialog opens. GTK hides a tooltip only on the next
// pointer or key event of its own window; a dialog opened by a key or a menu command runs its
// loop before that event is done with, and the tooltip stays over the dialog meanwhile.

#include <wx/modalhook.h>

class ModalTooltipHider : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override;
};

// Hides every tooltip the toolkit shows at the moment.
void HideShownTooltips();
