#include "resize/amMethodPreset.h"

#include "ResizeTestMethods.h"
#include "platform/Registry.h"
#include "support/ScopedEnvironment.h"
#include "support/ToolkitAssertsFail.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBilinear = 1;

std::vector<wxString> Names(const std::vector<amMethodPreset*>& presets) {
    std::vector<wxString> names;
    for (const amMethodPreset* preset : presets)
        names.push_back(preset->GetName());
    return names;
}

class amMethodPresetTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterClassicKernels(); }
    void TearDown() override { UnregisterResizeMethods(); }

    Filter& Bilinear() { return *GetResizeMethod(kBilinear); }

    // A user preset of the bilinear method with the given intensity, saved as the method panel
    // saves one.
    amMethodPreset* SaveUserPreset(const wxString& name, float intensity) {
        auto preset = std::make_unique<amMethodPreset>(Bilinear(), name);
        preset->GetValueAt(0)->Set(true, 1.0f);
        preset->GetValueAt(1)->Set(true, intensity);
        preset->GetValueAt(2)->Set(true, 3.0f);
        amMethodPreset* saved = preset.get();
        Bilinear().AddCustomPreset(preset.release());
        Bilinear().SaveCustomPreset(*saved);
        return saved;
    }

    // Ends the methods and starts them again from what the configuration files hold, read
    // afresh from a copy of them.
    void Restart() {
        UnregisterResizeMethods();
        // The folders of an earlier restart go first: going, they point the settings back at
        // the folders they replaced.
        restarted_.reset();
        restarted_ = std::make_unique<TemporaryConfigFolders>();
        std::filesystem::create_directories(
            std::filesystem::path(restarted_->UserFolder()).parent_path());
        std::filesystem::copy(folders_.UserFolder(), restarted_->UserFolder(),
                              std::filesystem::copy_options::recursive);
        RegisterClassicKernels();
    }

    TemporaryConfigFolders folders_;
    std::unique_ptr<TemporaryConfigFolders> restarted_;
};

} // namespace

TEST_F(amMethodPresetTest, BuiltInPresetsThenCustomMade) {
    const std::vector<amMethodPreset*> presets = Bilinear().GetAllPresets();
    EXPECT_EQ(Names(presets), (std::vector<wxString>{"With Unsharp masking",
                                                     "Without Unsharp masking", "Custom-made"}));
    EXPECT_EQ(presets[0]->GetFlags(), 6);
    EXPECT_EQ(presets[1]->GetFlags(), 6);
    EXPECT_EQ(presets[2]->GetFlags(), 7);
    EXPECT_EQ(presets[2]->GetDisplayName(), "Custom-made");
    // "Custom-made" starts with the values of the first enabled preset.
    EXPECT_TRUE(presets[2]->HasSameValues(presets[0]->GetValues()));
    EXPECT_EQ(presets[2]->GetValue(2), 2.5f);
    EXPECT_EQ(Names(Bilinear().GetBuiltInPresets()),
              (std::vector<wxString>{"With Unsharp masking", "Without Unsharp masking"}));
    EXPECT_EQ(Bilinear().GetEnabledPresets().size(), 3u);
}

TEST_F(amMethodPresetTest, FindingPresetsIgnoresCase) {
    EXPECT_EQ(Bilinear().FindPreset("custom-MADE", false), Bilinear().GetAllPresets()[2]);
    EXPECT_EQ(Bilinear().FindPreset("without unsharp masking", true),
              Bilinear().GetAllPresets()[1]);
    EXPECT_EQ(Bilinear().FindPreset("Missing", false), nullptr);
    Bilinear().GetAllPresets()[1]->SetFlags(amMethodPreset::kBuiltInFlags & ~PresetEnabled);
    EXPECT_EQ(Bilinear().FindEnabledPreset("Without Unsharp masking", false), nullptr);
    EXPECT_NE(Bilinear().FindPreset("Without Unsharp masking", false), nullptr);
}

