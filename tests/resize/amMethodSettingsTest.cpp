#include "resize/amMethodSettings.h"

#include "ResizeTestSupport.h"
#include "framework/CommandLineArguments.h"
#include "support/GermanLocale.h"
#include "support/HostileArguments.h"
#include "support/ToolkitAssertsFail.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <wx/string.h>

namespace {

// A method with every kind of setting: the unsharp-masking switch with the two values it
// governs, a heading with a float and an on/off value under it, and a second switch with one.
const std::vector<FilterSettingInfo>& TestDescriptors() {
    static const std::vector<FilterSettingInfo> table = {
        {1, "Unsharp masking", SettingSwitch, -1.0f, 1.0f, "nousm", "disable-unsharpmasking"},
        {1, "Intensity", SettingFloat, 0.0f, 5.0f, "in", "intensity"},
        {1, "Radius", SettingFloat, 0.0f, 10.0f, "ra", "radius"},
        {1, "Fine-tuning", SettingHeading, -1.0f, 1.0f, "", ""},
        {1, "Artificial detail", SettingFloat, 0.0f, 100.0f, "de", "detail"},
        {1, "Use anti-aliasing", SettingOnOff, 0.0f, 1.0f, "aa", "anti-aliasing"},
        {1, "Extra", SettingSwitch, -1.0f, 1.0f, "noextra", "disable-extra"},
        {1, "Amount", SettingFloat, -2.0f, 2.0f, "am", "amount"},
    };
    return table;
}

// Counts the notifications a value receives, as the method panel's controls would see them.
class CountingValue : public amMethodSettingValue {
public:
    CountingValue(const FilterSettingInfo* descriptor, float value, bool enabled)
        : amMethodSettingValue(descriptor, value, enabled) {}
    void OnEnabledChanged(bool) override { ++notifications; }
    int notifications = 0;
};

using Value = ExpectedValue;

// Settings over the test descriptors with the given values, in descriptor order.
class TestSettings : public amMethodSettings {
public:
    explicit TestSettings(const std::vector<Value>& values) {
        const auto& table = TestDescriptors();
        for (size_t i = 0; i < table.size(); ++i)
            AddValue(new CountingValue(&table[i], values[i].value, values[i].enabled));
    }
    int Notifications(int index) const {
        return static_cast<const CountingValue*>(GetValueAt(index))->notifications;
    }
};

const std::vector<Value> kDefaults = {{true, 1.0f}, {true, 1.0f}, {true, 2.5f}, {true, 1.0f},
                                      {true, 5.0f}, {true, 0.0f}, {true, 1.0f}, {true, 0.5f}};

} // namespace

TEST(amMethodSettingValueTest, EqualityIgnoresTheFloatsOfDisabledValues) {
    struct Case {
        Value a, b;
        bool equal;
    } cases[] = {
        {{false, 1.0f}, {false, 7.0f}, true}, {{true, 1.0f}, {true, 1.0f}, true},
        {{true, 1.0f}, {true, 1.5f}, false},  {{true, 1.0f}, {false, 1.0f}, false},
        {{false, 1.0f}, {true, 1.0f}, false},
    };
    for (const Case& c : cases) {
        const amMethodSettingValue a(nullptr, c.a.value, c.a.enabled);
        const amMethodSettingValue b(nullptr, c.b.value, c.b.enabled);
        EXPECT_EQ(a == b, c.equal)
            << c.a.enabled << "/" << c.a.value << " vs " << c.b.enabled << "/" << c.b.value;
    }
}

TEST(amMethodSettingValueTest, OnlySetNotifies) {
    CountingValue value(nullptr, 0.0f, false);
    value.SetValue(3.0f);
    value.SetEnabled(true);
    EXPECT_EQ(value.notifications, 0);
    value.Set(false, 2.0f);
    EXPECT_EQ(value.notifications, 1);
    EXPECT_FALSE(value.IsEnabled());
    EXPECT_EQ(value.GetValue(), 2.0f);
}

TEST(amMethodSettingsTest, AccessorsOutOfRangeGiveZeroAndFalse) {
    TestSettings settings(kDefaults);
    for (int index : {-1, 8, 100}) {
        EXPECT_EQ(settings.GetValue(index), 0.0f) << index;
        EXPECT_FALSE(settings.IsEnabled(index)) << index;
        EXPECT_FALSE(settings.IsOn(index)) << index;
        EXPECT_EQ(settings.GetGovernedCount(index), 0) << index;
    }
}

