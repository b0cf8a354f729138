#pragma once

// The main window's title from its parts.

#include <wx/string.h>

// The product's title text, preceded by the batch's name (empty in image mode) and followed
// by the selected image's file name in brackets (empty without exactly one selected).
wxString ComposeWindowTitle(const wxString& titleText, const wxString& batchName,
                            const wxString& imageFileName);