TEST_F(amMethodPresetTest, DefaultPresetFollowsItsNameAmongTheEnabledPresets) {
    const std::vector<amMethodPreset*> presets = Bilinear().GetAllPresets();
    struct Case {
        const char* name;
        bool hideWithout;
        int expected;
    } cases[] = {
        {"", false, 0},
        {"Without Unsharp masking", false, 1},
        {"WITHOUT unsharp MASKING", false, 1},
        {"Without Unsharp masking", true, 0}, // hidden presets are ignored
        {"No such preset", false, 0},
        {"Custom-made", false, 2},
    };
    for (const Case& c : cases) {
        presets[1]->SetFlags(c.hideWithout ? PresetNameTranslated : amMethodPreset::kBuiltInFlags);
        Bilinear().SetDefaultPresetName(c.name);
        EXPECT_EQ(Bilinear().GetDefaultPresetName(), wxString(c.name));
        EXPECT_EQ(Bilinear().GetDefaultPreset(), presets[static_cast<size_t>(c.expected)])
            << c.name << (c.hideWithout ? " (hidden)" : "");
    }
}

TEST_F(amMethodPresetTest, WithEveryPresetHiddenNewSettingsStillHoldEveryValue) {
    for (amMethodPreset* preset : Bilinear().GetAllPresets())
        preset->SetFlags(preset->GetFlags() & ~PresetEnabled);
    EXPECT_EQ(Bilinear().GetDefaultPreset(), nullptr);
    std::unique_ptr<Filter> settings = CreateResizeMethodSettings(kBilinear);
    ASSERT_EQ(settings->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(settings->IsEnabled(i));
        EXPECT_EQ(settings->GetValue(i), 0.0f);
    }
}

TEST_F(amMethodPresetTest, NewPresetsHoldOneEnabledZeroPerDescriptor) {
    amMethodPreset preset(Bilinear(), "Mine");
    EXPECT_EQ(preset.GetMethodIndex(), kBilinear);
    EXPECT_EQ(preset.GetFlags(), 6);
    ASSERT_EQ(preset.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(preset.IsEnabled(i));
        EXPECT_EQ(preset.GetValue(i), 0.0f);
        EXPECT_EQ(preset.GetValueAt(i)->GetDescriptor(), Bilinear().GetValueAt(i)->GetDescriptor());
    }
}

TEST_F(amMethodPresetTest, UserPresetsGoBeforeCustomMadeAndSurviveARestart) {
    SaveUserPreset("Strong", 3.5f);
    SaveUserPreset("Mild", 0.25f);
    const std::vector<wxString> expected = {"With Unsharp masking", "Without Unsharp masking",
                                            "Strong", "Mild", "Custom-made"};
    EXPECT_EQ(Names(Bilinear().GetAllPresets()), expected);
    EXPECT_EQ(Bilinear().GetAllPresets()[2]->GetFlags(), 3);

    Restart();
    std::vector<wxString> names = Names(Bilinear().GetAllPresets());
    ASSERT_EQ(names.size(), 5u);
    // User presets come back in the configuration's order, between the built-in ones and
    // "Custom-made".
    EXPECT_EQ(std::vector<wxString>(names.begin(), names.begin() + 2),
              (std::vector<wxString>{"With Unsharp masking", "Without Unsharp masking"}));
    EXPECT_EQ(names[4], "Custom-made");
    const amMethodPreset* strong = Bilinear().FindPreset("Strong", false);
    ASSERT_NE(strong, nullptr);
    EXPECT_EQ(strong->GetFlags(), 3);
    EXPECT_EQ(strong->GetValue(1), 3.5f);
    EXPECT_EQ(strong->GetValue(2), 3.0f);
    EXPECT_TRUE(strong->IsOn(0));
    EXPECT_EQ(Bilinear().FindPreset("Mild", false)->GetValue(1), 0.25f);
    // The other methods have none.
    EXPECT_EQ(GetResizeMethod(0)->GetAllPresets().size(), 3u);
}

