/*
 * Checks the full set of eleven methods prepared by the OwnMethodsTest fixture: their order, keys,
 * ids and display names, Veltrane XL as the default, the setting descriptors of Veltrane and
 * Veltrane XL, and the values of every built-in preset of both. Preset values are compared as
 * enabled-and-value pairs in descriptor order, where the fourth entry is the Fine-tuning heading.
 * A round trip through option strings checks that each built-in preset can be read back from its
 * text.
 */
#include "resize/ResizeMethods.h"

#include "OwnMethodsTestSupport.h"
#include "resize/FilterSettingInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ResizeMethodsTest = OwnMethodsTest;

// A null display name means that the row's display name is not checked.
struct MethodRow {
    const char* key;
    const char* id;
    const char* displayName;
};

// Reads exactly four characters, which is why short ids are padded with spaces, as in "nn  ".
uint32_t IdOf(const char* text) {
    return MakeMethodId(text[0], text[1], text[2], text[3]);
}

struct DescriptorRow {
    const char* label;
    SettingKind kind;
    float min;
    float max;
    const char* shortKey;
    const char* longKey;
};

// The sizes are asserted first, so the loop never indexes past the descriptors.
void ExpectDescriptors(int methodIndex, const std::vector<DescriptorRow>& expected) {
    const ResizeMethodLists* lists = GetResizeMethodLists(methodIndex);
    ASSERT_NE(lists, nullptr);
    ASSERT_EQ(lists->descriptors.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const FilterSettingInfo& d = *lists->descriptors[i];
        const DescriptorRow& e = expected[i];
        EXPECT_EQ(d.label, wxString(e.label)) << i;
        EXPECT_EQ(d.kind, e.kind) << e.label;
        // An exact compare is enough, since every limit is a whole number.
        EXPECT_EQ(d.min, e.min) << e.label;
        EXPECT_EQ(d.max, e.max) << e.label;
        EXPECT_EQ(d.shortKey, wxString(e.shortKey)) << e.label;
        EXPECT_EQ(d.longKey, wxString(e.longKey)) << e.label;
    }
}

// Keeps the registration order of the built-in presets, so the comparisons below check order as
// well as names.
std::vector<std::string> BuiltInNames(int methodIndex) {
    std::vector<std::string> names;
    for (const amMethodPreset* preset : GetResizeMethod(methodIndex)->GetBuiltInPresets())
        names.push_back(preset->GetName().ToStdString());
    return names;
}

} // namespace

TEST_F(ResizeMethodsTest, RegistersElevenMethodsInStartUpOrder) {
    const MethodRow rows[] = {
        {"nn", "nn  ", "Nearest Neighbour"},   {"bilinear", "bili", nullptr},
        {"hermite", "hrmt", nullptr},          {"bell", "bell", nullptr},
        {"mitchell", "mtch", nullptr},         {"catmullrom", "ctmr", nullptr},
        {"bspline", "bspl", nullptr},          {"bicubic", "bicu", nullptr},
        {"lanczos", "lanc", nullptr},          {"veltrane", "vltr", "Veltrane"},
        {"veltranexl", "vlxl", "Veltrane XL"},
    };
    ASSERT_EQ(GetResizeMethodCount(), 11);
    for (int i = 0; i < 11; ++i) {
        const Filter* method = GetResizeMethod(i);
        ASSERT_NE(method, nullptr) << i;
        EXPECT_EQ(method->GetKey(), wxString(rows[i].key)) << i;
        EXPECT_EQ(method->GetMethodId(), IdOf(rows[i].id)) << rows[i].key;
        EXPECT_EQ(FindResizeMethodById(IdOf(rows[i].id)), i) << rows[i].key;
        if (rows[i].displayName) {
            EXPECT_EQ(method->GetDisplayName(), wxString(rows[i].displayName)) << rows[i].key;
        }
    }
}

TEST_F(ResizeMethodsTest, VeltraneXlIsTheDefaultMethodWithItsGenericPreset) {
    EXPECT_EQ(GetDefaultResizeMethodIndex(), kVeltraneXlIndex);
    std::unique_ptr<Filter> settings = CreateResizeMethodSettings(-1);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetKey(), wxString("veltranexl"));
    EXPECT_EQ(settings->GetMethodIndex(), kVeltraneXlIndex);
    // Generic stores unsharp masking off, so the first three are disabled; the heading reads
    // enabled 1, followed by the four Fine-tuning values 90, 20, 40 and 30.
    ExpectValues(*settings,
                 {{false, 0.0f},
                  {false, 1.0f},
                  {false, 2.5f},
                  {true, 1.0f},
                  {true, 90.0f},
                  {true, 20.0f},
                  {true, 40.0f},
                  {true, 30.0f}},
                 "default settings");
    // The switch reports the state of unsharp masking, which is off here.
    EXPECT_FALSE(settings->IsOnByKey("nousm"));
}

TEST_F(ResizeMethodsTest, VeltraneDescribesItsEightSettings) {
    ExpectDescriptors(
        kVeltraneIndex,
        {
            {"Unsharp masking", SettingSwitch, -1, 1, "nousm", "disable-unsharpmasking"},
            {"Intensity", SettingFloat, 0, 5, "in", "intensity"},
            {"Radius", SettingFloat, 0, 10, "ra", "radius"},
            {"Fine-tuning", SettingHeading, -1, 1, "", ""},
            {"Artificial detail", SettingFloat, 0, 100, "de", "detail"},
            {"Strength", SettingFloat, 0, 100, "st", "strength"},
            {"Sensitivity", SettingFloat, 0, 100, "se", "sensitivity"},
            {"Use anti-aliasing", SettingOnOff, 0, 1, "aa", "anti-aliasing"},
        });
}

