/*
 * Tests the preset choice's rules without a window, all on the Bilinear method. Its presets are
 * "With Unsharp masking", "Without Unsharp masking" and "Custom-made", and user presets go in
 * before Custom-made. The tests cover which presets become entries, which entry a set of values
 * selects, how Custom-made gathers edits and values, the button states, lookup by name, and
 * applying an entry to documents. Presets are added to the registered method itself, so they last
 * only until PanelTest's TearDown unregisters the methods.
 */
#include "app/PresetChoice.h"

#include "PanelTestSupport.h"
#include "document/FilterDoc.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/amMethodPreset.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Positions of the two methods in the registry.
constexpr int kBilinear = 1;
constexpr int kLanczos = 8;
// Bilinear's values: the unsharp masking switch, intensity, radius.
constexpr int kIntensity = 1;

class PresetChoiceTest : public PanelTest {
protected:
    Filter& Bilinear() { return *GetResizeMethod(kBilinear); }

    std::unique_ptr<Filter> BilinearWith(bool usm, float intensity, float radius) {
        std::unique_ptr<Filter> settings = CreateResizeMethodSettings(kBilinear);
        // Set takes the enabled flag first. With unsharp masking off all three values are
        // disabled, and the switch itself is 1 or 0.
        settings->GetValueAt(0)->Set(usm, usm ? 1.0f : 0.0f);
        settings->GetValueAt(1)->Set(usm, intensity);
        settings->GetValueAt(2)->Set(usm, radius);
        return settings;
    }

    amMethodPreset* AddUserPreset(const wxString& name, bool usm, float intensity) {
        // Every user preset has radius 2.5, so presets differ only in the switch and intensity.
        auto preset = std::make_unique<amMethodPreset>(Bilinear(), name);
        preset->GetValueAt(0)->Set(usm, usm ? 1.0f : 0.0f);
        preset->GetValueAt(1)->Set(usm, intensity);
        preset->GetValueAt(2)->Set(usm, 2.5f);
        amMethodPreset* added = preset.get();
        // The method takes ownership; the raw pointer stays valid for the test.
        Bilinear().AddCustomPreset(preset.release());
        return added;
    }
};

std::vector<wxString> Labels(const std::vector<PresetChoiceEntry>& entries) {
    std::vector<wxString> labels;
    for (const PresetChoiceEntry& entry : entries)
        labels.push_back(entry.label);
    return labels;
}

} // namespace

TEST_F(PresetChoiceTest, EntriesAreTheEnabledPresetsWithTheFirstMarked) {
    std::vector<PresetChoiceEntry> entries = BuildPresetChoiceEntries(Bilinear());
    // The " *" mark goes to the first preset of the list. Custom-made's entry points at list
    // position 2.
    EXPECT_EQ(Labels(entries), (std::vector<wxString>{"With Unsharp masking *",
                                                      "Without Unsharp masking", "Custom-made"}));
    EXPECT_EQ(entries[2].presetIndex, 2);

    AddUserPreset("Mine", true, 3.0f);
    // Flags of 0 hide the first preset, so each entry's presetIndex now runs one ahead of its
    // entry number.
    Bilinear().GetAllPresets()[0]->SetFlags(0); // hidden in the preferences
    entries = BuildPresetChoiceEntries(Bilinear());
    // The mark belongs to the list's first preset, which is hidden now.
    EXPECT_EQ(Labels(entries),
              (std::vector<wxString>{"Without Unsharp masking", "Mine", "Custom-made"}));
    EXPECT_EQ(entries[0].presetIndex, 1);
    EXPECT_EQ(entries[1].presetIndex, 2);
    EXPECT_EQ(entries[2].presetIndex, 3);
}

