/*
 * Tests how each resize method keeps its hidden built-in presets. A state vector holds 1 for shown
 * and 0 for hidden, one value per built-in preset. It is stored as the hidden presets' names
 * joined by "|" under the method's DisabledPresets entry and read back after Restart. The methods,
 * Restart and the entry helpers come from RegisteredMethodsTest.
 */
#include "app/Preferences.h"

#include "RegisteredMethodsTest.h"

#include "framework/Config.h"
#include "imagelib/codecs/SaveFormatSettings.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/amMethodPreset.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Entries are named by the method's key.
const wxString kVeltraneEntry = "/Resize Methods/veltrane/DisabledPresets";
const wxString kLanczosEntry = "/Resize Methods/lanczos/DisabledPresets";

// The names the preset choice would offer.
std::vector<wxString> ShownPresetNames(int methodIndex) {
    std::vector<wxString> names;
    // The preset choice offers only presets whose IsShown is true.
    for (const amMethodPreset* preset : GetResizeMethod(methodIndex)->GetBuiltInPresets()) {
        if (preset->IsShown())
            names.push_back(preset->GetName());
    }
    return names;
}

} // namespace

class DisabledPresets : public RegisteredMethodsTest {
protected:
    void Store(int method, const std::vector<int>& states) {
        // Each Store opens a fresh configuration, as the preferences dialog would.
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        StoreBuiltInPresetStates(method, states, *config);
    }
};

TEST_F(DisabledPresets, HiddenPresetsAreStoredInListOrderAndStayHiddenAfterARestart) {
    ASSERT_GE(veltrane, 0);
    std::vector<int> states = GetBuiltInPresetStates(veltrane);
    // Veltrane has nine built-in presets, all shown at first.
    ASSERT_EQ(states.size(), 9u);
    EXPECT_EQ(states, std::vector<int>(9, 1));
    // Changed out of order, yet stored in list order, so Generic (0) comes before Photo - Soft
    // (3).
    states[3] = 0; // Photo - Soft
    states[0] = 0; // Generic
    Store(veltrane, states);
    wxString stored;
    ASSERT_TRUE(ReadEntry(kVeltraneEntry, stored));
    EXPECT_EQ(stored, "Generic|Photo - Soft");
    EXPECT_EQ(GetBuiltInPresetStates(veltrane), states);

    Restart();
    EXPECT_EQ(GetBuiltInPresetStates(veltrane), states);
    const std::vector<wxString> shown = ShownPresetNames(veltrane);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Generic"), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Photo - Soft"), 0);
    // Nine presets minus two hidden leaves seven shown; Lanczos is untouched.
    EXPECT_EQ(shown.size(), 7u);
    EXPECT_EQ(GetBuiltInPresetStates(lanczos), (std::vector<int>{1, 1}));
}

TEST_F(DisabledPresets, ShowingEveryPresetAgainRemovesTheEntry) {
    Store(lanczos, {0, 1});
    wxString stored;
    ASSERT_TRUE(ReadEntry(kLanczosEntry, stored));
    EXPECT_EQ(stored, "With Unsharp masking");
    // With no preset hidden the entry is removed rather than stored empty.
    Store(lanczos, {1, 1});
    EXPECT_FALSE(ReadEntry(kLanczosEntry, stored));
    Restart();
    EXPECT_EQ(GetBuiltInPresetStates(lanczos), (std::vector<int>{1, 1}));
}

// The entry is written only when a preset changed, so states that match the presets leave
// whatever is stored alone.
TEST_F(DisabledPresets, UnchangedStatesWriteNothing) {
    WriteEntry(kLanczosEntry, "Someone else's text");
    Store(lanczos, {1, 1});
    wxString stored;
    ASSERT_TRUE(ReadEntry(kLanczosEntry, stored));
    EXPECT_EQ(stored, "Someone else's text");
}

TEST_F(DisabledPresets, StoredNamesOfNoPresetAreIgnored) {
    const struct {
        const char* stored;
        std::vector<int> states;
    } cases[] = {
        {"No Such Preset", {1, 1}},
        {"", {1, 1}},
        {"without unsharp masking", {1, 1}},
        {"|Without Unsharp masking|Gone", {1, 0}},
        {"With Unsharp masking|Without Unsharp masking", {0, 0}},
    };
    for (const auto& c : cases) {
        WriteEntry(kLanczosEntry, c.stored);
        Restart();
        EXPECT_EQ(GetBuiltInPresetStates(lanczos), c.states) << c.stored;
    }
}

TEST_F(DisabledPresets, LoadingThePreferencesAlsoLoadsTheSaveOptions) {
    ASSERT_TRUE(CommonWriteInt("/Image Formats/JPEG/Quality", 42));
    WriteEntry(kLanczosEntry, "Without Unsharp masking");
    // The methods are unregistered and started again, so the preset states below come through
    // LoadPreferences.
    UnregisterResizeMethods();
    Start();
    LoadPreferences();
    EXPECT_EQ(JpegQuality.load(), 42);
    EXPECT_EQ(GetBuiltInPresetStates(lanczos), (std::vector<int>{1, 0}));
    // JpegQuality is global and outlives the test, so it gets its default back.
    JpegQuality = kDefaultJpegQuality;
}
