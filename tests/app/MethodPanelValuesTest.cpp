/*
 * Tests the functions that carry method settings between the selected documents and the method
 * panel's controls. ReadMethodSelection sorts a selection into no document, several methods, or
 * one method, with a copy of the settings and a mixed flag per value. ControlValuesForSettings
 * turns settings plus those flags into one state digit per control: 0 disabled, 1 enabled, 2
 * mixed. ApplyControlEdit writes one edited control into every document and rewrites the control
 * states. BuildSettingsFromControls makes new settings from the controls, filling gaps from the
 * first document or a preset.
 */
#include "app/MethodPanelValues.h"

#include "PanelTestSupport.h"
#include "document/FilterDoc.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/amMethodPreset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Method indices as given to SetMethodIndex and GetResizeMethod.
constexpr int kBilinear = 1;
constexpr int kLanczos = 8;
constexpr int kVeltrane = 9;
// Veltrane's values: the unsharp masking switch, intensity, radius, the "Fine-tuning" heading,
// detail, strength, sensitivity, anti-aliasing.
constexpr int kSwitch = 0;
// Positions in Veltrane's values. Position 3 is the heading, so the switch rules only positions 1
// and 2.
constexpr int kIntensity = 1;
constexpr int kRadius = 2;
constexpr int kDetail = 4;
constexpr int kAntiAliasing = 7;

using MethodPanelValuesTest = PanelTest;

// A fresh document on Veltrane, with whatever values SetMethodIndex gives it.
std::unique_ptr<FilterDoc> VeltraneDocument() {
    auto document = std::make_unique<FilterDoc>();
    document->SetMethodIndex(kVeltrane);
    return document;
}

// The states of the controls as digits, value 0 first.
std::string States(const std::vector<ControlValue>& controls) {
    // Each state must be a single digit: enabled then mixed gives "12".
    std::string states;
    for (const ControlValue& control : controls)
        states += static_cast<char>('0' + control.state);
    return states;
}

} // namespace

