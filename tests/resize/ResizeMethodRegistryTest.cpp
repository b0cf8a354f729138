/*
 * Tests the resize method registry: the order, indexes and four-character ids of registered
 * prototypes, the choice of default method, settings created and cloned from a method's default
 * preset, built-in presets carried through option strings, and default preset names saved to
 * configuration. Each test starts from an empty registry because TearDown unregisters every
 * method. TemporaryConfigFolders keeps each test's configuration apart.
 */
#include "resize/ResizeMethodRegistry.h"

#include "ResizeTestMethods.h"
#include "ResizeTestSupport.h"
#include "resize/amMethodPreset.h"
#include "support/GermanLocale.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Packs the four characters with the first in the top byte, so Id("nn  ") and Id("NN  ") differ;
// the unsigned char cast keeps characters above 127 from spreading sign bits.
constexpr uint32_t Id(const char (&text)[5]) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(text[3]));
}

// Stand-ins with the ids of the own methods, which decide the default method.
template <uint32_t kId> class StandIn : public FilterBilinear {
public:
    uint32_t GetMethodId() const override { return kId; }
    wxString GetKey() const override { return wxString::Format("standin%08x", kId); }
    std::unique_ptr<Filter> NewInstance() const override {
        return std::make_unique<StandIn<kId>>();
    }
};
using VeltraneStandIn = StandIn<Id("vltr")>;
using VeltraneXlStandIn = StandIn<Id("vlxl")>;

class ResizeMethodRegistryTest : public ::testing::Test {
protected:
    // Empties the registry after each test, so method indexes and the preview cache start afresh
    // in the next one.
    void TearDown() override { UnregisterResizeMethods(); }
    TemporaryConfigFolders folders_;
};

// Enabled flag and value of the unsharp masking switch, intensity and radius, in descriptor order.
const std::vector<ExpectedValue> kWithUnsharpMasking = {{true, 1.0f}, {true, 1.0f}, {true, 2.5f}};
// The switch is off with value 0; intensity and radius keep their values but are disabled.
const std::vector<ExpectedValue> kWithoutUnsharpMasking = {
    {false, 0.0f}, {false, 1.0f}, {false, 2.5f}};

} // namespace

TEST_F(ResizeMethodRegistryTest, RegistersTheKernelsInOrder) {
    // The preview cache exists only once methods are registered.
    EXPECT_EQ(GetPreviewCache(), nullptr);
    RegisterClassicKernels();
    ASSERT_EQ(GetResizeMethodCount(), 9);
    EXPECT_NE(GetPreviewCache(), nullptr);
    const char* keys[] = {"nn",         "bilinear", "hermite", "bell",   "mitchell",
                          "catmullrom", "bspline",  "bicubic", "lanczos"};
    const uint32_t ids[] = {Id("nn  "), Id("bili"), Id("hrmt"), Id("bell"), Id("mtch"),
                            Id("ctmr"), Id("bspl"), Id("bicu"), Id("lanc")};
    for (int i = 0; i < 9; ++i) {
        const Filter* method = GetResizeMethod(i);
        ASSERT_NE(method, nullptr) << i;
        EXPECT_EQ(method->GetKey(), wxString(keys[i])) << i;
        EXPECT_EQ(method->GetMethodIndex(), i) << keys[i];
        EXPECT_EQ(FindResizeMethodById(ids[i]), i) << keys[i];
        // The prototype holds its default preset's values.
        ExpectValues(*method, kWithUnsharpMasking, keys[i]);
    }
    // Indexes outside 0 .. 8 give null instead of failing.
    EXPECT_EQ(GetResizeMethod(9), nullptr);
    EXPECT_EQ(GetResizeMethod(-1), nullptr);
    EXPECT_EQ(FindResizeMethodById(Id("    ")), -1);
    EXPECT_EQ(FindResizeMethodById(Id("NN  ")), -1) << "ids compare as integers";
    // The classic kernels do not include this id, so the search finds nothing.
    EXPECT_EQ(FindResizeMethodById(Id("vlxl")), -1);
}

