/*
 * Shared dialog helpers: fixed borders, an OK/Cancel button row, standard button labels in the
 * program's language, a details section that can be shown or hidden, centring over the modal
 * parent within the screen, and widening a window to fit its title. CentredOnModalParent computes
 * the placement once, and both CentreOnModalParent and IsCentredOnModalParent use it, so moving
 * and testing agree. After labels or content change, sizer hints are applied again, because the
 * dialog was sized for the earlier contents.
 */
#include "framework/DialogLayout.h"

#include "framework/Translations.h"
#include "framework/WindowOnScreen.h"

#include <algorithm>
#include <cstdlib>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/toplevel.h>

namespace {
constexpr int kDefaultBorder = 6;
constexpr int kButtonBorder = 3;
// The icon, the three buttons of a title bar and the space around them, in text lines: each is
// about a line high and as wide.
constexpr int kTitleBarDecorationLines = 6;

// Where CentreOnModalParent puts a dialog of that size.
wxRect CentredOnModalParent(const wxDialog& dialog, const wxSize& size) {
    wxWindow* parent = dialog.GetParentForModalDialog();
    // The client area of the parent's display, or of the dialog's own when it has no parent,
    // bounds where the box may go.
    const wxRect screen = wxDisplay(parent != nullptr ? parent : &dialog).GetClientArea();
    const wxRect over = parent != nullptr ? FrameRectOnScreen(parent) : screen;
    wxRect box = wxRect(size).CentreIn(over);
    // The right edge is kept on screen first and the left edge second, so a box wider than the
    // screen lines up with the screen's left. With a screen at x 0 and width 1920 and a box 400
    // wide centred at 1700, min(1700, 1520) moves the box to 1520.
    box.x = std::max(screen.x, std::min(box.x, screen.GetRight() + 1 - box.width));
    box.y = std::max(screen.y, std::min(box.y, screen.GetBottom() + 1 - box.height));
    return box;
}

// The program's word for a standard button; empty for a button of another id.
wxString StandardButtonLabel(int id) {
    switch (id) {
    case wxID_OK:
        return translate("OK");
    case wxID_CANCEL:
        return translate("Cancel");
    case wxID_YES:
        return translate("Yes");
    case wxID_NO:
        return translate("No");
    default:
        return wxString();
    }
}

void TranslateStandardButton(wxButton* button) {
    if (button == nullptr)
        return;
    // Buttons with other ids get an empty label back and keep the one they have.
    const wxString label = StandardButtonLabel(button->GetId());
    if (!label.empty())
        button->SetLabel(label);
}

} // namespace

int GetDefaultBorder() {
    return kDefaultBorder;
}

wxSizer* CreateOkCancelSizer(wxDialog* dialog, wxSizer* content, bool bottomSpace) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(kDefaultBorder);
    sizer->Add(content, 1, wxEXPAND | wxLEFT | wxRIGHT, kDefaultBorder);
    // A square spacer of the default border separates the content from the buttons.
    sizer->Add(kDefaultBorder, kDefaultBorder);
    wxStdDialogButtonSizer* buttons = dialog->CreateStdDialogButtonSizer(wxOK | wxCANCEL);
    TranslateStandardButtons(*buttons);
    sizer->Add(buttons, 0, wxEXPAND | wxRIGHT, kButtonBorder);
    if (bottomSpace)
        sizer->AddSpacer(kDefaultBorder);
    return sizer;
}

void TranslateStandardButtons(wxStdDialogButtonSizer& buttons) {
    TranslateStandardButton(buttons.GetAffirmativeButton());
    TranslateStandardButton(buttons.GetNegativeButton());
    TranslateStandardButton(buttons.GetCancelButton());
}

void TranslateStandardButtons(wxWindow& dialog) {
    // The cast gives null for a window with one of these ids that is not a button, and
    // TranslateStandardButton skips null.
    for (const int id : {wxID_OK, wxID_CANCEL, wxID_YES, wxID_NO})
        TranslateStandardButton(dynamic_cast<wxButton*>(dialog.FindWindow(id)));
    // The toolkit sized the dialog for its own words, which may be shorter.
    if (wxSizer* sizer = dialog.GetSizer())
        sizer->SetSizeHints(&dialog);
}

void AddGroupContent(wxStaticBoxSizer* group, wxSizer* content, int proportion) {
    group->Add(content, proportion, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kDefaultBorder);
}

wxString DetailsButtonLabel(bool detailsShown) {
    return detailsShown ? "<< " + translate("Details") : translate("Details") + " >>";
}

void ShowDialogDetails(wxDialog& dialog, wxButton& button, wxWindow& details, bool show) {
    // The details window must sit directly in the dialog's top sizer.
    dialog.GetSizer()->Show(&details, show);
    button.SetLabel(DetailsButtonLabel(show));
    // The minimum size follows the new content before Fit, so hiding the details lets the dialog
    // shrink again.
    dialog.GetSizer()->SetSizeHints(&dialog);
    dialog.Fit();
    // A new size keeps the top left corner where it was, which leaves a grown box off centre.
    CentreOnModalParent(dialog);
}

void CentreOnModalParent(wxDialog& dialog) {
    dialog.Move(CentredOnModalParent(dialog, dialog.GetSize()).GetPosition());
}

bool IsCentredOnModalParent(const wxDialog& dialog, const wxRect& rect) {
    const wxRect centred = CentredOnModalParent(dialog, rect.GetSize());
    // Each axis allows a difference of one pixel.
    return std::abs(centred.x - rect.x) <= 1 && std::abs(centred.y - rect.y) <= 1;
}

int GetTitleTextWidth(const wxWindow* window, const wxString& text) {
    const wxFont bold = window->GetFont().Bold();
    int width = 0;
    int height = 0;
    // The bold font is passed for measuring only; the window's font is not changed.
    window->GetTextExtent(text, &width, &height, nullptr, nullptr, &bold);
    return width;
}

int GetTitleBarWidth(const wxWindow* window, const wxString& title) {
    // With a character height of 16, the decoration adds 6 × 16 = 96 pixels to the text's width.
    return GetTitleTextWidth(window, title) + kTitleBarDecorationLines * window->GetCharHeight();
}

void WidenForTitle(wxTopLevelWindow* window) {
    const int width = GetTitleBarWidth(window, window->GetTitle());
    wxSize least = window->GetMinSize();
    // IncTo only raises the width, so a larger minimum already set is kept; the height is
    // unchanged.
    least.IncTo(wxSize(width, least.GetHeight()));
    window->SetMinSize(least);
    // The window is only widened, never narrowed.
    if (window->GetSize().GetWidth() < width)
        window->SetSize(width, window->GetSize().GetHeight());
}
