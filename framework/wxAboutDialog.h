#pragma once

// The program's about box: a page with the about image, the name and version, the release
// date, the maker's links and the credits of the libraries the program is built on.

#include <wx/dialog.h>
#include <wx/html/htmlwin.h>

// Page parts the caller asks for.
constexpr int kAboutJpegNotice = 1;
constexpr int kAboutTiffNotice = 2;

// An HTML window whose links open in the user's web browser.
class MyHtmlWindow : public wxHtmlWindow {
public:
    explicit MyHtmlWindow(wxWindow* parent);

    void OnLinkClicked(const wxHtmlLinkInfo& link) override;
};

class wxAboutDialog : public wxDialog {
public:
    wxAboutDialog(wxWindow* parent, const wxString& name, const wxString& version, int flags);

    MyHtmlWindow* GetHtmlWindow() const { return html_; }

private:
    // The page's size for showing it whole within the screen, with the Close button below it.
    wxSize FitPageSize(const wxString& title, int buttonHeight);

    MyHtmlWindow* html_ = nullptr;
};

// The page's text; the face colour is the body's background.
wxString BuildAboutPage(const wxString& name, const wxString& version, int flags,
                        const wxColour& face);

// Offers the about image to the page as "memory:about.png" while it exists.
class AboutImageScope {
public:
    AboutImageScope();
    ~AboutImageScope();
    AboutImageScope(const AboutImageScope&) = delete;
    AboutImageScope& operator=(const AboutImageScope&) = delete;

private:
    bool added_ = false;
};
