/*
 * Manages the main image window, which keeps its last normal rectangle and its maximised state. It
 * restores both from the configuration when shown and writes them back when destroyed. It can also
 * put a Recent Images submenu into a given menu, backed by a stored file history that is taken in
 * again when the frame activates or the holding menu opens.
 */
#include "framework/twImageFrame.h"

#include "framework/Config.h"
#include "framework/StoredFileHistory.h"
#include "framework/Translations.h"
#include "framework/WindowOnScreen.h"
#include "framework/WindowPlacement.h"
#include "framework/qlImageApp.h"

#include <vector>
#include <wx/display.h>
#include <wx/menu.h>

namespace {

constexpr const char* kFrameName = "frame";
constexpr const char* kPlacementKey = "WindowSettings/Main";
constexpr const char* kRecentImagesPath = "/Recent Images";
constexpr int kRecentImageCount = 9;
// Without a stored place the window starts maximised; restored, it keeps this share of the
// work area free on each side.
constexpr int kDefaultMarginDivisor = 8;

// For a 1920 x 1040 work area the margins are 240 and 130, giving a 1440 x 780 rectangle offset by
// 240 and 130 from the area's origin.
wxRect DefaultNormalRect(const wxRect& workArea) {
    const int marginX = workArea.width / kDefaultMarginDivisor;
    const int marginY = workArea.height / kDefaultMarginDivisor;
    return workArea.Deflate(marginX, marginY);
}

std::vector<wxRect> DisplayRects() {
    std::vector<wxRect> rects;
    for (unsigned int index = 0; index < wxDisplay::GetCount(); ++index)
        rects.push_back(wxDisplay(index).GetGeometry());
    return rects;
}

// The position just after the second separator counted from the end, or -1.
int RecentImagesPosition(const wxMenu& menu) {
    int separators = 0;
    // Counting back for Open, separator, Save, separator, Exit, the second separator found is at
    // position 1, so 2 is returned and the submenu goes before Save.
    for (int position = static_cast<int>(menu.GetMenuItemCount()) - 1; position >= 0; --position) {
        if (menu.FindItemByPosition(static_cast<size_t>(position))->IsSeparator() &&
            ++separators == 2)
            return position + 1;
    }
    return -1;
}

} // namespace

twImageFrame::twImageFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxPoint& position, const wxSize& size, long style)
    : wxFrame(parent, id, title, position, size, style, kFrameName), normalRect_(GetRect()) {
    Bind(wxEVT_MOVE, &twImageFrame::OnMove, this);
    Bind(wxEVT_SIZE, &twImageFrame::OnSize, this);
}

twImageFrame::~twImageFrame() {
    StorePlacement();
}

const wxFileHistory* twImageFrame::GetRecentImages() const {
    return recentImages_ ? &recentImages_->GetHistory() : nullptr;
}

void twImageFrame::RestoreAndShow(bool show) {
    std::optional<WindowPlacement> placement;
    wxString text;
    if (ConfigReadAppString(kPlacementKey, text))
        placement = ParseWindowPlacement(text, wxGetClientDisplayRect(), DisplayRects());
    // With no stored text or an unparsable one, the default rectangle is used and the window
    // starts maximised.
    normalRect_ = placement ? placement->normal : DefaultNormalRect(wxGetClientDisplayRect());
    // The normal size is set before Maximize so that restoring the window returns to it.
    SetSize(normalRect_);
    maximized_ = !placement || placement->maximized;
    if (maximized_)
        Maximize();
    if (show)
        Show();
}

bool twImageFrame::Show(bool show) {
    // The maximised state is read while the window is still shown, for StorePlacement to use once
    // it is hidden.
    if (!show && IsShown())
        maximized_ = IsMaximized();
    if (show)
        RealizeAtItsSize(this);
    return wxFrame::Show(show);
}

void twImageFrame::StorePlacement() {
    WindowPlacement placement;
    placement.normal = normalRect_;
    placement.maximized = IsShown() ? IsMaximized() : maximized_;
    const wxString text = FormatWindowPlacement(placement, wxGetClientDisplayRect());
    // An empty formatted text is not written, so any earlier stored placement remains.
    if (!text.empty())
        ConfigWriteAppString(kPlacementKey, text);
}

void twImageFrame::RememberNormalRect() {
    // Only the normal state is recorded, so maximising, minimising or full screen never overwrites
    // the rectangle to restore.
    if (!IsMaximized() && !IsIconized() && !IsFullScreen())
        normalRect_ = GetRect();
}

void twImageFrame::OnMove(wxMoveEvent& event) {
    RememberNormalRect();
    event.Skip();
}

void twImageFrame::OnSize(wxSizeEvent& event) {
    RememberNormalRect();
    event.Skip();
}

void twImageFrame::CreateRecentImagesMenu(wxMenu* menu) {
    const int position = RecentImagesPosition(*menu);
    if (position < 0)
        return;
    auto* submenu = new wxMenu;
    menu->Insert(static_cast<size_t>(position), wxID_ANY, translate("Recent Images"), submenu);

    recentImages_ =
        std::make_unique<StoredFileHistory>(kRecentImagesPath, kRecentImageCount, wxID_FILE1);
    recentImages_->Load();
    recentImagesParent_ = menu;
    // The Clear Menu item is appended before the history fills the submenu, so it comes first.
    clearRecentImagesId_ = submenu->Append(wxID_ANY, translate("Clear Menu"))->GetId();
    recentImages_->GetHistory().UseMenu(submenu);
    recentImages_->GetHistory().AddFilesToMenu();

    // The handlers are bound only here, after the history exists, so those that use recentImages_
    // without a check run only once it is set.
    Bind(wxEVT_ACTIVATE, &twImageFrame::OnActivate, this);
    Bind(wxEVT_MENU_OPEN, &twImageFrame::OnMenuOpen, this);
    Bind(wxEVT_MENU, &twImageFrame::OnClearRecentImages, this, clearRecentImagesId_);
    Bind(wxEVT_MENU, &twImageFrame::OnOpenRecentImage, this, wxID_FILE1,
         wxID_FILE1 + kRecentImageCount - 1);
    Bind(wxEVT_UPDATE_UI, &twImageFrame::OnUpdateClearRecentImages, this, clearRecentImagesId_);
}

void twImageFrame::AddRecentImage(const wxString& path) {
    if (recentImages_)
        recentImages_->Add(path);
}

void twImageFrame::OnActivate(wxActivateEvent& event) {
    if (event.GetActive())
        recentImages_->TakeInStored();
    event.Skip();
}

void twImageFrame::OnMenuOpen(wxMenuEvent& event) {
    // Taken in as the menu holding the submenu opens, before the submenu shows its entries.
    if (event.GetMenu() == recentImagesParent_)
        recentImages_->TakeInStored();
    event.Skip();
}

void twImageFrame::OnClearRecentImages(wxCommandEvent&) {
    recentImages_->Clear();
}

void twImageFrame::OnOpenRecentImage(wxCommandEvent& event) {
    // The id's offset from wxID_FILE1 is the history index, so wxID_FILE1 + 2 opens the third
    // entry.
    const size_t index = static_cast<size_t>(event.GetId() - wxID_FILE1);
    auto* app = dynamic_cast<qlImageApp*>(wxTheApp);
    // The index is checked against the current count, since taking in the stored list can change
    // it.
    if (index < recentImages_->GetCount() && app != nullptr)
        app->OpenImage(recentImages_->GetFile(index), false);
}

void twImageFrame::OnUpdateClearRecentImages(wxUpdateUIEvent& event) {
    event.Enable(recentImages_->GetCount() > 0);
}