TEST_F(amMethodPresetTest, UserPresetNamesAreNeverTranslated) {
    amMethodPreset* preset = SaveUserPreset("Custom-made", 1.0f);
    EXPECT_EQ(preset->GetFlags() & PresetNameTranslated, 0);
    EXPECT_TRUE(preset->IsUserDefined());
}

TEST_F(amMethodPresetTest, DeletingRemovesOnlyUserPresets) {
    SaveUserPreset("Gone", 2.0f);
    ASSERT_EQ(Bilinear().GetAllPresets().size(), 4u);
    Bilinear().DeleteCustomPreset(0); // built-in: nothing happens
    Bilinear().DeleteCustomPreset(9); // out of range
    Bilinear().DeleteCustomPreset(-1);
    EXPECT_EQ(Bilinear().GetAllPresets().size(), 4u);
    Bilinear().DeleteCustomPreset(2);
    EXPECT_EQ(
        Names(Bilinear().GetAllPresets()),
        (std::vector<wxString>{"With Unsharp masking", "Without Unsharp masking", "Custom-made"}));
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    EXPECT_FALSE(config->HasGroup("/Custom presets/bilinear/Gone"));

    Restart();
    EXPECT_EQ(Bilinear().GetAllPresets().size(), 3u);
}

// The list shows what the settings hold: a preset they did not take is not added, one they did
// not give up is not removed, whatever kept them from it.
TEST_F(amMethodPresetTest, TheListFollowsOnlyWhatTheSettingsTook) {
    SaveUserPreset("Stays", 2.0f);
    amMethodPreset refused(Bilinear(), "Refused");
    RegistryRefuseWrites(RegistryHive::CurrentUser, true);
    EXPECT_FALSE(Bilinear().SaveCustomPreset(refused));
    EXPECT_EQ(RegistryLastRefusal(), RegistryRefusal::NotPermitted);
    Bilinear().DeleteCustomPreset(2);
    RegistryRefuseWrites(RegistryHive::CurrentUser, false);
    EXPECT_EQ(Names(Bilinear().GetAllPresets()),
              (std::vector<wxString>{"With Unsharp masking", "Without Unsharp masking", "Stays",
                                     "Custom-made"}));

    Restart();
    EXPECT_EQ(Names(Bilinear().GetAllPresets()),
              (std::vector<wxString>{"With Unsharp masking", "Without Unsharp masking", "Stays",
                                     "Custom-made"}));
    EXPECT_TRUE(Bilinear().SaveCustomPreset(refused));
}

// "-in -- --." set off an assertion of the toolkit's parser when it read the stored string.
TEST_F(amMethodPresetTest, AStoredStringThatDoesNotParseLeavesConstructionValues) {
    {
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        config->Write("/Custom presets/bilinear/Broken/Settings", "-in 2 -unknown 4");
        config->Write("/Custom presets/bilinear/DashDash/Settings", "-ra 3 -in -- --.");
        config->Write("/Custom presets/bilinear/NoSettings/Other", "x");
    }
    ToolkitAssertsFail assertsFail;
    Restart();
    for (const char* name : {"Broken", "DashDash"}) {
        const amMethodPreset* broken = Bilinear().FindPreset(name, false);
        ASSERT_NE(broken, nullptr) << name;
        EXPECT_EQ(broken->GetFlags(), 3) << name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(broken->IsEnabled(i)) << name << " " << i;
            EXPECT_EQ(broken->GetValue(i), 0.0f) << name << " " << i;
        }
    }
    EXPECT_EQ(Bilinear().FindPreset("NoSettings", false), nullptr);
}

