// Start-up's registration of the resize methods with their stored presets, from settings files
// of many presets: each start reads every method's presets, whichever method it uses. And what
// a copy does when another copy changed the settings: it takes in every method's presets again.

#include "framework/Config.h"
#include "platform/Registry.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/ResizeMethods.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <wx/confbase.h>
#include <wx/init.h>

namespace {

// The program's own key below the vendor's, as start-up reads it.
constexpr const char* kProgramKey = "Ampliform Pro 2";

// The settings file of a folder holding `count` presets of Lanczos, named by a prefix and a
// number, as the program saves them.
void WritePresets(const std::string& folder, int64_t count, const std::string& prefix) {
    std::filesystem::create_directories(folder);
    std::ofstream out(folder + "/registry.conf", std::ios::binary | std::ios::trunc);
    for (int64_t i = 0; i < count; ++i)
        out << "[Software\\Tarnwick\\" << kProgramKey << "\\Custom presets\\lanczos\\" << prefix
            << i << "]\nSettings=s:-in " << i % 100 << "\n";
}

// Points the store at the folders; a hive whose folder changed is read afresh, as at a start.
void UseFolders(const std::string& user, const std::string& machine) {
    ::setenv("AMP_USER_CONFIG_DIR", user.c_str(), 1);
    ::setenv("AMP_MACHINE_CONFIG_DIR", machine.c_str(), 1);
    RegistryKeyExists(RegistryHive::CurrentUser, "Software");
    RegistryKeyExists(RegistryHive::LocalMachine, "Software");
}

// A temporary folder for a benchmark's settings, removed with them; empty when none was made.
class SettingsFolder {
public:
    SettingsFolder() {
        std::string root = (std::filesystem::temp_directory_path() / "amp-bench-XXXXXX").string();
        if (::mkdtemp(root.data()) != nullptr)
            root_ = root;
    }
    ~SettingsFolder() {
        if (root_.empty())
            return;
        // The store is pointed away first, at a folder that is never made.
        UseFolders(root_ + "/empty", root_ + "/empty");
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    bool Made() const { return !root_.empty(); }
    std::string operator/(const char* name) const { return root_ + "/" + name; }

private:
    std::string root_;
};

// Arguments: the user's presets, the machine's presets.
void PresetRegistration(benchmark::State& state) {
    wxInitializer toolkit;
    const SettingsFolder root;
    if (!root.Made()) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    const std::string user = root / "user";
    const std::string machine = root / "machine";
    const std::string empty = root / "empty";
    WritePresets(user, state.range(0), "p");
    WritePresets(machine, state.range(1), "m");
    for (auto _ : state) {
        state.PauseTiming();
        UseFolders(empty, empty);
        state.ResumeTiming();
        UseFolders(user, machine);
        std::unique_ptr<wxConfigBase> config = CreateConfig(kProgramKey, false);
        RegisterResizeMethods(*config);
        state.PauseTiming();
        UnregisterResizeMethods();
        state.ResumeTiming();
    }
}

// Argument: the user's presets. Each round another copy has changed one preset's values.
void TakingInStoredPresets(benchmark::State& state) {
    wxInitializer toolkit;
    const SettingsFolder root;
    if (!root.Made()) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    const std::string user = root / "user";
    WritePresets(user, state.range(0), "p");
    UseFolders(user, root / "empty");
    std::unique_ptr<wxConfigBase> config = CreateConfig(kProgramKey, false);
    RegisterResizeMethods(*config);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        config->Write("/Custom presets/lanczos/p0/Settings",
                      wxString::Format("-in %d", ++round % 2 == 0 ? 1 : 2));
        state.ResumeTiming();
        for (int index = 0; index < GetResizeMethodCount(); ++index)
            GetResizeMethod(index)->TakeInCustomPresets(*config);
    }
    UnregisterResizeMethods();
}

BENCHMARK(TakingInStoredPresets)->Arg(20000)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK(PresetRegistration)
    ->Args({20000, 0})
    ->Args({2000, 2000})
    ->Args({50000, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
