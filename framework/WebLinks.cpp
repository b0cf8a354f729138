/*
 * Builds the addresses of the maker's product pages on the update server and opens them with the
 * desktop shell. Every page address is the server base from GetUpdateServerAddress, then
 * "visit.php?page=" and a page name, then the query from GetLinkQuery. Support and home pages take
 * a product code, which is resolved and turned into a row index. The products page takes a row
 * index directly.
 */
#include "framework/WebLinks.h"

#include "framework/Config.h"
#include "framework/DesktopShell.h"
#include "framework/ProductInstallation.h"
#include "framework/ProductTable.h"
#include "framework/Translations.h"
#include "framework/twApp.h"

namespace {

constexpr const char* kUpdateServerKey = "/UpdateServer";
constexpr const char* kDefaultUpdateServer = "https://www.tarnwick.com/update/";
constexpr const char* kUnknownProduct = "Unknown";

// Only the scheme is checked, in any letter case; the rest of the address is not looked at here.
bool IsWebAddress(const wxString& address) {
    const wxString lower = address.Lower();
    return lower.StartsWith("http://") || lower.StartsWith("https://");
}

wxString VisitPageUrl(const char* page, int rowIndex) {
    return GetUpdateServerAddress() + "visit.php?page=" + page + GetLinkQuery(rowIndex);
}

} // namespace

wxString GetUpdateServerAddress() {
    wxString address;
    CommonReadString(kUpdateServerKey, address, kDefaultUpdateServer);
    address.Trim(true).Trim(false);
    if (!IsWebAddress(address) || address.find_first_of(" \t\r\n") != wxString::npos)
        address = kDefaultUpdateServer;
    if (!address.EndsWith("/"))
        address += "/";
    return address;
}

wxString GetLinkQuery(int rowIndex) {
    const ProductRow* row = GetProductRow(rowIndex);
    // An index with no row still gets a query, naming the product "Unknown". Spaces become
    // underscores ("Photo Tool" gives "Photo_Tool"), and no other character is escaped.
    wxString name = row != nullptr ? wxString::FromUTF8(row->name) : wxString(kUnknownProduct);
    name.Replace(" ", "_");
    wxString query = "&product=" + name + "&platform=" + twApp::GetPlatformQueryValue();
    if (row != nullptr && row->code == ResolveProductCode(kProductThisProgram)) {
        const wxString version = twApp::GetVersion();
        if (!version.empty())
            query += "&version=" + version;
    }
    const wxString language = GetLanguageCode(kCurrentLanguage);
    if (!language.empty())
        query += "&lang=" + language;
    return query;
}

wxString GetProductsPageUrl(int rowIndex) {
    return VisitPageUrl("products", rowIndex);
}

wxString GetSupportPageUrl(int code) {
    return VisitPageUrl("support", FindProductIndex(ResolveProductCode(code)));
}

wxString GetHomePageUrl(int code) {
    return VisitPageUrl("home", FindProductIndex(ResolveProductCode(code)));
}

bool OpenProductsPage(int rowIndex) {
    return OpenWithShell(GetProductsPageUrl(rowIndex));
}

bool OpenSupportPage(int code) {
    return OpenWithShell(GetSupportPageUrl(code));
}

void StartProductOrVisit(int rowIndex) {
    const ProductRow* row = GetProductRow(rowIndex);
    if (row == nullptr)
        return;
    // The result of OpenProductsPage is dropped, so a failure to open the page goes unreported.
    if (!StartProduct(row->code, {}, kStartWithoutWaiting))
        OpenProductsPage(rowIndex);
}
