/*
 * Tests the records behind the preset preferences page. Show lists a method's built-in presets
 * with their checks and starts tracking that method. SetState and SetAll change only methods
 * already shown, and Apply writes the tracked methods to the configuration. Records dropped
 * without Apply write nothing.
 */
#include "app/PresetPrefsRecords.h"

#include "RegisteredMethodsTest.h"

#include "resize/Filter.h"

#include <vector>

namespace {

const wxString kVeltraneEntry = "/Resize Methods/veltrane/DisabledPresets";
const wxString kLanczosEntry = "/Resize Methods/lanczos/DisabledPresets";

std::vector<bool> Checks(const std::vector<PresetPrefsRecords::Entry>& entries) {
    std::vector<bool> checks;
    for (const auto& entry : entries)
        checks.push_back(entry.checked);
    return checks;
}

} // namespace

class PresetPrefsRecordsTest : public RegisteredMethodsTest {
protected:
    void Apply(const PresetPrefsRecords& records) {
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        records.Apply(*config);
    }
};

TEST_F(PresetPrefsRecordsTest, ListsTheBuiltInPresetsCheckedWhenOffered) {
    // The stored hidden name, read after Restart, shows as an unchecked entry.
    WriteEntry(kLanczosEntry, "Without Unsharp masking");
    Restart();
    PresetPrefsRecords records;
    const std::vector<PresetPrefsRecords::Entry> entries = records.Show(lanczos);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].displayName, "With Unsharp masking");
    EXPECT_TRUE(entries[0].checked);
    EXPECT_EQ(entries[1].displayName, "Without Unsharp masking");
    EXPECT_FALSE(entries[1].checked);
    EXPECT_EQ(records.Show(veltrane).size(), 9u);
    // An index one past the last method gives no entries.
    EXPECT_TRUE(records.Show(GetResizeMethodCount()).empty());
}

// A method keeps the page's states while the page shows others, and only methods the page
// showed are stored.
TEST_F(PresetPrefsRecordsTest, StoresTheStatesOfTheMethodsShown) {
    // The stored text names no preset, so veltrane starts with every preset shown.
    WriteEntry(kVeltraneEntry, "Text");
    Restart();
    PresetPrefsRecords records;
    records.Show(lanczos);
    records.SetState(lanczos, 1, false);
    // Ignored, because veltrane has not been shown yet.
    records.SetState(veltrane, 0, false); // not shown yet: nothing to change
    records.Show(veltrane);
    records.SetAll(veltrane, true);
    // Showing lanczos again keeps the check removed earlier rather than rereading the stored
    // states.
    EXPECT_EQ(Checks(records.Show(lanczos)), (std::vector<bool>{true, false}));
    // Index 5 lies past lanczos's two presets and changes nothing.
    records.SetState(lanczos, 5, false);
    Apply(records);

    wxString stored;
    ASSERT_TRUE(ReadEntry(kLanczosEntry, stored));
    EXPECT_EQ(stored, "Without Unsharp masking");
    // Veltrane was shown with every box checked, so after Apply its stored text is gone. Bicubic
    // was never shown and gets no entry.
    EXPECT_FALSE(ReadEntry(kVeltraneEntry, stored));
    const int bicubic = FindResizeMethodByKey("bicubic");
    EXPECT_FALSE(ReadEntry("/Resize Methods/bicubic/DisabledPresets", stored));
    EXPECT_EQ(GetBuiltInPresetStates(lanczos), (std::vector<int>{1, 0}));
    EXPECT_EQ(GetBuiltInPresetStates(bicubic), (std::vector<int>{1, 1}));
}

TEST_F(PresetPrefsRecordsTest, HidingEveryPresetStoresEveryName) {
    PresetPrefsRecords records;
    records.Show(lanczos);
    records.SetAll(lanczos, false);
    Apply(records);
    wxString stored;
    ASSERT_TRUE(ReadEntry(kLanczosEntry, stored));
    // Hiding both presets stores both names in list order.
    EXPECT_EQ(stored, "With Unsharp masking|Without Unsharp masking");
}

TEST_F(PresetPrefsRecordsTest, RecordsNotAppliedChangeNothing) {
    {
        PresetPrefsRecords records;
        records.Show(lanczos);
        records.SetAll(lanczos, false);
    }
    wxString stored;
    EXPECT_FALSE(ReadEntry(kLanczosEntry, stored));
    EXPECT_EQ(GetBuiltInPresetStates(lanczos), (std::vector<int>{1, 1}));
}

TEST_F(PresetPrefsRecordsTest, OpensOnTheMethodPanelsMethodElseTheDefaultOne) {
    // The fallback used for indices out of range.
    const int defaultMethod = FindResizeMethodByKey("veltranexl");
    EXPECT_EQ(InitialPresetPrefsMethod(lanczos), lanczos);
    EXPECT_EQ(InitialPresetPrefsMethod(0), 0);
    EXPECT_EQ(InitialPresetPrefsMethod(-1), defaultMethod);
    // Valid indices, 0 included, come back unchanged; -1 and the method count give veltranexl.
    EXPECT_EQ(InitialPresetPrefsMethod(GetResizeMethodCount()), defaultMethod);
}