TEST_F(ResizeMethodRegistryTest, RegisteringAPrototypeTwiceKeepsOneEntry) {
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    auto* prototype = new FilterHermite;
    RegisterResizeMethod(prototype, *config);
    // The same pointer registered again adds no entry.
    RegisterResizeMethod(prototype, *config);
    EXPECT_EQ(GetResizeMethodCount(), 1);
    // Its presets are not added a second time either.
    EXPECT_EQ(prototype->GetAllPresets().size(), 3u);
    // A new object of the same class is a separate entry, numbered 1.
    RegisterResizeMethod(new FilterHermite, *config);
    EXPECT_EQ(GetResizeMethodCount(), 2);
    EXPECT_EQ(GetResizeMethod(1)->GetMethodIndex(), 1);
}

TEST_F(ResizeMethodRegistryTest, DefaultMethodPrefersTheOwnMethods) {
    // With nothing registered there is no default, and settings for the default cannot be made.
    EXPECT_EQ(GetDefaultResizeMethodIndex(), -1);
    EXPECT_EQ(CreateResizeMethodSettings(-1), nullptr);

    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    RegisterClassicKernels(*config);
    EXPECT_EQ(GetDefaultResizeMethodIndex(), 8) << "without the own methods, the last one";
    RegisterResizeMethod(new VeltraneXlStandIn, *config); // 9
    RegisterResizeMethod(new VeltraneStandIn, *config);   // 10
    EXPECT_EQ(GetDefaultResizeMethodIndex(), 9);
    RegisterResizeMethod(new VeltraneXlStandIn, *config); // 11
    EXPECT_EQ(GetDefaultResizeMethodIndex(), 11) << "the highest index of the id";
}

TEST_F(ResizeMethodRegistryTest, DefaultMethodFallsBackToVeltrane) {
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    RegisterResizeMethod(new VeltraneStandIn, *config);
    RegisterClassicKernels(*config);
    // Veltrane, registered first at index 0, wins over the classic kernels that follow it.
    EXPECT_EQ(GetDefaultResizeMethodIndex(), 0);
}

TEST_F(ResizeMethodRegistryTest, NewSettingsHoldTheDefaultPresetsValues) {
    {
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        // Written in a different case; bicubic later shows the values without unsharp masking, so
        // preset names match regardless of case.
        config->Write("/Resize Methods/bicubic/DefaultPreset", "WITHOUT unsharp MASKING");
    }
    // Runs after the scope above has closed its config object, so registration reads the entry
    // just written.
    RegisterClassicKernels();
    struct Case {
        int index;
        const char* key;
        std::vector<ExpectedValue> values;
    } cases[] = {
        {-1, "lanczos", kWithUnsharpMasking},
        {1, "bilinear", kWithUnsharpMasking},
        {7, "bicubic", kWithoutUnsharpMasking},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Filter> settings = CreateResizeMethodSettings(c.index);
        ASSERT_NE(settings, nullptr) << c.index;
        EXPECT_EQ(settings->GetKey(), wxString(c.key));
        EXPECT_EQ(settings->GetMethodIndex(),
                  GetResizeMethod(c.index < 0 ? 8 : c.index)->GetMethodIndex());
        ExpectValues(*settings, c.values, c.key);
    }
    // One past the last index gives no settings.
    EXPECT_EQ(CreateResizeMethodSettings(9), nullptr);
}

TEST_F(ResizeMethodRegistryTest, CloneCopiesClassIndexAndValues) {
    RegisterClassicKernels();
    std::unique_ptr<Filter> settings = CreateResizeMethodSettings(5);
    // Changes the radius so that the clone must copy the current values rather than take them from
    // the preset.
    settings->GetValueAt(2)->Set(true, 7.5f);
    std::unique_ptr<Filter> copy = settings->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetMethodId(), Id("ctmr"));
    EXPECT_EQ(copy->GetMethodIndex(), 5);
    ExpectValues(*copy, {{true, 1.0f}, {true, 1.0f}, {true, 7.5f}}, "clone");
    EXPECT_TRUE(copy->HasSameValues(settings->GetValues()));
}