// Two bilinear documents that differ only at position 1 give one method. Their mixed flags are
// {false, true, false}, one per value. The settings match the first document's but are a separate
// object.
TEST_F(MethodPanelValuesTest, ASelectionShowsNothingOneMethodOrSeveral) {
    EXPECT_EQ(ReadMethodSelection({}).kind, MethodSelectionKind::kNoDocument);

    FilterDoc bilinear;
    bilinear.SetMethodIndex(kBilinear);
    FilterDoc lanczos;
    lanczos.SetMethodIndex(kLanczos);
    const MethodSelection several = ReadMethodSelection({&bilinear, &lanczos});
    EXPECT_EQ(several.kind, MethodSelectionKind::kSeveralMethods);
    EXPECT_EQ(several.settings, nullptr);

    FilterDoc other;
    other.SetMethodIndex(kBilinear);
    // Only position 1 differs from the other bilinear document.
    other.GetMethodSettings()->GetValueAt(kIntensity)->SetValue(4.0f);
    const MethodSelection one = ReadMethodSelection({&bilinear, &other});
    ASSERT_EQ(one.kind, MethodSelectionKind::kOneMethod);
    EXPECT_EQ(one.mixed, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(one.settings->HasSameValues(bilinear.GetMethodSettings()->GetValues()));
    EXPECT_NE(one.settings.get(), bilinear.GetMethodSettings()) << "a copy";
}

// An off or mixed switch shows itself as 0 or 2 and turns positions 1 and 2 to 0, even when they
// hold a mixed value. A mixed value shows 2 only under an on switch or past the heading. The
// heading and the values after it stay 1 whatever the switch does.
TEST_F(MethodPanelValuesTest, ASwitchRulesTheControlsUpToTheHeading) {
    struct Case {
        const char* what;
        bool usm;
        std::vector<bool> mixed;
        const char* states;
    } cases[] = {
        {"all on", true, {}, "11111111"},
        {"unsharp masking off", false, {}, "00011111"},
        {"the switch mixed", true, {true}, "20011111"},
        {"intensity mixed", true, {false, true}, "12111111"},
        {"intensity mixed under an off switch", false, {false, true}, "00011111"},
        {"detail mixed", true, {false, false, false, false, true}, "11112111"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FilterDoc> document = VeltraneDocument();
        Filter& settings = *document->GetMethodSettings();
        // The switch's flag and number and its two settings' enabled flags are set together, as a
        // document holds them.
        settings.GetValueAt(kSwitch)->Set(c.usm, c.usm ? 1.0f : 0.0f);
        settings.GetValueAt(kIntensity)->SetEnabled(c.usm);
        settings.GetValueAt(kRadius)->SetEnabled(c.usm);
        const std::vector<ControlValue> controls = ControlValuesForSettings(settings, c.mixed);
        EXPECT_EQ(States(controls), c.states) << c.what;
        // A control carries its document's number whatever its state.
        EXPECT_EQ(controls[kIntensity].value, settings.GetValue(kIntensity)) << c.what;
    }
}

// A number typed for detail lands in both documents. The second document's disabled flag for
// detail is left as it was, and only the number changes. An anti-aliasing control at 1 turns the
// value on in each document.
TEST_F(MethodPanelValuesTest, ATypedNumberReachesEveryDocument) {
    std::unique_ptr<FilterDoc> first = VeltraneDocument();
    std::unique_ptr<FilterDoc> second = VeltraneDocument();
    second->GetMethodSettings()->GetValueAt(kDetail)->Set(false, 40.0f);
    std::vector<ControlValue> controls = ControlValuesForSettings(*first->GetMethodSettings(), {});
    controls[kDetail] = {kControlEnabled, 33.0f};

    ApplyControlEdit(controls, kDetail, {first.get(), second.get()});
    EXPECT_EQ(first->GetMethodSettings()->GetValue(kDetail), 33.0f);
    EXPECT_EQ(second->GetMethodSettings()->GetValue(kDetail), 33.0f);
    EXPECT_FALSE(second->GetMethodSettings()->IsEnabled(kDetail)) << "the flag stays";

    controls[kAntiAliasing] = {kControlEnabled, 1.0f};
    ApplyControlEdit(controls, kAntiAliasing, {first.get(), second.get()});
    EXPECT_TRUE(first->GetMethodSettings()->IsOn(kAntiAliasing));
    EXPECT_TRUE(second->GetMethodSettings()->IsOn(kAntiAliasing));
}

// Unchecking writes switch off, 0, into every document and disables positions 1 and 2. Each
// document keeps its own numbers: intensities 1.5 and 2.5, and the shared radius. The controls are
// rewritten to match. Checking again enables them all. Because the two documents still disagree on
// intensity, it shows 2 again.
TEST_F(MethodPanelValuesTest, UncheckingTheSwitchDisablesItsSettingsKeepingTheirNumbers) {
    std::unique_ptr<FilterDoc> first = VeltraneDocument();
    std::unique_ptr<FilterDoc> second = VeltraneDocument();
    first->GetMethodSettings()->GetValueAt(kIntensity)->SetValue(1.5f);
    second->GetMethodSettings()->GetValueAt(kIntensity)->SetValue(2.5f);
    const float radius = first->GetMethodSettings()->GetValue(kRadius);
    std::vector<ControlValue> controls =
        ControlValuesForSettings(*first->GetMethodSettings(), {false, true});
    const std::vector<FilterDoc*> documents = {first.get(), second.get()};

    controls[kSwitch] = {kControlDisabled, 0.0f};
    ApplyControlEdit(controls, kSwitch, documents);
    EXPECT_EQ(States(controls), "00011111");
    for (const FilterDoc* document : documents) {
        const Filter& settings = *document->GetMethodSettings();
        EXPECT_FALSE(settings.IsEnabled(kSwitch));
        EXPECT_EQ(settings.GetValue(kSwitch), 0.0f);
        EXPECT_FALSE(settings.IsEnabled(kIntensity));
        EXPECT_FALSE(settings.IsEnabled(kRadius));
        EXPECT_EQ(settings.GetValue(kRadius), radius);
        EXPECT_TRUE(settings.IsEnabled(kDetail)) << "beyond the heading";
    }
    EXPECT_EQ(first->GetMethodSettings()->GetValue(kIntensity), 1.5f);
    EXPECT_EQ(second->GetMethodSettings()->GetValue(kIntensity), 2.5f);

    // Checked again, the intensity the documents disagree on shows mixed.
    controls[kSwitch] = {kControlEnabled, 1.0f};
    ApplyControlEdit(controls, kSwitch, documents);
    EXPECT_EQ(States(controls), "12111111");
    EXPECT_EQ(controls[kRadius].value, radius);
    EXPECT_TRUE(second->GetMethodSettings()->IsEnabled(kIntensity));
    EXPECT_EQ(second->GetMethodSettings()->GetValue(kIntensity), 2.5f);
}

// A switch control left mixed takes the first document's switch, here off. That state is written
// into every document and into the control.
TEST_F(MethodPanelValuesTest, AMixedSwitchNeverReachesTheDocuments) {
    std::unique_ptr<FilterDoc> first = VeltraneDocument();
    std::unique_ptr<FilterDoc> second = VeltraneDocument();
    first->GetMethodSettings()->GetValueAt(kSwitch)->Set(false, 0.0f);
    std::vector<ControlValue> controls =
        ControlValuesForSettings(*first->GetMethodSettings(), {true});
    ASSERT_EQ(controls[kSwitch].state, kControlMixed);

    ApplyControlEdit(controls, kSwitch, {first.get(), second.get()});
    // The first document's switch was off: both are off now, with plain flags.
    EXPECT_EQ(controls[kSwitch].state, kControlDisabled);
    EXPECT_FALSE(second->GetMethodSettings()->IsEnabled(kSwitch));
    EXPECT_EQ(second->GetMethodSettings()->GetValue(kSwitch), 0.0f);
}

// The controls cover seven of Veltrane's eight values. A mixed switch takes the first document's
// number, 0, and comes out disabled. A disabled intensity keeps its control's 2. A mixed detail
// takes the document's 12 but comes out enabled. Position 5 takes its control's 50. Position 6,
// which has no control, and anti-aliasing, which is past the controls' end, take the preset's
// values.
TEST_F(MethodPanelValuesTest, SettingsFromControlsNeverCarryTheMixedState) {
    std::unique_ptr<FilterDoc> first = VeltraneDocument();
    Filter& documentSettings = *first->GetMethodSettings();
    documentSettings.GetValueAt(kSwitch)->Set(false, 0.0f);
    documentSettings.GetValueAt(kDetail)->Set(false, 12.0f);
    const Filter& prototype = *GetResizeMethod(kVeltrane);
    const amMethodSettings& text = *prototype.GetAllPresets()[8]; // "Text"

    // Eight controls at 50, a few changed, then cut to seven.
    std::vector<ControlValue> controls(8, ControlValue{kControlEnabled, 50.0f});
    controls[kSwitch] = {kControlMixed, 1.0f};
    controls[kIntensity] = {kControlDisabled, 2.0f};
    controls[kDetail] = {kControlMixed, 70.0f};
    controls[6] = {kNoControl, 0.0f};
    controls.resize(7); // anti-aliasing has no control on this page

    std::unique_ptr<Filter> built =
        BuildSettingsFromControls(kVeltrane, controls, &text, &documentSettings);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GetMethodIndex(), kVeltrane);
    EXPECT_FALSE(built->IsEnabled(kSwitch)) << "on or off by the document's float";
    EXPECT_EQ(built->GetValue(kSwitch), 0.0f);
    EXPECT_FALSE(built->IsEnabled(kIntensity));
    EXPECT_EQ(built->GetValue(kIntensity), 2.0f);
    EXPECT_TRUE(built->IsEnabled(kDetail)) << "the document's number, enabled";
    EXPECT_EQ(built->GetValue(kDetail), 12.0f);
    EXPECT_EQ(built->GetValue(5), 50.0f);
    EXPECT_EQ(built->GetValue(6), text.GetValue(6));
    EXPECT_EQ(built->GetValue(kAntiAliasing), text.GetValue(kAntiAliasing));
    EXPECT_TRUE(built->IsOn(kAntiAliasing));

    // A first document of another method gives nothing: the preset decides.
    FilterDoc bilinear;
    bilinear.SetMethodIndex(kBilinear);
    std::unique_ptr<Filter> fromPreset =
        BuildSettingsFromControls(kVeltrane, controls, &text, bilinear.GetMethodSettings());
    EXPECT_EQ(fromPreset->GetValue(kDetail), text.GetValue(kDetail));
    EXPECT_TRUE(fromPreset->IsEnabled(kSwitch));
}
