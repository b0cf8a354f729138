#pragma once

// Save As and the save for printing of the one selected image, as the main window runs them.
// `window` is the main window: the parent of the dialogs. Each needs exactly one selected
// document in the batch and does nothing otherwise, as its comment says.

#include <wx/string.h>

class BatchDoc;
class wxWindow;

// The file dialog, the large-image test, the format's options, then the save. lastFormat, the
// last Save As format, suggests the file type and becomes the chosen one once the options were
// confirmed or the format was refused for the image's size. Whether the image was saved; true
// when nothing needed saving.
bool RunSaveAs(wxWindow* window, BatchDoc& batch, wxString& lastFormat);
// SaveSelectedImage with the preview's render stopped before and the preview refreshed after.
bool SaveAsFile(wxWindow* window, BatchDoc& batch, const wxString& fileName,
                const wxString& formatKey, bool forPrint);
// Saves the selected document into the file in the format, replacing a file there, through
// the save progress dialog; true without doing anything unless exactly one is selected. For
// print, the document keeps the output file, format and file-exists action it had; else it
// keeps the new ones.
bool SaveSelectedImage(wxWindow* window, BatchDoc& batch, const wxString& fileName,
                       const wxString& formatKey, bool forPrint);
// Saves the selected document as TIFF into a new temporary file whose name starts with "am",
// for the print application: on success fileName is that file and parent the main window. A
// failed save removes the file and empties the name. False unless exactly one is selected.
bool SaveCurrentForPrint(wxWindow* window, BatchDoc& batch, wxString& fileName, wxWindow*& parent);
