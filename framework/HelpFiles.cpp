/*
 * Finds the HTML help index and opens it with the desktop shell. FindHelpFile tries the search
 * folders in turn. Within each folder it tries the language pages before the plain index, and it
 * returns the first file that exists. ShowHelp shows a warning box when no file exists.
 */
#include "framework/HelpFiles.h"

#include "framework/Config.h"
#include "framework/DesktopShell.h"
#include "framework/MessageBoxes.h"
#include "framework/ProductInstallation.h"
#include "framework/ProductTable.h"
#include "framework/Translations.h"

#include <cctype>
#include <vector>
#include <wx/filename.h>
#include <wx/utils.h>

namespace {

// Handed to ReadLanguageSetting. Were this the setting, HelpLanguage would lower-case it and give
// "en".
constexpr const char* kSystemLanguageCode = "EN_US";
constexpr const char* kHelpFolder = "Help";
constexpr const char* kIndexPage = "index.html";

std::vector<wxString> HelpSearchFolders(const wxString& folder) {
    // A given folder is the only one searched; the installation, program and current folders are
    // then not tried.
    if (!folder.empty())
        return {folder};
    std::vector<wxString> folders;
    const wxString installed = GetProductInstallDir(kProductThisProgram);
    // Skipped when no installation folder is known; the program folder and the current folder are
    // tried in either case.
    if (!installed.empty())
        folders.push_back(installed);
    folders.push_back(GetProgramFolder(kProductThisProgram));
    folders.push_back(wxGetCwd());
    return folders;
}

// The first two letters of the stored language, lower-cased. Only letters make
// a folder name: the setting must not lead the search elsewhere.
wxString HelpLanguage() {
    const wxString setting = ReadLanguageSetting(kSystemLanguageCode).Lower();
    if (setting.length() < 2)
        return wxString();
    for (size_t i = 0; i < 2; ++i) {
        const auto c = setting[i].GetValue();
        // Values of 128 and up are refused before islower, whose argument must fit an unsigned
        // char. A setting such as "e1" fails on the digit and gives no language.
        if (c >= 128 || !std::islower(static_cast<int>(c)))
            return wxString();
    }
    return setting.Left(2);
}

std::vector<wxString> HelpCandidates(const wxString& folder, const wxString& language) {
    const wxString help = wxFileName(folder, kHelpFolder).GetFullPath();
    std::vector<wxString> candidates;
    // Without a language, only the plain index is tried.
    if (!language.empty()) {
        const wxString languagePage = "index_" + language + ".html";
        // For language "de" and folder F the order is F/Help/de/index.html, then
        // F/Help/modules/index_de.html, then F/Help/content/index_de.html, then F/Help/index.html.
        candidates.push_back(wxFileName(help + "/" + language, kIndexPage).GetFullPath());
        candidates.push_back(wxFileName(help + "/modules", languagePage).GetFullPath());
        candidates.push_back(wxFileName(help + "/content", languagePage).GetFullPath());
    }
    candidates.push_back(wxFileName(help, kIndexPage).GetFullPath());
    return candidates;
}

} // namespace

bool FindHelpFile(wxString& helpFile, const wxString& folder) {
    const wxString language = HelpLanguage();
    for (const wxString& searched : HelpSearchFolders(folder)) {
        for (const wxString& candidate : HelpCandidates(searched, language)) {
            // The first existing candidate wins; helpFile is left untouched when none exists.
            if (wxFileName::FileExists(candidate)) {
                helpFile = candidate;
                return true;
            }
        }
    }
    return false;
}

void ShowHelp(wxWindow* parent) {
    wxString helpFile;
    if (FindHelpFile(helpFile))
        OpenWithShell(helpFile);
    else
        ShowMessageBox(kMessageWarning, translate("Could not find help file."), parent,
                       translate("Message"));
}
