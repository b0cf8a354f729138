#include "framework/wxAboutDialog.h"

#include "framework/DesktopShell.h"
#include "framework/DialogLayout.h"
#include "framework/EmbeddedImages.h"
#include "framework/ProductTable.h"
#include "framework/Translations.h"
#include "framework/WebLinks.h"

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/display.h>
#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace {

constexpr const char* kAboutImageName = "about.png";
constexpr const char* kAboutImageAddress = "memory:about.png";
constexpr const char* kToolkitAddress = "https://www.wxwidgets.org";
constexpr int kReleaseYear = 2008;
constexpr double kPageWidthPerImageWidth = 1.1;
constexpr int kPageHeightPerImageHeight = 2;
constexpr int kOuterBorder = 5;
// A comfortable line of reading text, in average characters.
constexpr int kReadingLineCharacters = 64;
constexpr int kPageTopBorder = 5;
constexpr int kButtonTopBorder = 10;
// What the window manager's title bar and frame take of the screen's height, in text lines.
constexpr int kTitleBarAllowanceLines = 3;

// The notices of the libraries the program is built on, as their licences ask for them.
constexpr const char* kTiffNotice =
    "Copyright (c) 1988-1997 Sam Leffler<br>Copyright (c) 1991-1997 Silicon Graphics, Inc.";
constexpr const char* kLibraryNotices =
    "libjpeg-turbo: Copyright (C) 2009-2020 D. R. Commander; Copyright (C) 1991-2020 Thomas G. "
    "Lane, Guido Vollbeding<br>"
    "libpng: Copyright (c) 1995-2022 The PNG Reference Library Authors<br>"
    "zlib: Copyright (C) 1995-2013 Jean-loup Gailly and Mark Adler<br>"
    "Little CMS 2: Copyright (c) 1998-2022 Marti Maria Saguer<br>"
    "Exiv2: Copyright (C) 2004-2021 Andreas Huggel and the Exiv2 authors";

wxString Link(const wxString& address, const wxString& label) {
    return "<a href=\"" + address + "\">" + label + "</a>";
}

wxString HexColour(const wxColour& colour) {
    return wxString::Format("%02x%02x%02x", colour.Red(), colour.Green(), colour.Blue());
}

wxString ReleaseDate() {
    return wxDateTime(16, wxDateTime::Jun, kReleaseYear).Format("%d %B %Y");
}

// Centred links with their labels where they can be read in the user's language, else a
// table with the plain addresses.
wxString WebLinks() {
    const wxString home = GetHomePageUrl(kProductThisProgram);
    const wxString support = GetSupportPageUrl(kProductThisProgram);
    const wxString getSupport = translate("Get Support");
    if (GetCurrentLanguage() == 0 || getSupport != "Get Support")
        return "<center>" + Link(home, translate("Visit Website")) + "<br><br>" +
               Link(support, getSupport) + "</center>";
    return "<table><tr><td>" + wxString::Format("%s :", translate("Internet-site")) + "</td><td>" +
           Link(home, home) + "</td></tr><tr><td>" +
           wxString::Format("%s :", translate("Support")) + "</td><td>" + Link(support, support) +
           "</td></tr></table>";
}

} // namespace

MyHtmlWindow::MyHtmlWindow(wxWindow* parent)
    : wxHtmlWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_DEFAULT_STYLE,
                   "htmlWindow") {}

void MyHtmlWindow::OnLinkClicked(const wxHtmlLinkInfo& link) {
    OpenWithShell(link.GetHref());
}