TEST(amMethodSettingsTest, IsOnNeedsEnabledAndATruncatedOne) {
    struct Case {
        Value value;
        bool on;
    } cases[] = {
        {{true, 1.0f}, true},  {{true, 1.9f}, true},   {{true, 0.9f}, false},
        {{true, 2.0f}, false}, {{false, 1.0f}, false}, {{true, -1.0f}, false},
    };
    for (const Case& c : cases) {
        std::vector<Value> values = kDefaults;
        values[5] = c.value;
        TestSettings settings(values);
        EXPECT_EQ(settings.IsOn(5), c.on) << c.value.enabled << "/" << c.value.value;
    }
}

TEST(amMethodSettingsTest, KeyLookupsIgnoreCase) {
    std::vector<Value> values = kDefaults;
    values[2] = {true, 3.25f};
    TestSettings settings(values);
    EXPECT_TRUE(settings.IsOnByKey("NOUSM"));
    EXPECT_TRUE(settings.IsOnByKey("NoUsm"));
    EXPECT_EQ(settings.GetValueByKey("RA"), 3.25f);
    EXPECT_FALSE(settings.IsOnByKey("missing"));
    EXPECT_EQ(settings.GetValueByKey("missing"), 0.0f);
    // The heading's empty key matches nothing.
    EXPECT_EQ(settings.GetValueByKey(""), 0.0f);
}

