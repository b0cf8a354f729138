#pragma once

// The base of every preference page: the save-option pages and the pages of
// the preferences dialog. A page builds its controls into its own sizer and
// stores what they show when asked to apply.

#include <wx/panel.h>

class wxBoxSizer;

class twPrefsPanel : public wxPanel {
public:
    // Stores the page's values.
    virtual void Apply() = 0;

protected:
    explicit twPrefsPanel(wxWindow* parent);

    // Builds the page's controls into GetPageSizer().
    virtual void CreateControls() = 0;
    // Called by each page's constructor: builds the controls and lays the page out.
    void InitLayout();
    wxBoxSizer* GetPageSizer() const { return pageSizer_; }

private:
    wxBoxSizer* pageSizer_ = nullptr;
};
