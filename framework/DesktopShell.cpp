#include "framework/DesktopShell.h"

#include "imagelib/ProcessUtils.h"
#include "platform/ProgramLauncher.h"

#include <cctype>
#include <string>
#include <vector>
#include <wx/filename.h>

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

// The desktop's opener says at once when it has nothing to open a folder with; one still running
// after this long is showing it.
constexpr int kOpenerVerdictMs = 2000;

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

bool ShowInExplorer(const wxString& fileName) {
    wxFileName name(fileName);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
    if (name.HasName() || name.HasExt()) {
        const std::string path(name.GetFullPath().utf8_str());
        if (RunProgramAndWait(ShowItemsCommand(FileAddressOf(path))) == 0)
            return true;
    }
    return ShellOpenAndWatch(name.GetPath().utf8_str(), kOpenerVerdictMs);
}