TEST_F(ResizeMethodsTest, VeltraneXlDescribesItsEightSettings) {
    ExpectDescriptors(
        kVeltraneXlIndex,
        {
            {"Unsharp masking", SettingSwitch, -1, 1, "nousm", "disable-unsharpmasking"},
            {"Intensity", SettingFloat, 0, 5, "in", "intensity"},
            {"Radius", SettingFloat, 0, 10, "ra", "radius"},
            {"Fine-tuning", SettingHeading, -1, 1, "", ""},
            {"Sharpness", SettingFloat, 0, 100, "sh", "sharpness"},
            {"Artificial detail", SettingFloat, 0, 100, "de", "detail"},
            {"Edge boost", SettingFloat, 0, 100, "eb", "edgeboost"},
            {"Detail boost", SettingFloat, 0, 100, "db", "detailboost"},
        });
}

TEST_F(ResizeMethodsTest, VeltranePresetsHoldTheirValuesAllEnabled) {
    struct PresetRow {
        const char* name;
        std::vector<float> values;
    };
    // Eight values in descriptor order: switch, intensity, radius, heading, detail, strength,
    // sensitivity, anti-aliasing; only Text turns anti-aliasing on.
    const PresetRow rows[] = {
        {"Generic", {1, 1, 2.5f, 1, 5, 50, 40, 0}},
        {"Photo - Regular", {1, 2, 2, 1, 10, 50, 40, 0}},
        {"Photo - Detailed", {1, 2.5f, 3, 1, 5, 65, 60, 0}},
        {"Photo - Soft", {1, 1, 2, 1, 5, 30, 35, 0}},
        {"Photo - Portrait", {1, 2.25f, 2.75f, 1, 15, 75, 65, 0}},
        {"Photo - Grained", {1, 1.5f, 1.75f, 1, 30, 40, 25, 0}},
        {"Graphics - Regular", {1, 1, 2.5f, 1, 10, 75, 70, 0}},
        {"Graphics - Strong Edges", {1, 2.25f, 2.75f, 1, 10, 90, 85, 0}},
        {"Text", {1, 3, 3.5f, 1, 0, 100, 100, 1}},
    };
    std::vector<std::string> expectedNames;
    for (const PresetRow& row : rows) {
        expectedNames.push_back(row.name);
        const amMethodPreset* preset = Preset(kVeltraneIndex, row.name);
        ASSERT_NE(preset, nullptr) << row.name;
        std::vector<ExpectedValue> expected;
        for (float value : row.values)
            expected.push_back({true, value});
        ExpectValues(*preset, expected, row.name);
    }
    EXPECT_EQ(BuiltInNames(kVeltraneIndex), expectedNames);
}

TEST_F(ResizeMethodsTest, VeltraneXlPresetsHoldTheirValuesWithUnsharpMaskingStoredOff) {
    struct PresetRow {
        const char* name;
        bool unsharpMasking;
        std::vector<float> fineTuning;
    };
    const PresetRow rows[] = {
        {"Generic", false, {90, 20, 40, 30}},
        {"Photo - Soft", true, {75, 20, 10, 10}},
        {"Photo - Detailed", true, {95, 20, 35, 45}},
        {"Graphics", false, {100, 0, 80, 10}},
        {"Reduce noise/artifacts", false, {0, 15, 0, 60}},
        {"Text", false, {100, 0, 100, 0}},
        {"Downsize", false, {10, 0, 0, 0}},
    };
    std::vector<std::string> expectedNames;
    for (const PresetRow& row : rows) {
        expectedNames.push_back(row.name);
        const amMethodPreset* preset = Preset(kVeltraneXlIndex, row.name);
        ASSERT_NE(preset, nullptr) << row.name;
        const bool on = row.unsharpMasking;
        // The switch holds 1 when on and 0 when off. Intensity and radius always hold 1 and 2.5
        // but share the switch's enabled flag. The heading is enabled with 1.
        std::vector<ExpectedValue> expected = {
            {on, on ? 1.0f : 0.0f}, {on, 1.0f}, {on, 2.5f}, {true, 1.0f}};
        for (float value : row.fineTuning)
            expected.push_back({true, value});
        ExpectValues(*preset, expected, row.name);
        // The nousm entry gives the preset's unsharp masking state.
        EXPECT_EQ(preset->IsOnByKey("nousm"), on) << row.name;
    }
    EXPECT_EQ(BuiltInNames(kVeltraneXlIndex), expectedNames);
}

TEST_F(ResizeMethodsTest, EveryPresetReadsBackFromItsOptionString) {
    for (int method : {kVeltraneIndex, kVeltraneXlIndex}) {
        for (const amMethodPreset* preset : GetResizeMethod(method)->GetBuiltInPresets()) {
            const std::string context = GetResizeMethod(method)->GetKey().ToStdString() + " " +
                                        preset->GetName().ToStdString();
            const wxString text = preset->ToOptionString();
            // Read as stored presets are read: into values that are all enabled and 0. A group
            // heading's float is not part of the string.
            amMethodPreset settings(*GetResizeMethod(method), "read back");
            settings.FromOptionString(text);
            // Enabled flags are compared for every entry; values only where the text carries them,
            // which excludes disabled entries and the heading.
            for (int i = 0; i < preset->GetCount(); ++i) {
                EXPECT_EQ(settings.IsEnabled(i), preset->IsEnabled(i))
                    << context << " " << i << ": " << text.ToStdString();
                const bool heading = preset->GetValueAt(i)->GetDescriptor()->kind == SettingHeading;
                if (preset->IsEnabled(i) && !heading) {
                    EXPECT_EQ(settings.GetValue(i), preset->GetValue(i)) << context << " " << i;
                }
            }
        }
    }
}
