/*
 * Finds where a product is installed by reading its registry key under each earlier key name, and
 * caches this program's answer behind a mutex. That folder is then used to locate the example
 * image and a product's executable. StartProduct checks the installation, resolves the executable
 * and converts each argument to UTF-8. It then either waits for the program or launches it.
 */
#include "framework/ProductInstallation.h"

#include "framework/OutsideText.h"
#include "framework/ProductTable.h"
#include "framework/StandardFolders.h"
#include "framework/qlProduct.h"
#include "platform/ProgramLauncher.h"
#include "platform/Registry.h"

#include <mutex>
#include <optional>
#include <string>
#include <wx/filename.h>

namespace {

constexpr const char* kInstallationDirValue = "InstallationDir";
constexpr const char* kExampleImageName = "example.jpg";

std::string ProductKeyPath(const wxString& keyName) {
    return std::string("Software\\") + kVendorName + "\\" + std::string(keyName.utf8_str());
}

wxString FindInstallDir(int code) {
    const qlProduct* product = FindProductDescriptor(code);
    if (product == nullptr)
        return wxString();
    // The first key name, then the first hive, that holds a string value wins; a value of another
    // type is passed over and the search goes on.
    for (const wxString& name : product->GetEarlierKeyNames()) {
        for (RegistryHive hive : {RegistryHive::CurrentUser, RegistryHive::LocalMachine}) {
            const auto value =
                RegistryQueryValue(hive, ProductKeyPath(name), kInstallationDirValue);
            if (value && value->type == RegistryValue::Type::String)
                return ReadOutsideText(value->text);
        }
    }
    return wxString();
}

struct ProgramInstallDir {
    std::mutex mutex;
    std::optional<wxString> folder;
};

ProgramInstallDir& TheProgramInstallDir() {
    static ProgramInstallDir dir;
    return dir;
}

bool IsThisProgram(int code) {
    return ResolveProductCode(code) == ResolveProductCode(kProductThisProgram);
}

} // namespace

wxString GetProductInstallDir(int code) {
    if (!IsThisProgram(code))
        return FindInstallDir(code);
    ProgramInstallDir& dir = TheProgramInstallDir();
    std::lock_guard<std::mutex> lock(dir.mutex);
    // An empty answer is cached too, so a missing installation is not looked up again until
    // ForgetProgramInstallDir is called.
    if (!dir.folder)
        dir.folder = FindInstallDir(code);
    return *dir.folder;
}

void ForgetProgramInstallDir() {
    ProgramInstallDir& dir = TheProgramInstallDir();
    std::lock_guard<std::mutex> lock(dir.mutex);
    dir.folder.reset();
}

// Only the literal marker takes the program file's folder; this program's own resolved code goes
// through the registry like any other code.
wxString GetProgramFolder(int kind) {
    if (kind == kProductThisProgram)
        return wxFileName(GetProgramFile()).GetPath();
    return GetProductInstallDir(kind);
}

wxString GetExampleImagePath() {
    const wxFileName example(GetProgramFolder(kProductThisProgram), kExampleImageName);
    return example.FileExists() ? example.GetFullPath() : wxString();
}

bool IsProductInstalled(int code) {
    return IsThisProgram(code) || !GetProductInstallDir(code).empty();
}

wxString GetProductExecutable(int code) {
    const wxString folder = GetProductInstallDir(code);
    const wxString file = GetProductFileName(code);
    if (folder.empty() || file.empty())
        return wxString();
    const wxFileName executable(folder, file);
    return executable.FileExists() ? executable.GetFullPath() : wxString();
}

bool StartProduct(int code, const std::vector<wxString>& arguments, StartFlags flags) {
    if (!IsProductInstalled(code))
        return false;
    const wxString executable = GetProductExecutable(code);
    if (executable.empty())
        return false;
    std::vector<std::string> argv = {std::string(executable.utf8_str())};
    for (const wxString& argument : arguments)
        argv.emplace_back(argument.utf8_str());
    // When waiting, any non-negative result from RunProgramAndWait counts as success; any flag
    // other than kStartAndWait launches without waiting.
    if (flags == kStartAndWait)
        return RunProgramAndWait(argv) >= 0;
    return LaunchProgram(argv);
}
