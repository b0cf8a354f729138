/*
 * Builds the preferences page for saving as JPEG, PNG and TIFF: a choice book holding the three
 * format pages. Apply passes on to every page and remembers the page shown, so that the panel
 * opens on it again later in this run; ForgetShownPage clears that.
 */
#include "app/amFormatPrefsPanel.h"

#include "framework/SaveOptionPages.h"

#include <wx/choicebk.h>
#include <wx/sizer.h>

namespace {

constexpr int kBookBorder = 4;
constexpr int kSpaceAbove = 7;
constexpr int kPageBorder = 12;

// The page shown when the dialog last closed with OK in this run; none opens on the last page.
int& LastShownPage() {
    static int page = wxNOT_FOUND;
    return page;
}

} // namespace

amFormatPrefsPanel::amFormatPrefsPanel(wxWindow* parent) : twPrefsPanel(parent) {
    InitLayout();
}

void amFormatPrefsPanel::CreateControls() {
    choicebook_ = new wxChoicebook(this, wxID_ANY);
    pages_ = {CreateJpegPrefsPanel(choicebook_), CreatePngPrefsPanel(choicebook_),
              CreateTiffPrefsPanel(choicebook_, nullptr)};
    const char* const titles[] = {"JPEG", "PNG", "TIFF"};
    for (size_t i = 0; i < pages_.size(); ++i)
        choicebook_->AddPage(pages_[i], titles[i]);
    const int last = LastShownPage();
    // Nothing remembered: the book opens on its last page, TIFF.
    choicebook_->SetSelection(last != wxNOT_FOUND ? static_cast<size_t>(last)
                                                  : choicebook_->GetPageCount() - 1);

    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(choicebook_, 1, wxEXPAND | wxALL, kBookBorder);
    wxSizer* page = GetPageSizer();
    page->AddSpacer(kSpaceAbove);
    page->Add(content, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kPageBorder);
}

void amFormatPrefsPanel::ForgetShownPage() {
    LastShownPage() = wxNOT_FOUND;
}

void amFormatPrefsPanel::Apply() {
    for (twPrefsPanel* page : pages_)
        page->Apply();
    // Stored only here, so closing without Apply keeps the page remembered before.
    LastShownPage() = choicebook_->GetSelection();
}
