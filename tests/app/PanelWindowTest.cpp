/*
 * Helpers for panel tests that need a window: a shown 640 by 700 frame, plus helpers that send
 * toolkit events straight to a control's handler and then drain whatever the handlers queued.
 */
#include "PanelWindowTest.h"

#include "support/Screenshot.h"

#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

void PanelWindowTest::SetUp() {
    PanelTest::SetUp();
    // PanelTest::SetUp runs first, so TearDown has registrations to undo even when this assert
    // fails and frame stays null.
    ASSERT_TRUE(display.Started()) << "no display: run the tests under xvfb-run";
    frame = new wxFrame(nullptr, wxID_ANY, "panels", wxPoint(20, 20), wxSize(640, 700));
    frame->Show();
}

void PanelWindowTest::TearDown() {
    delete frame;
    // Events queued while the frame was destroyed are delivered before the registrations go.
    DeliverQueued();
    PanelTest::TearDown();
}

void PanelWindowTest::DeliverQueued() {
    // Three passes also reach events queued by handlers of the events in earlier passes.
    for (int i = 0; i < 3; ++i)
        wxTheApp->ProcessPendingEvents();
}

void PanelWindowTest::Click(wxWindow* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
    DeliverQueued();
}

void PanelWindowTest::Toggle(wxCheckBox* box, wxCheckBoxState state) {
    // Setting the value from code sends no event, so one is built and sent, carrying the state in
    // its int.
    box->Set3StateValue(state);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(state);
    box->GetEventHandler()->ProcessEvent(event);
    DeliverQueued();
}

void PanelWindowTest::Select(amFilterDocSelection& selection,
                             const std::vector<FilterDoc*>& documents) {
    auto list = std::make_unique<DynList<FilterDoc>>();
    for (FilterDoc* document : documents)
        list->Add(document);
    selection.SetDocuments(std::move(list));
    selection.UpdateAllViews();
    DeliverQueued();
}

void PanelWindowTest::Type(wxWindow* field, const wxString& text) {
    auto* textField = dynamic_cast<wxTextCtrl*>(field);
    ASSERT_NE(textField, nullptr);
    // SetValue sends the toolkit's text event itself; the helper only delivers what it queued.
    textField->SetValue(text);
    DeliverQueued();
}

void PanelWindowTest::SaveScreenshot(wxWindow* window, const wxString& name) {
    SaveWindowScreenshot(window, name);
}
