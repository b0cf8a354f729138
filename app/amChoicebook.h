#pragma once

// The method panel's choice book. It is as wide as the widest page it ever showed, so that it
// never shrinks when the user picks a narrower method, and it can show no page at all: the
// toolkit refuses an empty selection, so the page is hidden and a flag kept instead.

#include <wx/choicebk.h>

constexpr int kMethodChoicebookId = 14191;

class amChoicebook : public wxChoicebook {
public:
    explicit amChoicebook(wxWindow* parent);

    // The page shown; -1 while none is.
    int GetShownPage() const;
    // Shows the page without a page-changed event.
    void ShowPage(int page);
    void ShowNoPage();

    // False while the program selects a page itself.
    bool ArePageEventsOn() const { return pageEvents_; }
    void SetPageEvents(bool on) { pageEvents_ = on; }

protected:
    wxSize DoGetBestSize() const override;

private:
    mutable int widestWidth_ = 0;
    mutable int lastHeight_ = 0;
    bool pageEvents_ = true;
    bool noPage_ = false;
};