// Found by a reliability run: a preset named "Zed" followed by the UTF-8 form of U+110000 set
// off the toolkit's assertion at every start while the presets were registered. Names and texts
// that are not UTF-8 are read with U+FFFD, and the preset so named is found with its settings,
// also as the method's default preset.
TEST_F(amMethodPresetTest, PresetNamesThatAreNotUtf8AreReadWithTheReplacementCharacter) {
    const struct {
        const char* what;
        std::string written;
        // One U+FFFD for each byte here: none of these bytes begins a sequence that could read.
        size_t replaced;
    } cases[] = {
        {"beyond the last code point", "\xF4\x90\x80\x80", 4},
        {"a surrogate", "\xED\xA0\x80", 3},
        {"an overlong slash", "\xC0\xAF", 2},
        {"a lone continuation byte", "\x80", 1},
    };
    {
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        config->Write("/Resize Methods/bilinear/DefaultPreset", "Zed");
        config->Write("/Custom presets/bilinear/Zed/Settings", "-in 3.5");
    }
    const std::string file = folders_.UserFolder() + "/registry.conf";
    std::ifstream in(file, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString read = "Zed" + wxString(wxUniChar(0xFFFD), c.replaced);
        // The name as the program saves it, followed by the bytes, as a key and as a text.
        std::string text = saved;
        for (const std::string name : {"\\Zed]", "=s:Zed\n"}) {
            const size_t at = text.find(name);
            ASSERT_NE(at, std::string::npos) << name;
            text.insert(at + name.size() - 1, c.written);
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        ToolkitAssertsFail assertsFail;
        Restart();
        const amMethodPreset* preset = Bilinear().FindPreset(read, false);
        ASSERT_NE(preset, nullptr);
        EXPECT_EQ(preset->GetName(), read);
        EXPECT_EQ(preset->GetValue(1), 3.5f);
        EXPECT_EQ(Bilinear().GetDefaultPreset(), preset);
        EXPECT_EQ(wxString::FromUTF8(preset->GetName().utf8_str()), read);
    }
}

TEST(PresetGroupNameTest, EscapesWhatWouldNestOrLeaveTheGroup) {
    struct Case {
        const char* name;
        const char* group;
    } cases[] = {
        {"Plain name", "Plain name"}, {"a/b", "a%2Fb"}, {"a\\b", "a%5Cb"},  {"..", "%2E."},
        {".hidden", "%2Ehidden"},     {"x.y.", "x.y."}, {"100%", "100%25"}, {"%2F", "%252F"},
        {"/../x", "%2F..%2Fx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodePresetGroupName(c.name), wxString(c.group)) << c.name;
        EXPECT_EQ(DecodePresetGroupName(c.group), wxString(c.name)) << c.group;
    }
    // Groups written by hand keep a stray escape character.
    EXPECT_EQ(DecodePresetGroupName("50% off"), "50% off");
    EXPECT_EQ(DecodePresetGroupName("end%4"), "end%4");
}

TEST_F(amMethodPresetTest, PresetNamesWithPathCharactersStayInTheirGroup) {
    const char* names[] = {"a/b", "..", ".", "back\\slash", "50%", "%2F", "../../Resize Methods"};
    float intensity = 0.5f;
    for (const char* name : names)
        SaveUserPreset(name, intensity += 0.5f);
    {
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        config->SetPath("/Custom presets/bilinear");
        long cookie = 0;
        wxString group;
        int groups = 0;
        for (bool more = config->GetFirstGroup(group, cookie); more;
             more = config->GetNextGroup(group, cookie)) {
            ++groups;
            EXPECT_FALSE(config->HasGroup(group + "/" + "b")) << group;
        }
        EXPECT_EQ(groups, 7);
        config->SetPath("/");
        EXPECT_FALSE(config->HasGroup("/Custom presets/bilinear/a"));
        EXPECT_FALSE(config->HasEntry("/Resize Methods/Settings"));
        EXPECT_FALSE(config->HasEntry("/Custom presets/Settings"));
    }

    Restart();
    intensity = 0.5f;
    for (const char* name : names) {
        const amMethodPreset* preset = Bilinear().FindPreset(name, false);
        ASSERT_NE(preset, nullptr) << name;
        EXPECT_EQ(preset->GetName(), wxString(name));
        EXPECT_EQ(preset->GetValue(1), intensity += 0.5f) << name;
    }
    // Deleting uses the same stored name.
    while (Bilinear().GetAllPresets().size() > 3)
        Bilinear().DeleteCustomPreset(2);
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    config->SetPath("/Custom presets/bilinear");
    EXPECT_EQ(config->GetNumberOfGroups(), 0u);
}

// Another copy of the program saves, changes and removes presets in the settings while this one
// runs. Taking them in keeps the settings' order before "Custom-made", keeps each preset still
// stored as the same object, and deletes only those no longer stored.
TEST_F(amMethodPresetTest, TakingInStoredPresetsFollowsWhatAnotherCopySavedChangedAndRemoved) {
    amMethodPreset* kept = SaveUserPreset("Kept", 1.5f);
    SaveUserPreset("Gone", 2.0f);
    amMethodPreset* changed = SaveUserPreset("Changed", 2.5f);
    const std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    EXPECT_FALSE(Bilinear().TakeInCustomPresets(*config)) << "nothing stored elsewhere";

    config->DeleteGroup("/Custom presets/bilinear/Gone");
    config->Write("/Custom presets/bilinear/Changed/Settings", "-in 4.5 -ra 3");
    config->Write("/Custom presets/bilinear/Theirs/Settings", "-nousm -in 1 -ra 1");
    EXPECT_TRUE(Bilinear().TakeInCustomPresets(*config));

    EXPECT_EQ(Names(Bilinear().GetAllPresets()),
              (std::vector<wxString>{"With Unsharp masking", "Without Unsharp masking", "Kept",
                                     "Changed", "Theirs", "Custom-made"}));
    EXPECT_EQ(Bilinear().FindPreset("Kept", false), kept);
    EXPECT_EQ(kept->GetValue(1), 1.5f);
    EXPECT_EQ(Bilinear().FindPreset("Changed", false), changed);
    EXPECT_EQ(changed->GetValue(1), 4.5f);
    const amMethodPreset* theirs = Bilinear().FindPreset("Theirs", false);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->GetFlags(), 3);
    EXPECT_FALSE(theirs->IsEnabled(0)) << "unsharp masking off";
    EXPECT_EQ(theirs->GetValue(1), 1.0f);
    EXPECT_EQ(Bilinear().GetAllPresets().back()->GetFlags(), 7) << "Custom-made stays last";

    // The same values written another way are no change.
    config->Write("/Custom presets/bilinear/Kept/Settings", "-ra 3.0000 -in 1.50");
    EXPECT_FALSE(Bilinear().TakeInCustomPresets(*config));
    EXPECT_EQ(kept->GetValue(1), 1.5f);

    // This copy's next preset still goes before "Custom-made", and a restart reads the same list.
    SaveUserPreset("Mine", 3.0f);
    const std::vector<wxString> names = Names(Bilinear().GetAllPresets());
    Restart();
    EXPECT_EQ(Names(Bilinear().GetAllPresets()), names);
}

// Every other copy's preset may go at once; the built-in ones and "Custom-made" never do.
TEST_F(amMethodPresetTest, TakingInNoStoredPresetsLeavesTheBuiltInOnesAndCustomMade) {
    SaveUserPreset("First", 1.5f);
    SaveUserPreset("Second", 2.5f);
    const std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    config->DeleteGroup("/Custom presets");
    EXPECT_TRUE(Bilinear().TakeInCustomPresets(*config));
    EXPECT_EQ(
        Names(Bilinear().GetAllPresets()),
        (std::vector<wxString>{"With Unsharp masking", "Without Unsharp masking", "Custom-made"}));
}