TEST_F(ResizeMethodRegistryTest, BuiltInPresetsTravelThroughOptionStrings) {
    RegisterClassicKernels();
    struct Case {
        const char* preset;
        const char* text;
        std::vector<ExpectedValue> values;
    } cases[] = {
        {"With Unsharp masking", "-in 1 -ra 2.5", kWithUnsharpMasking},
        {"Without Unsharp masking", "-nousm -in 1 -ra 2.5", kWithoutUnsharpMasking},
    };
    // Runs once in the C locale and once in German, where the decimal separator is a comma.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        std::optional<GermanLocale> german;
        if (std::string(locale) != "C") {
            german.emplace();
            ASSERT_TRUE(german->Active())
                << "the locale " << locale << " is missing; generate it to run this test";
        }
        for (int index = 0; index < GetResizeMethodCount(); ++index) {
            const Filter* method = GetResizeMethod(index);
            ASSERT_EQ(method->GetBuiltInPresets().size(), 2u);
            for (const Case& c : cases) {
                const amMethodPreset* preset = method->FindPreset(c.preset, false);
                ASSERT_NE(preset, nullptr) << c.preset;
                const wxString text = preset->ToOptionString();
                // The text must be the same in both locales, for example 2.5 with a point, or
                // reading it back would depend on the locale.
                EXPECT_EQ(text, wxString(c.text)) << locale << ", " << method->GetKey();
                std::unique_ptr<Filter> fresh = CreateResizeMethodSettings(index);
                // Settings made fresh from the default preset must take on the preset's values
                // from the text alone.
                fresh->FromOptionString(text);
                ExpectValues(*fresh, c.values,
                             std::string(locale) + ", " + method->GetKey().ToStdString() + ", " +
                                 c.preset);
            }
        }
    }
}

TEST_F(ResizeMethodRegistryTest, DefaultPresetNamesAreStoredAtExit) {
    {
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        config->Write("/Resize Methods/nn/DefaultPreset", "With Unsharp masking");
        config->Write("/Resize Methods/bell/DefaultPreset", "With Unsharp masking");
    }
    RegisterClassicKernels();
    // An empty name stands for no chosen preset, so its stored entry is removed.
    GetResizeMethod(0)->SetDefaultPresetName("");
    GetResizeMethod(1)->SetDefaultPresetName("Without Unsharp masking");
    // Writes every method's name: a changed one is stored, an emptied one is deleted, and a method
    // never given a name gets no entry.
    SaveDefaultPresetNames();

    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    EXPECT_FALSE(config->HasEntry("/Resize Methods/nn/DefaultPreset"));
    EXPECT_FALSE(config->HasGroup("/Resize Methods/nn")) << "an emptied group goes too";
    EXPECT_EQ(config->Read("/Resize Methods/bilinear/DefaultPreset", ""),
              "Without Unsharp masking");
    EXPECT_EQ(config->Read("/Resize Methods/bell/DefaultPreset", ""), "With Unsharp masking");
    EXPECT_FALSE(config->HasEntry("/Resize Methods/hermite/DefaultPreset"));
}

TEST_F(ResizeMethodRegistryTest, UnregisteringEmptiesTheRegistry) {
    RegisterClassicKernels();
    // Unregistering clears the methods together with the preview cache and the per-method lists.
    UnregisterResizeMethods();
    EXPECT_EQ(GetResizeMethodCount(), 0);
    EXPECT_EQ(GetPreviewCache(), nullptr);
    EXPECT_EQ(GetResizeMethodLists(0), nullptr);
    // Registering again starts the method indexes afresh.
    RegisterClassicKernels();
    EXPECT_EQ(GetResizeMethod(0)->GetMethodIndex(), 0);
    EXPECT_EQ(GetResizeMethod(8)->GetMethodIndex(), 8);
}
