#pragma once

// The splitter between the main panel and the batch panel. A double-click on the sash never
// unsplits it: only leaving batch mode hides the batch panel.

#include <wx/splitter.h>

class MainSplitterWindow : public wxSplitterWindow {
public:
    explicit MainSplitterWindow(wxWindow* parent);

    void OnDoubleClickSash(int x, int y) override;
};
