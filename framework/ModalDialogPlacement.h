#pragma once

// Every modal dialog comes up whole and where it was placed, the first of a run under a window
// manager too. Until the manager has framed a dialog once, the toolkit does not know how thick
// the frame is: it would hold the first dialog back until it knows, take the frame off the
// dialog's size and show it in the corner of the screen. Made before it is shown
// (RealizeAtItsSize), the dialog comes up at once at its size where it was placed, and grows by
// the frame once the manager tells it; a dialog centred on its parent is centred again then.

#include <vector>
#include <wx/gdicmn.h>
#include <wx/modalhook.h>

class wxObject;
class wxSizeEvent;

class ModalDialogPlacement : public wxModalDialogHook {
public:
    // Starts with the next modal dialog; once, however often it is called.
    void Install();

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    // A dialog on the screen and its size as last seen.
    struct OpenDialog {
        wxDialog* dialog;
        wxRect rect;
        wxSize clientSize;
    };

    std::vector<OpenDialog>::iterator FindOpen(const wxObject* dialog);
    void OnSize(wxSizeEvent& event);

    bool installed_ = false;
    std::vector<OpenDialog> open_; // innermost last
};