wxString BuildAboutPage(const wxString& name, const wxString& version, int flags,
                        const wxColour& face) {
    wxString page = "<html>" + GetHtmlHead();
    page += "<body bgcolor=\"#" + HexColour(face) + "\">";
    page += wxString("<center><img src=\"") + kAboutImageAddress + "\"></center><br><br>";
    page += "<font size=+1>" +
            wxString::Format("<center><b>%s</b></center>", name + " " + version) + "</font>";
    page += "<br><br><table>" +
            wxString::Format("<tr><td>%s</td><td>%s</td></tr>", translate("Release date:"),
                             ReleaseDate()) +
            "</table>";
    page += wxString::Format("<br><br>Copyright &copy; %d Tarnwick. All rights reserved.",
                             kReleaseYear);
    page += "<br><br>" + WebLinks();
    page += "<hr>" + translate("This software uses wxWidgets. For more information go to:") + " " +
            Link(kToolkitAddress, kToolkitAddress);
    if (flags & kAboutJpegNotice)
        page +=
            "<hr>" + translate("This software is based in part on the work of the Independent JPEG "
                               "Group");
    if (flags & kAboutTiffNotice)
        page +=
            "<hr>" + translate("This software uses LibTIFF which is:") + "<br><br>" + kTiffNotice;
    page += wxString("<hr>") + kLibraryNotices;
    page += "</body></html>";
    // The HTML reader would take "&lang" in the addresses for a character entity.
    page.Replace("&lang=", "&%6Cang=");
    return page;
}

wxAboutDialog::wxAboutDialog(wxWindow* parent, const wxString& name, const wxString& version,
                             int flags) {
    wxBusyCursor busy;
    wxString title = wxString::Format(translate("About %s"), name);
    if (!version.empty())
        title += wxString::Format(" %s", version);
    Create(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
           "dialog");

    html_ = new MyHtmlWindow(this);
    html_->SetPage(
        BuildAboutPage(name, version, flags, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    auto* close = new wxButton(this, wxID_CANCEL, translate("Close"), wxDefaultPosition,
                               wxDefaultSize, 0, wxDefaultValidator, "button");
    close->SetDefault();

    html_->SetInitialSize(FitPageSize(title, close->GetBestSize().GetHeight()));

    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(html_, 1, wxEXPAND | wxTOP, kPageTopBorder);
    inner->Add(close, 0, wxTOP, kButtonTopBorder);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(inner, 1, wxEXPAND | wxALL, kOuterBorder);
    SetSizerAndFit(outer);
    outer->SetSizeHints(this);
    CentreOnModalParent(*this);
}

wxSize wxAboutDialog::FitPageSize(const wxString& title, int buttonHeight) {
    const wxImage image = LoadEmbeddedImage(kAboutImagePng);
    wxSize pageSize;
    if (image.IsOk())
        pageSize = wxSize(static_cast<int>(image.GetWidth() * kPageWidthPerImageWidth),
                          image.GetHeight() * kPageHeightPerImageHeight);
    // The page is at least as wide as its longest unbreakable line (an address, a long word),
    // as a line of reading text and as the title bar needs for the whole title, and as high as
    // its text at that width: nothing of it is cut off or hidden below.
    const int scrollBarWidth = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, html_);
    wxHtmlContainerCell* page = html_->GetInternalRepresentation();
    page->Layout(pageSize.GetWidth());
    pageSize.IncTo(wxSize(page->GetWidth() + scrollBarWidth, 0));
    pageSize.IncTo(wxSize(kReadingLineCharacters * GetCharWidth(), 0));
    pageSize.IncTo(wxSize(GetTitleBarWidth(this, title) - 2 * kOuterBorder, 0));
    page->Layout(pageSize.GetWidth() - scrollBarWidth);
    pageSize.IncTo(wxSize(0, page->GetHeight()));

    // Within the screen, less the dialog's frame, its button and its borders; the page scrolls
    // where the screen is too small for it.
    const wxRect screen = wxDisplay(static_cast<const wxWindow*>(this)).GetClientArea();
    const int around = kTitleBarAllowanceLines * GetCharHeight() + 2 * kOuterBorder +
                       kPageTopBorder + kButtonTopBorder + buttonHeight;
    pageSize.DecTo(wxSize(screen.GetWidth() - 2 * kOuterBorder, screen.GetHeight() - around));
    return pageSize;
}

AboutImageScope::AboutImageScope() {
    if (!wxFileSystem::HasHandlerForPath(kAboutImageAddress))
        wxFileSystem::AddHandler(new wxMemoryFSHandler);
    AddPngImageHandler();
    const wxImage image = LoadEmbeddedImage(kAboutImagePng);
    if (!image.IsOk())
        return;
    wxMemoryFSHandler::AddFile(kAboutImageName, image, wxBITMAP_TYPE_PNG);
    added_ = true;
}

AboutImageScope::~AboutImageScope() {
    if (added_)
        wxMemoryFSHandler::RemoveFile(kAboutImageName);
}
