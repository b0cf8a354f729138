#pragma once

// The framework's main window: it comes back where the user left it, maximised when that place
// is gone, and keeps the Recent Images submenu with its history of nine files, which it shares
// with the other copies of the program running at once.

#include <memory>
#include <wx/filehistory.h>
#include <wx/frame.h>

class StoredFileHistory;
class wxMenu;
class wxMenuEvent;

class twImageFrame : public wxFrame {
public:
    twImageFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                 const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxDEFAULT_FRAME_STYLE);
    // Stores the placement; the recent images are stored whenever they change.
    ~twImageFrame() override;

    // Puts the window where it was at the end of the last run, or maximises it when there is no
    // usable stored place; then shows it when asked.
    void RestoreAndShow(bool show);
    // Notes whether the window is maximised before it is hidden.
    bool Show(bool show = true) override;

    // Inserts the Recent Images submenu after the second separator from the end of the menu;
    // a menu with fewer separators gets none.
    void CreateRecentImagesMenu(wxMenu* menu);
    // Puts the file at the top of the recent images as stored, with the images another copy
    // of the program added; nothing before the submenu exists.
    void AddRecentImage(const wxString& path);

    // Null before the submenu exists.
    const wxFileHistory* GetRecentImages() const;
    wxWindowID GetClearRecentImagesId() const { return clearRecentImagesId_; }

private:
    void RememberNormalRect();
    void StorePlacement();

    void OnMove(wxMoveEvent& event);
    void OnSize(wxSizeEvent& event);
    // The submenu takes in the images another copy of the program added or cleared when the
    // window comes to the front or its menu opens.
    void OnActivate(wxActivateEvent& event);
    void OnMenuOpen(wxMenuEvent& event);
    void OnClearRecentImages(wxCommandEvent& event);
    void OnOpenRecentImage(wxCommandEvent& event);
    void OnUpdateClearRecentImages(wxUpdateUIEvent& event);

    // The toolkit reports no normal rectangle while the window is maximised, so the last one
    // seen before is kept.
    wxRect normalRect_;
    // A hidden window no longer tells whether it is maximised, and the main window hides
    // itself before it is destroyed: the state is noted while it is still known.
    bool maximized_ = false;
    std::unique_ptr<StoredFileHistory> recentImages_;
    wxMenu* recentImagesParent_ = nullptr; // the menu that holds the submenu
    wxWindowID clearRecentImagesId_ = wxID_NONE;
};
