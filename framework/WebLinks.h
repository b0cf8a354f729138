#pragma once

// The addresses of the maker's web pages for a product, all served by the
// update server through its "visit.php" page.

#include <wx/string.h>

// The update server's base address, ending in '/': the "Common" setting
// "UpdateServer" when it holds an http or https address, else the maker's.
wxString GetUpdateServerAddress();

// "&product=...&platform=..." for a product row, with the version for this
// program's own row and the current language's code.
wxString GetLinkQuery(int rowIndex);
wxString GetProductsPageUrl(int rowIndex);
// Codes take 16 for this program.
wxString GetSupportPageUrl(int code);
wxString GetHomePageUrl(int code);

bool OpenProductsPage(int rowIndex);
bool OpenSupportPage(int code);

// Starts the product of a row; when it cannot start, opens its products page.
// Nothing for a row beyond the table.
void StartProductOrVisit(int rowIndex);
