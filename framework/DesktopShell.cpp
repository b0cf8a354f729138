#include "framework/DesktopShell.h"

#include "imagelib/ProcessUtils.h"
#include "platform/ProgramLauncher.h"

#include <cctype>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/thread.h>

namespace {

// The desktop's file-manager interface over the session bus; the timeout keeps a
// file manager that never answers from holding the interface for long.
std::vector<std::string> ShowItemsCommand(const std::string& fileAddress) {
    return {"gdbus",
            "call",
            "--session",
            "--timeout",
            "5",
            "--dest",
            "org.freedesktop.FileManager1",
            "--object-path",
            "/org/freedesktop/FileManager1",
            "--method",
            "org.freedesktop.FileManager1.ShowItems",
            "['" + fileAddress + "']",
            ""};
}

bool IsPlainAddressByte(unsigned char c) {
    return std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
}

} // namespace

bool OpenWithShell(const wxString& pathOrAddress) {
    return ShellOpen(pathOrAddress.utf8_str());
}

std::string FileAddressOf(const std::string& path) {
    static const char kHexDigits[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (const char byte : path) {
        const auto c = static_cast<unsigned char>(byte);
        if (IsPlainAddressByte(c)) {
            address += byte;
        } else {
            address += '%';
            address += kHexDigits[c >> 4];
            address += kHexDigits[c & 0x0F];
        }
    }
    return address;
}

void ShowInExplorer(const wxString& fileName, std::function<void()> notShown) {
    wxFileName name(fileName);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
    if (name.HasName() || name.HasExt()) {
        const std::string path(name.GetFullPath().utf8_str());
        if (RunProgramAndWait(ShowItemsCommand(FileAddressOf(path))) == 0)
            return;
    }
    // The opener may look for a way to open a folder for seconds before it gives up; the window
    // is not held meanwhile, and hears of it when it does.
    const auto tell = [notShown] {
        if (!notShown)
            return;
        if (wxThread::IsMain())
            notShown();
        else if (wxTheApp != nullptr)
            wxTheApp->CallAfter(notShown);
    };
    if (!ShellOpenReportingFailure(name.GetPath().utf8_str(), tell))
        tell();
}
