/*
 * Keeps a choice book that can show no page at all and whose best width only ever grows.
 * ShowNoPage hides the current page, clears the choice and sets noPage_; ShowPage switches quietly
 * and, when leaving that state, restores the choice and shows the page by hand.
 */
#include "app/amChoicebook.h"

#include <algorithm>
#include <wx/choice.h>

amChoicebook::amChoicebook(wxWindow* parent) : wxChoicebook(parent, kMethodChoicebookId) {}

int amChoicebook::GetShownPage() const {
    return noPage_ ? -1 : GetSelection();
}

void amChoicebook::ShowPage(int page) {
    if (page < 0 || page >= static_cast<int>(GetPageCount()))
        return;
    // Called even when the book already has this page, so the choice and the page are set again by
    // hand below when coming back from no page.
    ChangeSelection(static_cast<size_t>(page));
    if (noPage_) {
        noPage_ = false;
        GetChoiceCtrl()->SetSelection(page);
        GetPage(static_cast<size_t>(page))->Show();
    }
}

void amChoicebook::ShowNoPage() {
    noPage_ = true;
    if (wxWindow* page = GetCurrentPage())
        page->Hide();
    GetChoiceCtrl()->SetSelection(wxNOT_FOUND);
}

wxSize amChoicebook::DoGetBestSize() const {
    const wxSize best = wxChoicebook::DoGetBestSize();
    // Only ever grows, so after a wide page a narrower one keeps the earlier width.
    widestWidth_ = std::max(widestWidth_, best.GetWidth());
    lastHeight_ = best.GetHeight();
    // The book sets its choice off the page by a margin of its own, which the page's height
    // alone leaves out.
    if (const wxWindow* page = GetCurrentPage())
        lastHeight_ = CalcSizeFromPage(page->GetBestSize()).GetHeight();
    return wxSize(widestWidth_, lastHeight_);
}
