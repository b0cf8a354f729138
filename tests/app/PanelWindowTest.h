#pragma once

// A shown frame on the test display for the panels, over the headless panel fixture, with
// helpers that deliver events as the toolkit does.

#include "support/DialogExpectations.h"

#include "PanelTestSupport.h"
#include "document/amFilterDocSelection.h"
#include "support/DisplaySession.h"

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textdlg.h>

class PanelWindowTest : public PanelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Delivers what was queued, as the event loop would.
    static void DeliverQueued();
    // Sends a button's click as the toolkit does.
    static void Click(wxWindow* button);
    // Sets a check box and sends its event.
    static void Toggle(wxCheckBox* box, wxCheckBoxState state);
    // Makes the documents the selection and shows them, as a new selection does.
    static void Select(amFilterDocSelection& selection, const std::vector<FilterDoc*>& documents);
    // Types a text into a text field (the toolkit's text event included).
    static void Type(wxWindow* field, const wxString& text);
    // The first window below `root` of the class whose label is `label`.
    template <class Window> static Window* FindByLabel(wxWindow* root, const wxString& label) {
        for (wxWindow* child : root->GetChildren()) {
            if (auto* window = dynamic_cast<Window*>(child); window && child->GetLabel() == label)
                return window;
            if (Window* found = FindByLabel<Window>(child, label))
                return found;
        }
        return nullptr;
    }
    // Keeps a picture of a window with the test output, for a reader to look at.
    static void SaveScreenshot(wxWindow* window, const wxString& name);

    DisplaySession display{"test_app"};
    wxFrame* frame = nullptr;
};

// A text-entry dialog, answered with a text and OK, or with Cancel when none is given.
class ExpectTextEntry : public wxExpectModalBase<wxTextEntryDialog, ExpectTextEntry> {
public:
    explicit ExpectTextEntry(const wxString& answer, bool ok = true) : answer_(answer), ok_(ok) {}

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override {
        dialog->SetValue(answer_);
        return ok_ ? wxID_OK : wxID_CANCEL;
    }

private:
    wxString answer_;
    bool ok_;
};