TEST_F(PresetChoiceTest, ValuesSelectTheFirstEqualPresetElseCustomMade) {
    struct Case {
        const char* what;
        bool usm;
        float intensity;
        float radius;
        int entry;
    } cases[] = {
        {"the first preset", true, 1.0f, 2.5f, 0},
        {"the second preset", false, 0.0f, 2.5f, 1},
        {"disabled values match whatever their numbers", false, 4.0f, 9.0f, 1},
        {"an edited intensity", true, 3.0f, 2.5f, 2},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Filter> values = BilinearWith(c.usm, c.intensity, c.radius);
        EXPECT_EQ(MatchPresetEntry(Bilinear(), *values), c.entry) << c.what;
    }
    // "Custom-made" holds the first preset's values, yet the first preset is chosen; a mixed
    // value matches nothing.
    std::unique_ptr<Filter> first = BilinearWith(true, 1.0f, 2.5f);
    // The third argument marks intensity as mixed, so nothing matches and the values fall to
    // Custom-made (entry 2).
    EXPECT_EQ(MatchPresetEntry(Bilinear(), *first, {false, true, false}), 2);
}

TEST_F(PresetChoiceTest, TwoPresetsWithTheSameValuesSelectTheEarlierOne) {
    // "Plain" equals "Without" and follows it, so entry 1 wins. "Strong" then lands at entry 3,
    // before Custom-made at 4.
    AddUserPreset("Plain", false, 0.0f);
    std::unique_ptr<Filter> values = BilinearWith(false, 0.0f, 2.5f);
    EXPECT_EQ(MatchPresetEntry(Bilinear(), *values), 1);
    std::unique_ptr<Filter> mine = BilinearWith(true, 4.0f, 2.5f);
    AddUserPreset("Strong", true, 4.0f);
    EXPECT_EQ(MatchPresetEntry(Bilinear(), *mine), 3);
}

TEST_F(PresetChoiceTest, CustomMadeCollectsAnEditThatMatchesNoPreset) {
    amMethodPreset* customMade = Bilinear().GetAllPresets().back();
    std::unique_ptr<Filter> edited = BilinearWith(true, 3.5f, 2.5f);
    // An edit matching no preset is copied into Custom-made, enabled, and its entry (2) is
    // returned.
    EXPECT_EQ(FollowEditInPresets(Bilinear(), *edited, kIntensity), 2);
    EXPECT_EQ(customMade->GetValue(kIntensity), 3.5f);
    EXPECT_TRUE(customMade->IsEnabled(kIntensity));

    std::unique_ptr<Filter> back = BilinearWith(true, 1.0f, 2.5f);
    // Values equal to the first preset select it and leave Custom-made's 3.5 in place.
    EXPECT_EQ(FollowEditInPresets(Bilinear(), *back, kIntensity), 0);
    EXPECT_EQ(customMade->GetValue(kIntensity), 3.5f) << "untouched once a preset matches";
}

TEST_F(PresetChoiceTest, ButtonsFollowTheEntryAndTheDetails) {
    struct Case {
        const char* what;
        int entry;
        bool userDefined;
        bool details;
        bool save;
        bool remove;
    } cases[] = {
        {"Custom-made", 3, true, true, true, false},
        {"Custom-made, details hidden", 3, true, false, false, false},
        {"a built-in preset", 0, false, true, false, false},
        {"a user preset", 2, true, true, false, true},
        {"a user preset, details hidden", 2, true, false, false, false},
        {"no entry", -1, false, true, false, false},
    };
    for (const Case& c : cases) {
        // Four entries, so 3 is Custom-made. Save needs that entry with details shown; remove
        // needs a user preset other than Custom-made with details shown.
        const PresetButtonStates states =
            GetPresetButtonStates(c.entry, 4, c.userDefined, c.details);
        EXPECT_EQ(states.save, c.save) << c.what;
        EXPECT_EQ(states.remove, c.remove) << c.what;
    }
}

TEST_F(PresetChoiceTest, TypedNamesFindPresetsIgnoringCase) {
    amMethodPreset* mine = AddUserPreset("My Preset", true, 2.0f);
    // Names are compared regardless of case, and an unknown name gives null.
    EXPECT_EQ(FindPresetForName(Bilinear(), "custom-MADE"), Bilinear().GetAllPresets().back());
    EXPECT_EQ(FindPresetForName(Bilinear(), "WITH unsharp masking"), Bilinear().GetAllPresets()[0]);
    EXPECT_EQ(FindPresetForName(Bilinear(), "my preset"), mine);
    EXPECT_EQ(FindPresetForName(Bilinear(), "Unknown"), nullptr);
}

