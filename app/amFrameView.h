#pragma once

// The main window's view of the current batch: it keeps the window's commands in step with
// the selection (the undo history shown in the Edit menu, Save As, Preview, Print).

#include <wx/docview.h>

class MainFrame;

class amFrameView : public wxView {
public:
    explicit amFrameView(MainFrame& frame);

    void OnUpdate(wxView* sender, wxObject* hint) override;
    void OnDraw(wxDC*) override {}

private:
    void EnableDocumentCommands(bool single);

    MainFrame& frame_;
};
