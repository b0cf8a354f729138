#pragma once

// Shortening a path to fit the width of a label: folders after the first are
// replaced by "..." one by one until it fits or only the file is left.

#include <functional>
#include <wx/string.h>

class wxWindow;

// The path measured in the window's font against a width (0: the window's
// width), put into the format (when not empty) with "%s".
wxString FitPathToWidth(const wxString& fileName, wxWindow* window, const wxString& format,
                        int width);

// The same with any measure of a text's width.
using TextWidth = std::function<int(const wxString& text)>;
wxString FitPathToWidthBy(const wxString& fileName, const TextWidth& measure,
                          const wxString& format, int width);