TEST_F(PresetChoiceTest, AnEntryGoesToTheDocumentsOfTheFirstMethodAndBecomesTheDefault) {
    FilterDoc first;
    first.SetMethodIndex(kBilinear);
    FilterDoc second;
    second.SetMethodIndex(kBilinear);
    second.GetMethodSettings()->GetValueAt(kIntensity)->Set(true, 4.0f);
    FilterDoc other;
    other.SetMethodIndex(kLanczos);
    const std::vector<float> lanczosBefore = {other.GetMethodSettings()->GetValue(0),
                                              other.GetMethodSettings()->GetValue(1)};

    // The first document's method decides which documents take the entry. Both Bilinear documents
    // get "Without Unsharp masking", the second losing its edited intensity, and the Lanczos
    // document keeps its values.
    ASSERT_TRUE(ApplyPresetEntry({&first, &second, &other}, 1));
    const amMethodPreset& without = *Bilinear().GetAllPresets()[1];
    EXPECT_TRUE(first.GetMethodSettings()->HasSameValues(without.GetValues()));
    EXPECT_TRUE(second.GetMethodSettings()->HasSameValues(without.GetValues()));
    EXPECT_EQ(other.GetMethodSettings()->GetValue(0), lanczosBefore[0]);
    EXPECT_EQ(Bilinear().GetDefaultPresetName(), "Without Unsharp masking");

    // "Custom-made" gives what it collected and becomes the default as well.
    Bilinear().GetAllPresets().back()->GetValueAt(kIntensity)->Set(true, 3.25f);
    ASSERT_TRUE(ApplyPresetEntry({&first}, 2));
    EXPECT_EQ(first.GetMethodSettings()->GetValue(kIntensity), 3.25f);
    EXPECT_EQ(Bilinear().GetDefaultPresetName(), "Custom-made");

    // With three entries, 3 is out of range and fails, as does an empty document list.
    EXPECT_FALSE(ApplyPresetEntry({&first}, 3));
    EXPECT_FALSE(ApplyPresetEntry({}, 0));
}

// Values a vanished preset left in the documents go into "Custom-made" only when that is the
// entry selected, and never into a preset that a hidden "Custom-made" leaves last.
TEST_F(PresetChoiceTest, CustomMadeKeepsTheValuesOnlyAsTheLastEntryShown) {
    amMethodPreset* mine = AddUserPreset("Mine", true, 3.0f);
    const amMethodPreset* customMade = Bilinear().GetAllPresets().back();
    const std::unique_ptr<Filter> values = BilinearWith(true, 4.5f, 1.5f);
    const struct {
        const char* name;
        bool customMadeShown;
        int entry;
        float customMadeIntensity;
        float mineIntensity;
    } cases[] = {
        {"another entry", true, 2, 1.0f, 3.0f},
        {"no entry", true, -1, 1.0f, 3.0f},
        {"Custom-made hidden, Mine last", false, 2, 1.0f, 3.0f},
        {"Custom-made, the last entry", true, 3, 4.5f, 3.0f},
    };
    for (const auto& c : cases) {
        // Each case resets Custom-made's flags and intensity. PresetUserDefined alone hides it,
        // which leaves Mine as the last entry, at 2.
        Bilinear().GetAllPresets().back()->SetFlags(
            c.customMadeShown ? amMethodPreset::kCustomMadeFlags : PresetUserDefined);
        Bilinear().GetAllPresets().back()->GetValueAt(kIntensity)->SetValue(1.0f);
        // Only the last case, Custom-made selected as the last entry, copies 4.5; Mine keeps 3.0
        // in every case.
        KeepValuesInCustomMade(Bilinear(), *values, c.entry);
        EXPECT_EQ(customMade->GetValue(kIntensity), c.customMadeIntensity) << c.name;
        EXPECT_EQ(mine->GetValue(kIntensity), c.mineIntensity) << c.name;
    }
    // The last case copied radius 1.5 as well, not only intensity.
    EXPECT_EQ(customMade->GetValue(2), 1.5f);
}
