#pragma once

// The file dialogs of an image application: open one image, select several, save as. All
// three start in the folder of the file last chosen in any of them.

#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

// True when a file was chosen; the name receives its path.
bool ShowOpenImageDialog(wxWindow* parent, wxString& fileName);
// True when files were chosen; the list receives their paths.
bool ShowSelectImagesDialog(wxWindow* parent, wxArrayString& fileNames);
// The document's file name suggests the name, and its folder the starting folder while no file
// was chosen in any of the dialogs; the format (an encoder's extension; empty means the first
// encoder's) suggests the file type. True when a name was chosen: the name receives it, with
// the chosen type's extension when it had none, and the format the chosen type's extension.
bool ShowSaveAsDialog(wxWindow* parent, wxString& fileName, wxString& format);

// The folder the dialogs start in, taken from a file's path.
void SetLastImageFolder(const wxString& fileName);
wxString GetLastImageFolder();

// A dialog filter whose patterns match names in any letter case ("*.jpg" becomes
// "*.[jJ][pP][gG]"), "*.*" matching every name as it does on Windows.
wxString AnyCaseFilter(const wxString& filter);
// The name with the extension appended when it has none.
wxString WithExtension(const wxString& fileName, const wxString& extension);
// The document's name (without its folder) with the format as extension; empty without a
// document name.
wxString SuggestedSaveName(const wxString& documentFile, const wxString& format);
