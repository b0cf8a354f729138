/*
 * Creates the 3D-styled splitter and replaces the sash double-click with a no-op.
 */
#include "app/MainSplitterWindow.h"

MainSplitterWindow::MainSplitterWindow(wxWindow* parent)
    : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, "splitter") {}

void MainSplitterWindow::OnDoubleClickSash(int, int) {}