TEST(amMethodSettingsTest, GovernedCountRunsToTheNextSwitchOrHeading) {
    TestSettings settings(kDefaults);
    const int expected[] = {2, 0, 0, 2, 0, 0, 1, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(settings.GetGovernedCount(i), expected[i]) << "value " << i;
}

TEST(amMethodSettingsTest, SetValueCopiesBothFieldsAndNotifies) {
    TestSettings settings(kDefaults);
    settings.SetValue(1, amMethodSettingValue(nullptr, 4.5f, false));
    EXPECT_FALSE(settings.IsEnabled(1));
    EXPECT_EQ(settings.GetValue(1), 4.5f);
    EXPECT_EQ(settings.Notifications(1), 1);
    settings.SetValue(42, amMethodSettingValue(nullptr, 1.0f, true));
}

TEST(amMethodSettingsTest, HasSameValuesComparesPairwise) {
    TestSettings settings(kDefaults);
    TestSettings same(kDefaults);
    EXPECT_TRUE(settings.HasSameValues(same.GetValues()));

    std::vector<Value> disabledDiffers = kDefaults;
    disabledDiffers[7] = {true, 0.5f};
    TestSettings a(disabledDiffers);
    disabledDiffers[7] = {false, 0.5f};
    TestSettings b(disabledDiffers);
    disabledDiffers[7] = {false, 1.5f};
    TestSettings c(disabledDiffers);
    EXPECT_FALSE(a.HasSameValues(b.GetValues()));
    EXPECT_TRUE(b.HasSameValues(c.GetValues()));

    amMethodSettings shorter;
    EXPECT_FALSE(settings.HasSameValues(shorter.GetValues()));
}

TEST(amMethodSettingsTest, HashIgnoresDisabledValues) {
    std::vector<Value> values = kDefaults;
    values[4] = {false, 5.0f};
    TestSettings a(values);
    values[4] = {false, 77.0f};
    TestSettings b(values);
    values[4] = {true, 77.0f};
    TestSettings c(values);
    EXPECT_EQ(a.GetHash(), b.GetHash());
    EXPECT_NE(a.GetHash(), c.GetHash());
    EXPECT_EQ(amMethodSettings().GetHash(), 0u);
}

// A heading holds no setting: built-in presets give it 1, a preset read back from the settings
// a blank 0. Settings that differ only there are the same, and hash alike; a value of another
// kind that differs as much still counts.
TEST(amMethodSettingsTest, AHeadingsValueCountsNeitherInComparisonNorInTheHash) {
    std::vector<Value> values = kDefaults;
    TestSettings builtIn(values);
    values[3] = {true, 0.0f};
    TestSettings readBack(values);
    EXPECT_TRUE(builtIn.HasSameValues(readBack.GetValues()));
    EXPECT_EQ(builtIn.GetHash(), readBack.GetHash());

    values = kDefaults;
    values[5] = {true, 1.0f};
    TestSettings onOffDiffers(values);
    EXPECT_FALSE(builtIn.HasSameValues(onOffDiffers.GetValues()));
    EXPECT_NE(builtIn.GetHash(), onOffDiffers.GetHash());
}

TEST(amMethodSettingsTest, ToOptionStringWritesEachKindAsItsRuleSays) {
    struct Case {
        std::vector<Value> values;
        const char* expected;
    } cases[] = {
        // Switches that are on write nothing; the heading never writes.
        {kDefaults, "-in 1 -ra 2.5 -de 5 -aa 0 -am 0.5"},
        // A switch that is off writes its key; floats are written even when disabled.
        {{{false, 0.0f},
          {false, 1.0f},
          {false, 2.5f},
          {true, 1.0f},
          {true, 0.0f},
          {true, 1.0f},
          {false, 0.0f},
          {false, -1.25f}},
         "-nousm -in 1 -ra 2.5 -de 0 -aa 1 -noextra -am -1.25"},
        // Four decimals at most, trailing zeros dropped; on/off writes 1 only when on.
        {{{true, 1.0f},
          {true, 1.0f / 3.0f},
          {true, 10.0f},
          {true, 1.0f},
          {true, 99.99999f},
          {true, 0.7f},
          {true, 1.0f},
          {true, 0.0f}},
         "-in 0.3333 -ra 10 -de 100 -aa 0 -am 0"},
        {{{true, 1.0f},
          {true, 1.0f},
          {true, 2.5f},
          {true, 1.0f},
          {true, 5.0f},
          {false, 1.0f},
          {true, 1.0f},
          {true, 0.5f}},
         "-in 1 -ra 2.5 -de 5 -aa 0 -am 0.5"},
    };
    for (const Case& c : cases) {
        TestSettings settings(c.values);
        EXPECT_EQ(settings.ToOptionString(), wxString(c.expected));
    }
}

TEST(amMethodSettingsTest, FromOptionStringAppliesSwitchesAndClampedValues) {
    struct Case {
        const char* text;
        std::vector<Value> expected;
    } cases[] = {
        // An empty string turns every switch on and changes nothing else.
        {"", kDefaults},
        // A switch found is off with 0.0 and disables what it governs, keeping their floats.
        {"-nousm",
         {{false, 0.0f},
          {false, 1.0f},
          {false, 2.5f},
          {true, 1.0f},
          {true, 5.0f},
          {true, 0.0f},
          {true, 1.0f},
          {true, 0.5f}}},
        // Values beyond the range are clamped.
        {"-in 9 -ra -0 -de 250 -am -3",
         {{true, 1.0f},
          {true, 5.0f},
          {true, 0.0f},
          {true, 1.0f},
          {true, 100.0f},
          {true, 0.0f},
          {true, 1.0f},
          {true, -2.0f}}},
        // On/off values are 1 when their truncation is not 0.
        {"-aa 0.7",
         {kDefaults[0],
          kDefaults[1],
          kDefaults[2],
          kDefaults[3],
          kDefaults[4],
          {true, 0.0f},
          kDefaults[6],
          kDefaults[7]}},
        {"-aa 1.9",
         {kDefaults[0],
          kDefaults[1],
          kDefaults[2],
          kDefaults[3],
          kDefaults[4],
          {true, 1.0f},
          kDefaults[6],
          kDefaults[7]}},
        // Long keys are accepted too.
        {"--intensity=2.25 --radius 4",
         {{true, 1.0f},
          {true, 2.25f},
          {true, 4.0f},
          {true, 1.0f},
          {true, 5.0f},
          {true, 0.0f},
          {true, 1.0f},
          {true, 0.5f}}},
        // A value that is not a finite decimal number keeps the old value.
        {"-in abc -ra 1,5 -de inf -am 0x1", kDefaults},
        {"-de nan -in 1e400", kDefaults},
    };
    for (const Case& c : cases) {
        TestSettings settings(kDefaults);
        settings.FromOptionString(c.text);
        ExpectValues(settings, c.expected, c.text);
    }
}

TEST(amMethodSettingsTest, FromOptionStringWithAnErrorChangesNothing) {
    // Switches off and a few values changed, so that a partial read would show.
    std::vector<Value> start = kDefaults;
    start[0] = {false, 0.0f};
    start[6] = {false, 0.0f};
    start[1] = {true, 3.0f};
    for (const char* text : {"-in 2 -zz 1", "-in", "-IN 2", "-in 2 stray", "-nousm 1 -in 2"}) {
        TestSettings settings(start);
        settings.FromOptionString(text);
        ExpectValues(settings, start, text);
        for (int i = 0; i < settings.GetCount(); ++i)
            EXPECT_EQ(settings.Notifications(i), 0) << text;
    }
}

// A long option without a name ("--" and a character no option name starts with) made the
// toolkit's parser assert on every method, each time for most of a second; the fuzz target
// found it. Such an option is unknown, so the whole string is refused like any other error.
TEST(amMethodSettingsTest, ALongOptionWithoutANameChangesNothingAndSetsOffNoAssertion) {
    std::ifstream file(std::string(AMP_TEST_DATA_DIR) +
                       "/findings/method-options-nameless-long-option.txt");
    ASSERT_TRUE(file.is_open());
    const std::string finding{std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>()};
    ASSERT_EQ(finding, "--]nnn");
    ToolkitAssertsFail assertsFail;
    for (const char* text : {finding.c_str(), "-in 2 --]", "--=1 -in 2", "-in 2 --.x -de 7"}) {
        TestSettings settings(kDefaults);
        settings.FromOptionString(text);
        ExpectValues(settings, kDefaults, text);
    }
    // A long option that has a name is still read.
    TestSettings settings(kDefaults);
    settings.FromOptionString("--intensity 2 --_ 1");
    EXPECT_EQ(settings.GetValue(1), 1.0f) << "an unknown option refuses the whole string";
    settings.FromOptionString("--intensity 2");
    EXPECT_EQ(settings.GetValue(1), 2.0f);
}

// "--" as the value of an option, with a long option without a name after it: the check
// stopped at the "--", which the parser took as the value before reading on into the
// assertion (the fuzz target's finding, and "-de -- --=" of a batch item). Such a string is
// refused as a whole; no other shape of argument sets off an assertion either.
TEST(amMethodSettingsTest, NoArgumentListSetsOffAnAssertionOfTheParser) {
    std::ifstream file(std::string(AMP_TEST_DATA_DIR) +
                       "/findings/method-options-value-dashdash.txt");
    const std::string finding{std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>()};
    ASSERT_EQ(finding, "-in -- --.");
    ToolkitAssertsFail assertsFail;
    for (const char* text : {finding.c_str(), "-de -- --=", "-nousm -in -- -ra 3 --."}) {
        TestSettings settings(kDefaults);
        settings.FromOptionString(text);
        ExpectValues(settings, kDefaults, text);
    }
    for (const ArgumentTexts& texts : HostileArgumentLists("in", "intensity", "nousm")) {
        wxString text;
        for (const std::string& argument : texts)
            text += " \"" + wxString::FromUTF8(argument) + "\"";
        TestSettings settings(kDefaults);
        settings.FromOptionString(text);
        if (FindUnreadableArgument(ToArguments(texts)) >= 0)
            ExpectValues(settings, kDefaults, std::string(text.utf8_str()).substr(0, 80));
    }
}

TEST(amMethodSettingsTest, OnlySwitchChangesNotify) {
    TestSettings settings(kDefaults);
    settings.FromOptionString("-nousm -in 3 -de 7 -aa 1");
    const int expected[] = {1, 1, 1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(settings.Notifications(i), expected[i]) << "value " << i;
}

TEST(amMethodSettingsTest, AnAbsentSwitchKeepsTheFlagsOfWhatItGoverns) {
    std::vector<Value> start = kDefaults;
    start[0] = {false, 0.0f};
    start[1] = {false, 1.0f};
    start[2] = {true, 2.5f};
    TestSettings settings(start);
    settings.FromOptionString("-in 2");
    ExpectValues(settings,
                 {{true, 1.0f},
                  {false, 2.0f},
                  {true, 2.5f},
                  kDefaults[3],
                  kDefaults[4],
                  kDefaults[5],
                  kDefaults[6],
                  kDefaults[7]},
                 "-in 2");
}

namespace {

// Writing and reading back restores every switch and value; numbers travel in the C locale
// whatever the user's.
void ExpectRoundTrips() {
    const std::vector<std::vector<Value>> cases = {
        kDefaults,
        {{false, 0.0f},
         {false, 4.75f},
         {false, 0.125f},
         {true, 1.0f},
         {true, 33.5f},
         {true, 1.0f},
         {false, 0.0f},
         {false, -1.5f}},
        {{true, 1.0f},
         {true, 0.0625f},
         {true, 9.9375f},
         {true, 1.0f},
         {true, 0.0f},
         {true, 0.0f},
         {true, 1.0f},
         {true, 1.75f}},
    };
    for (const auto& values : cases) {
        TestSettings written(values);
        const wxString text = written.ToOptionString();
        TestSettings read(kDefaults);
        read.FromOptionString(text);
        ExpectValues(read, values, text.ToStdString());
    }
}

} // namespace

TEST(amMethodSettingsTest, OptionStringsRoundTrip) {
    ExpectRoundTrips();
}

TEST(amMethodSettingsTest, OptionStringsRoundTripUnderACommaDecimalLocale) {
    GermanLocale german;
    ASSERT_TRUE(german.Active())
        << "the locale de_DE.UTF-8 is missing; generate it to run this test";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 2.5);
    ASSERT_STREQ(buffer, "2,5") << "the locale does not use a decimal comma";
    ExpectRoundTrips();
    TestSettings settings(kDefaults);
    settings.FromOptionString("-ra 1,5");
    EXPECT_EQ(settings.GetValue(2), 2.5f);
}
