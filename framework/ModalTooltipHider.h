#pragma once

// Keeps tooltips off the screen while a modal dialog is open. GTK hides a tooltip on the next
// pointer or key event of its own window, but shows it again while the pointer rests on its
// field, also over a dialog opened by a key or a menu command meanwhile.

#include <wx/modalhook.h>
#include <wx/timer.h>

class ModalTooltipHider : public wxModalDialogHook, private wxTimer {
public:
    // Starts watching the modal dialogs; once, however often it is called.
    void Install();

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    void Notify() override;

    bool installed_ = false;
    int openDialogs_ = 0;
};

// Hides every tooltip the toolkit shows at the moment.
void HideShownTooltips();
