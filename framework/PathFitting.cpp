/*
 * Measures the whole formatted line: the format's own width, with its %s included, is taken off
 * the width before the path is fitted.
 */
#include "framework/PathFitting.h"

#include <wx/filename.h>
#include <wx/window.h>

namespace {
constexpr const char* kEllipsis = "...";
} // namespace

wxString FitPathToWidthBy(const wxString& fileName, const TextWidth& measure,
                          const wxString& format, int width) {
    wxFileName path(fileName);
    bool shortened = false;
    if (path.GetDirCount() > 0) {
        const int available = width - (format.empty() ? 0 : measure(format));
        while (measure(path.GetFullPath()) > available) {
            if (!shortened) {
                // The ellipsis goes in as the first folder, and each later pass removes the folder
                // after it. Folders a, b, c become ..., b, c, then ..., c, then ... alone, where
                // the loop stops even if the path is still too wide.
                path.InsertDir(0, kEllipsis);
                shortened = true;
            }
            if (path.GetDirCount() < 2)
                break;
            path.RemoveDir(1);
        }
    }
    // A path that was not shortened is returned exactly as given, not as wxFileName rebuilds it.
    const wxString fitted = shortened ? path.GetFullPath() : fileName;
    return format.empty() ? fitted : wxString::Format(format, fitted);
}

wxString FitPathToWidth(const wxString& fileName, wxWindow* window, const wxString& format,
                        int width) {
    if (width == 0)
        width = window->GetClientSize().GetWidth();
    return FitPathToWidthBy(
        fileName, [window](const wxString& text) { return window->GetTextExtent(text).GetWidth(); },
        format, width);
}
