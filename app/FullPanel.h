#pragma once

// The resize-method panel as the main window shows it: a heading and the choice book with one
// page per method.

#include <wx/panel.h>

class amChoicebook;
class amMethodView;
class wxBookCtrlEvent;

class FullPanel : public wxPanel {
public:
    FullPanel(wxWindow* parent, amMethodView* view);

    amChoicebook* GetChoicebook() const { return choicebook_; }

private:
    void OnPageChanged(wxBookCtrlEvent& event);

    amMethodView* view_;
    amChoicebook* choicebook_;
};
