/*
 * Tests the settings layer over a registry-like store that has a user hive and a machine hive,
 * kept as registry.conf files in temporary folders. TestApp supplies the application name, vendor,
 * product number and product key that each scope turns into a key path. The ConfigTest fixture
 * resets the app config key and the write refusals around every test. Each test writes through the
 * settings functions or wxConfigBase objects, then inspects the store directly with the Registry
 * calls to see which hive and key a value reached. CollectingLog captures what is logged while it
 * is alive.
 */
#include "framework/Config.h"
#include "framework/AppSettingsTable.h"
#include "framework/twApp.h"
#include "platform/Registry.h"

#include "support/ScopedEnvironment.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>
#include <wx/log.h>

namespace {

// Ordinary writes land in the user hive. The machine hive is read as a fallback and is the target
// of writes asked to be machine-wide.
constexpr RegistryHive kUser = RegistryHive::CurrentUser;
constexpr RegistryHive kMachine = RegistryHive::LocalMachine;

// The application's own name differs from the program's registry name here, so
// that the tests see which of the two a scope uses.
constexpr const char* kTestAppName = "Test App Name";
const std::string kCommonKey = "Software\\Tarnwick\\Common";
// This is where product number 3 resolves through the product table, so every app-scope test that
// keeps the default number writes here.
const std::string kAppKey = "Software\\Tarnwick\\Ampliform Pro 2";

// The tests change productNumber and productKey between cases. OnStartup does nothing but report
// success.
class TestApp : public twApp {
public:
    TestApp() {
        SetAppName(kTestAppName);
        SetVendorName("Tarnwick");
    }
    bool OnStartup() override { return true; }
    int GetProductNumber() const override { return productNumber; }
    wxString GetProductKey() const override { return productKey; }

    // Number 3 has a row in the product table. The scope test uses 11 as a number without one.
    int productNumber = 3;
    // When this is empty, the product-key scope falls back to the application name.
    wxString productKey;
};

// Collects the messages logged while it is active.
class CollectingLog : public wxLog {
public:
    // The initialiser installs this object as the active log target and keeps the previous one,
    // which the destructor puts back. Instances must therefore end in the reverse order of their
    // creation.
    CollectingLog() : previous_(wxLog::SetActiveTarget(this)) {}
    ~CollectingLog() override { wxLog::SetActiveTarget(previous_); }
    std::vector<wxString> messages;

protected:
    // Only the text is kept; level and record info are dropped, so the tests can check message
    // prefixes and suffixes.
    void DoLogRecord(wxLogLevel, const wxString& text, const wxLogRecordInfo&) override {
        messages.push_back(text);
    }

private:
    wxLog* previous_;
};

class ConfigTest : public ::testing::Test {
protected:
    // Both the constructor and the destructor clear the app config key and sub-path. The
    // destructor also lifts any write refusal, so settings made by one test cannot reach the next.
    ConfigTest() { SetAppConfigKey(wxString(), wxString()); }
    ~ConfigTest() override {
        SetAppConfigKey(wxString(), wxString());
        RegistryRefuseWrites(kUser, false);
        RegistryRefuseWrites(kMachine, false);
    }

    static std::optional<RegistryValue> Stored(RegistryHive hive, const std::string& keyPath,
                                               const std::string& name) {
        return RegistryQueryValue(hive, keyPath, name);
    }
    static std::string StoredText(RegistryHive hive, const std::string& keyPath,
                                  const std::string& name) {
        const auto value = Stored(hive, keyPath, name);
        return value && value->type == RegistryValue::Type::String ? value->text : "<none>";
    }
    static void PutMachineString(const std::string& keyPath, const std::string& name,
                                 const std::string& text) {
        ASSERT_TRUE(RegistrySetValue(kMachine, keyPath, name, RegistryValue::FromString(text)));
    }

    TemporaryConfigFolders folders_;
    TestApp app_;
};

TEST_F(ConfigTest, EachScopeWritesBelowItsOwnKey) {
    struct Case {
        const char* what;
        ConfigScope scope;
        const char* productKey;
        int productNumber;
        const char* appKey;
        const char* subPath;
        std::string expectedKey;
    };
    // Worked examples. The product-key scope with "Key 7" writes to the vendor key plus "Key 7",
    // and with no key it uses the application name. The app scope ignores the product key: it uses
    // the product table row for number 3, unless SetAppConfigKey names its own key. Only the app
    // scope appends the sub-path. The common scope and the app-root scope drop it.
    const Case cases[] = {
        {"common", kScopeCommon, "", 3, "", "", kCommonKey},
        {"common ignores the sub-path", kScopeCommon, "", 3, "", "Sub", kCommonKey},
        {"product key set", kScopeProductKey, "Key 7", 3, "", "", "Software\\Tarnwick\\Key 7"},
        {"no product key: application name", kScopeProductKey, "", 3, "", "",
         std::string("Software\\Tarnwick\\") + kTestAppName},
        {"own key from the product table", kScopeApp, "Key 7", 3, "", "", kAppKey},
        {"own key named by the table", kScopeApp, "", 3, "Own Key", "",
         "Software\\Tarnwick\\Own Key"},
        {"own key with a sub-path", kScopeApp, "", 3, "Own Key", "Sub\\Deeper",
         "Software\\Tarnwick\\Own Key\\Sub\\Deeper"},
        {"product without a row: application name", kScopeApp, "", 11, "", "",
         std::string("Software\\Tarnwick\\") + kTestAppName},
        {"without the sub-path", kScopeAppRoot, "", 3, "", "Sub", kAppKey},
    };
    for (const Case& c : cases) {
        // Each case gets its own folders, so a value written by an earlier case cannot answer this
        // case's read.
        TemporaryConfigFolders folders;
        app_.productKey = c.productKey;
        app_.productNumber = c.productNumber;
        wxString subPath(c.subPath);
        // The table writes sub-paths with backslashes, as the store shows them, but
        // SetAppConfigKey takes slashes. "Sub\\Deeper" therefore goes in as "Sub/Deeper" and is
        // expected back as "...\\Own Key\\Sub\\Deeper".
        subPath.Replace("\\", "/");
        SetAppConfigKey(c.appKey, subPath);
        ASSERT_TRUE(ConfigWriteString(c.scope, "Probe", "here")) << c.what;
        EXPECT_EQ(StoredText(kUser, c.expectedKey, "Probe"), "here") << c.what;
        wxString back;
        EXPECT_TRUE(ConfigReadString(c.scope, "Probe", back)) << c.what;
        EXPECT_EQ(back, "here") << c.what;
    }
}

// Nothing is written to the user hive first. Every reader, from plain strings and integers to the
// settings table, the config objects and the language setting, must reach the machine value.
TEST_F(ConfigTest, AnEntryOnlyInTheMachineHiveIsFoundByEveryRead) {
    PutMachineString(kCommonKey, "Language", "de_DE");
    ASSERT_TRUE(RegistrySetValue(kMachine, kCommonKey, "Quality", RegistryValue::FromNumber(85)));
    ASSERT_TRUE(RegistrySetValue(kMachine, kAppKey, "AutoPreview", RegistryValue::FromNumber(1)));

    wxString text;
    // A leading slash with no further path names the root of the common key.
    EXPECT_TRUE(ConfigReadString(kScopeCommon, "/Language", text));
    EXPECT_EQ(text, "de_DE");
    long number = 0;
    EXPECT_TRUE(CommonReadInt("Quality", number));
    EXPECT_EQ(number, 85);
    bool flag = false;
    AppSettingsTable table(kAppSettingKeys, kAppSettingCount, wxString(), wxString());
    EXPECT_TRUE(table.ReadBool(AppSetting::AutoPreview, flag));
    EXPECT_TRUE(flag);
    // Asked in lower case, this still finds the entry stored as "Language".
    EXPECT_TRUE(GetCommonConfig()->HasEntry("language"));
    EXPECT_TRUE(CreateAppConfig(true)->Read("AutoPreview", &flag));
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "de_DE");

    // The user's own value wins over the machine's.
    ASSERT_TRUE(CommonWriteString("Language", "fr_FR"));
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "fr_FR");
}

TEST_F(ConfigTest, MachineWideStringWritesGoToTheMachineHive) {
    ASSERT_TRUE(ConfigWriteString(kScopeCommon, "/Language", "nl_NL", true));
    EXPECT_EQ(StoredText(kMachine, kCommonKey, "Language"), "nl_NL")
        << "a leading slash and no further path is the root of the key";
    // A machine-wide write goes only to the machine hive; the user hive gets no copy.
    EXPECT_FALSE(Stored(kUser, kCommonKey, "Language").has_value());

    ASSERT_TRUE(ConfigWriteString(kScopeCommon, "Image Formats/JPEG/Quality", "90", true));
    // Each slash-separated group becomes a subkey: "Image Formats/JPEG/Quality" is stored as value
    // Quality under common\\Image Formats\\JPEG.
    EXPECT_EQ(StoredText(kMachine, kCommonKey + "\\Image Formats\\JPEG", "Quality"), "90");
}

TEST_F(ConfigTest, RefusedMachineWideStringWritesFallBackToTheUserWithTheSamePath) {
    RegistryRefuseWrites(kMachine, true);
    CollectingLog log;
    // Even with the machine hive refusing, the call reports success, because the value lands in
    // the user hive at the same path.
    EXPECT_TRUE(ConfigWriteString(kScopeCommon, "/Language", "pl_PL", true));
    EXPECT_TRUE(ConfigWriteString(kScopeCommon, "HiddenDialogs/PreviewZoomWarning", "1", true));
    EXPECT_EQ(StoredText(kUser, kCommonKey, "Language"), "pl_PL");
    EXPECT_EQ(StoredText(kUser, kCommonKey + "\\HiddenDialogs", "PreviewZoomWarning"), "1");
    EXPECT_FALSE(RegistryKeyExists(kMachine, kCommonKey));
    EXPECT_TRUE(log.messages.empty()) << "machine-wide writes run without logging";
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "pl_PL");

    RegistryRefuseWrites(kUser, true);
    // Only when both hives refuse does a machine-wide write fail, and then nothing is stored at
    // all.
    EXPECT_FALSE(ConfigWriteString(kScopeCommon, "Other", "x", true));
    EXPECT_FALSE(Stored(kUser, kCommonKey, "Other").has_value());
}

// A machine folder where the user may read but not write, as the machine's lock that cannot be
// taken there shows the store: its settings are read, and machine-wide writes go to the user.
TEST_F(ConfigTest, AMachineFolderWhoseLockCannotBeTakenIsReadAndWritesFallBackToTheUser) {
    const std::string machineFile = folders_.MachineFolder() + "/registry.conf";
    // Store file format: a bracketed key path line, then name=type:value lines, with "s:" for
    // strings.
    const std::string machineText = "[" + kCommonKey + "]\nLanguage=s:fr_FR\n";
    // A directory at the lock path means the lock file cannot be created, while the store file
    // beside it stays readable.
    std::filesystem::create_directories(folders_.MachineFolder() + "/registry.conf.lock");
    std::ofstream(machineFile) << machineText;
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "fr_FR");
    EXPECT_TRUE(ConfigWriteString(kScopeCommon, "/Language", "pl_PL", true));
    EXPECT_EQ(StoredText(kUser, kCommonKey, "Language"), "pl_PL");
    // The machine value and its file stay untouched. Reads now return the user's value, since user
    // values win.
    EXPECT_EQ(StoredText(kMachine, kCommonKey, "Language"), "fr_FR");
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "pl_PL");
    EXPECT_EQ(ReadWholeFile(machineFile), machineText);
}

TEST_F(ConfigTest, AHeldMachineWideObjectReportsTheFallback) {
    RegistryRefuseWrites(kMachine, true);
    CollectingLog log;
    // A held object made with machine-wide writes behaves like the refused direct write: it falls
    // back to the user hive. Unlike that call, it logs the fallback.
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(true);
    EXPECT_TRUE(config->Write("Recent Batches/file1", "/home/me/a.batch"));
    // Exactly one message for a fallback that worked. It begins "Couldn't write to global config "
    // and ends " - " followed by the value.
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_TRUE(log.messages[0].StartsWith("Couldn't write to global config "));
    EXPECT_TRUE(log.messages[0].EndsWith(" - /home/me/a.batch"));
    EXPECT_EQ(StoredText(kUser, kAppKey + "\\Recent Batches", "file1"), "/home/me/a.batch");

    RegistryRefuseWrites(kUser, true);
    log.messages.clear();
    EXPECT_FALSE(config->Write("Recent Batches/file2", "b"));
    // With both hives refusing, two messages are logged and the write returns false. The second
    // begins "Couldn't write to local config ".
    ASSERT_EQ(log.messages.size(), 2u);
    EXPECT_TRUE(log.messages[1].StartsWith("Couldn't write to local config "));
}

TEST_F(ConfigTest, MachineWideIntegerWritesStayWithTheUserUnderTheObjectsOwnKey) {
    // An integer write asked to be machine-wide still goes to the user hive under the common key,
    // as a number, and the machine key is never created.
    ASSERT_TRUE(CommonWriteInt("Compression", 5, true));
    const auto stored = Stored(kUser, kCommonKey, "Compression");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->type, RegistryValue::Type::Number);
    EXPECT_EQ(stored->number, 5);
    EXPECT_FALSE(RegistryKeyExists(kMachine, kCommonKey));
    long back = 0;
    EXPECT_TRUE(CommonReadInt("Compression", back))
        << "the value is read back where it was written";
    EXPECT_EQ(back, 5);

    // The same holds for a held app object: -2 is stored in the user hive under the app key.
    ASSERT_TRUE(CreateAppConfig(true)->Write("ViewToolbar", -2L));
    EXPECT_EQ(Stored(kUser, kAppKey, "ViewToolbar")->number, -2);
}

TEST_F(ConfigTest, StringsAndNumbersKeepTheirTypes) {
    // Write calls keep their type in the store: numbers are stored as Number and text as String,
    // even when the text is all digits, as "42" is.
    ASSERT_TRUE(ConfigWriteInt(kScopeApp, "Number", -17));
    ASSERT_TRUE(ConfigWriteString(kScopeApp, "Text", "42"));
    ASSERT_TRUE(ConfigWriteString(kScopeApp, "Word", "4x"));
    EXPECT_EQ(Stored(kUser, kAppKey, "Number")->type, RegistryValue::Type::Number);
    EXPECT_EQ(Stored(kUser, kAppKey, "Text")->type, RegistryValue::Type::String);

    wxString text;
    EXPECT_TRUE(ConfigReadString(kScopeApp, "Number", text));
    // A string read of a number gives its decimal text.
    EXPECT_EQ(text, "-17");
    long number = 7;
    // An integer read of the string "42" parses it to 42.
    EXPECT_TRUE(ConfigReadInt(kScopeApp, "Text", number));
    EXPECT_EQ(number, 42);
    number = 7;
    // "4x" does not parse, so the read fails and leaves the caller's 7 untouched.
    EXPECT_FALSE(ConfigReadInt(kScopeApp, "Word", number));
    EXPECT_EQ(number, 7);
}

TEST_F(ConfigTest, MissingEntries) {
    wxString text = "before";
    // Each reader handles a missing entry differently. ConfigReadString gives the supplied
    // fallback, the app string reader gives an empty string, the integer reader leaves the
    // variable as it was, and the language reader returns its default.
    EXPECT_FALSE(ConfigReadString(kScopeCommon, "Missing", text, "fallback"));
    EXPECT_EQ(text, "fallback");
    text = "before";
    EXPECT_FALSE(ConfigReadAppString("Missing", text));
    EXPECT_EQ(text, "");
    long number = 31;
    EXPECT_FALSE(ConfigReadInt(kScopeCommon, "Missing", number));
    EXPECT_EQ(number, 31);
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "EN_US");
}

TEST_F(ConfigTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    // The second write matches the first in every part regardless of case, so it replaces the
    // value. The store keeps the spelling "WindowSettings/Main" from the first write.
    ASSERT_TRUE(ConfigWriteAppString("WindowSettings/Main", "10,20,300,200"));
    ASSERT_TRUE(ConfigWriteAppString("windowsettings/MAIN", "1,2,3,4"));
    wxString text;
    EXPECT_TRUE(ConfigReadAppString("WINDOWSETTINGS/main", text));
    EXPECT_EQ(text, "1,2,3,4");
    EXPECT_EQ(RegistrySubkeyNames(kUser, kAppKey), std::vector<std::string>{"WindowSettings"});
    EXPECT_EQ(RegistryValueNames(kUser, kAppKey + "\\WindowSettings"),
              std::vector<std::string>{"Main"});
}

// Several config objects on the same key, plus the direct helper, interleave their writes. Each
// must see the others' values, and after all are released the store holds all four names in the
// order written.
TEST_F(ConfigTest, ObjectsAliveAtOnceNeverLoseEachOthersWrites) {
    std::unique_ptr<wxConfigBase> held = GetCommonConfig();
    std::unique_ptr<wxConfigBase> second = CreateConfig("Common", false);
    ASSERT_TRUE(held->Write("First", 1L));
    ASSERT_TRUE(second->Write("Second", 2L));
    ASSERT_TRUE(CommonWriteString("Third", "3"));
    ASSERT_TRUE(held->Write("Fourth", "4"));

    long number = 0;
    EXPECT_TRUE(held->Read("Second", &number));
    EXPECT_EQ(number, 2);
    wxString text;
    EXPECT_TRUE(held->Read("Third", &text));
    EXPECT_EQ(text, "3");
    second.reset();
    held.reset();

    // As a new process would see them.
    {
        TempFolder elsewhere;
        ScopedEnvironmentVariable user("AMP_USER_CONFIG_DIR", elsewhere.Path().c_str());
        // With AMP_USER_CONFIG_DIR pointing at an empty folder for this block only, the read
        // misses "Third". The variable is restored when the block ends.
        EXPECT_FALSE(CommonReadString("Third", text));
    }
    EXPECT_EQ(RegistryValueNames(kUser, kCommonKey),
              (std::vector<std::string>{"First", "Second", "Third", "Fourth"}));
}

TEST_F(ConfigTest, SettingsTableReadsAndWritesTheProgramsOwnKey) {
    // The key table must match these ten names exactly and in this order, since AppSetting values
    // index it.
    const std::vector<std::string> expectedKeys = {"AutoPreview",
                                                   "OutputFormat",
                                                   "OriginalPrintUnit",
                                                   "OriginalDensityUnit",
                                                   "PixelUnit",
                                                   "PrintUnit",
                                                   "DensityUnit",
                                                   "BatchWasOpen",
                                                   "BatchOutputDirLocation",
                                                   "ShowResizeMethodSettings"};
    ASSERT_EQ(kAppSettingCount, static_cast<int>(expectedKeys.size()));
    for (int i = 0; i < kAppSettingCount; ++i)
        EXPECT_EQ(kAppSettingKeys[i], expectedKeys[static_cast<size_t>(i)]) << i;

    AppSettingsTable table(kAppSettingKeys, kAppSettingCount, wxString(), wxString());
    bool flag = true;
    EXPECT_FALSE(table.ReadBool(AppSetting::BatchWasOpen, flag));
    EXPECT_TRUE(table.WriteBool(AppSetting::BatchWasOpen, true));
    EXPECT_TRUE(table.WriteBool(AppSetting::AutoPreview, false));
    EXPECT_TRUE(table.WriteString(AppSetting::PrintUnit, "cm"));
    // Booleans are stored as the numbers 1 and 0, and strings as text.
    EXPECT_EQ(Stored(kUser, kAppKey, "BatchWasOpen")->number, 1);
    EXPECT_EQ(Stored(kUser, kAppKey, "AutoPreview")->number, 0);
    EXPECT_EQ(StoredText(kUser, kAppKey, "PrintUnit"), "cm");

    flag = false;
    EXPECT_TRUE(table.ReadBool(AppSetting::BatchWasOpen, flag));
    EXPECT_TRUE(flag);
    wxString unit;
    EXPECT_TRUE(table.ReadString(AppSetting::PrintUnit, unit, "inch"));
    EXPECT_EQ(unit, "cm");
    // A missing string setting returns false and gives the default, here "dpi".
    EXPECT_FALSE(table.ReadString(AppSetting::DensityUnit, unit, "dpi"));
    EXPECT_EQ(unit, "dpi");
}

TEST_F(ConfigTest, SettingsOutsideTheTableReadAsMissingAndWriteNothing) {
    struct Case {
        int count;
        int index;
    };
    // Count 10 with index 10, 11 or -1 lies outside the full table. Count 3 with index 3 or 9 lies
    // outside a shortened table, although index 9 exists in the full one.
    const Case cases[] = {{10, 10}, {10, 11}, {10, -1}, {3, 3}, {3, 9}};
    for (const Case& c : cases) {
        TemporaryConfigFolders folders;
        // One value so that the key exists; nothing may be added to it.
        ASSERT_TRUE(RegistrySetValue(kUser, kAppKey, "", RegistryValue::FromNumber(1)));
        AppSettingsTable table(kAppSettingKeys, c.count, wxString(), wxString());
        const auto setting = static_cast<AppSetting>(c.index);
        bool flag = false;
        wxString text = "unchanged";
        EXPECT_FALSE(table.ReadBool(setting, flag)) << c.count << "/" << c.index;
        EXPECT_FALSE(table.ReadString(setting, text, "default")) << c.count << "/" << c.index;
        EXPECT_EQ(text, "unchanged");
        EXPECT_FALSE(table.WriteBool(setting, true)) << c.count << "/" << c.index;
        EXPECT_FALSE(table.WriteString(setting, "x")) << c.count << "/" << c.index;
        // Still only the one value set above: refused writes add nothing, not even an empty key.
        EXPECT_EQ(RegistryValueNames(kUser, kAppKey).size(), 1u) << c.count << "/" << c.index;
    }
}

TEST_F(ConfigTest, LanguageSettingComesFromCommonThenTheProgramsKey) {
    struct Case {
        const char* what;
        const char* common; // null: missing
        const char* own;
        wxString expected;
    };
    // The order is: the common key if the entry exists there, even with an empty value, then the
    // program's own key, then the default passed in.
    const Case cases[] = {
        {"only common", "de_DE", nullptr, "de_DE"},
        {"common wins", "de_DE", "fr_FR", "de_DE"},
        {"only the program's key", nullptr, "fr_FR", "fr_FR"},
        {"an empty common entry still counts", "", "fr_FR", ""},
        {"neither: the default", nullptr, nullptr, "EN_US"},
    };
    for (const Case& c : cases) {
        TemporaryConfigFolders folders;
        if (c.common != nullptr) {
            ASSERT_TRUE(RegistrySetValue(kUser, kCommonKey, "Language",
                                         RegistryValue::FromString(c.common)));
        }
        if (c.own != nullptr) {
            ASSERT_TRUE(
                RegistrySetValue(kUser, kAppKey, "Language", RegistryValue::FromString(c.own)));
        }
        EXPECT_EQ(ReadLanguageSetting("EN_US"), c.expected) << c.what;
    }
    // Language is written to the common key, so later reads find it in the first place searched.
    ASSERT_TRUE(WriteLanguageSetting("sv_SE"));
    EXPECT_EQ(StoredText(kUser, kCommonKey, "Language"), "sv_SE");
}

TEST_F(ConfigTest, UpdateTimesAreDecimalSecondsInTheUpdateScope) {
    struct Case {
        const char* productKey;
        std::string key;
    };
    // With no product key the update scope is kAppKey. With "Key 7" it is the vendor key plus "Key
    // 7".
    const Case cases[] = {{"", kAppKey}, {"Key 7", "Software\\Tarnwick\\Key 7"}};
    for (const Case& c : cases) {
        TemporaryConfigFolders folders;
        app_.productKey = c.productKey;
        EXPECT_EQ(ReadLastCheckForUpdate(), 0);
        const long before = static_cast<long>(std::time(nullptr));
        ASSERT_TRUE(WriteLastCheckForUpdate());
        ASSERT_TRUE(WriteLastAskedCheckForUpdate());
        const long after = static_cast<long>(std::time(nullptr));
        const std::string stored = StoredText(kUser, c.key, "LastCheckForUpdate");
        // The stored time must be all decimal digits, seconds since the epoch, lying between the
        // clock readings taken before and after.
        EXPECT_EQ(stored.find_first_not_of("0123456789"), std::string::npos) << stored;
        EXPECT_GE(ReadLastCheckForUpdate(), before);
        EXPECT_LE(ReadLastCheckForUpdate(), after);
        EXPECT_GE(ReadLastAskedCheckForUpdate(), before);

        ASSERT_TRUE(RegistrySetValue(kUser, c.key, "LastCheckForUpdate",
                                     RegistryValue::FromString("soon")));
        // A value that does not parse as a number reads as 0, the same as a missing one.
        EXPECT_EQ(ReadLastCheckForUpdate(), 0);
    }
}

TEST_F(ConfigTest, GroupsPathsAndEnumeration) {
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    config->SetPath("/Recent Images");
    EXPECT_EQ(config->GetPath(), "/Recent Images");
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(
            config->Write(wxString::Format("file%d", i), wxString::Format("/img/%d.jpg", i)));
    PutMachineString(kAppKey + "\\Recent Images", "file9", "/img/machine.jpg");
    // "FILE1" matches the user's "file1" regardless of case, so only file9 is added, giving four
    // entries, and file1 keeps the user's value.
    PutMachineString(kAppKey + "\\Recent Images", "FILE1", "/img/shadowed.jpg");

    std::vector<wxString> names;
    wxString name;
    long index = 0;
    for (bool more = config->GetFirstEntry(name, index); more;
         more = config->GetNextEntry(name, index))
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<wxString>{"file1", "file2", "file3", "file9"}));
    EXPECT_EQ(config->GetNumberOfEntries(), 4u);
    wxString text;
    EXPECT_TRUE(config->Read("file1", &text));
    EXPECT_EQ(text, "/img/1.jpg");

    // ".." climbs to the root, and GetPath then reports "/".
    config->SetPath("..");
    EXPECT_EQ(config->GetPath(), "/");
    EXPECT_TRUE(config->HasGroup("recent images"));
    EXPECT_EQ(config->GetNumberOfGroups(), 1u);
    // Counting recursively from the root still gives the four entries, all of them inside "Recent
    // Images".
    EXPECT_EQ(config->GetNumberOfEntries(true), 4u);
    ASSERT_TRUE(config->Write("Custom presets/nn/Mine/Settings", "x"));
    // A "." segment is dropped, so the path reads "/Custom presets/nn".
    config->SetPath("Custom presets/./nn");
    EXPECT_EQ(config->GetPath(), "/Custom presets/nn");
    EXPECT_TRUE(config->GetFirstGroup(name, index));
    EXPECT_EQ(name, "Mine");
    EXPECT_TRUE(config->RenameGroup("Mine", "Yours"));
    EXPECT_TRUE(config->HasEntry("Yours/Settings"));
    EXPECT_TRUE(config->DeleteEntry("Yours/Settings"));
    // Deleting the only entry of "Yours" removes the group itself.
    EXPECT_FALSE(config->HasGroup("Yours")) << "an emptied group goes with its last entry";

    config->SetPath("/");
    EXPECT_TRUE(config->DeleteGroup("Recent Images"));
    // DeleteGroup removes only the user's key. The machine's file9 keeps the group visible.
    EXPECT_FALSE(RegistryKeyExists(kUser, kAppKey + "\\Recent Images"));
    EXPECT_TRUE(config->HasGroup("Recent Images")) << "the machine's group is still read";
}

// Enumerating many groups once took time in proportion to the square of their number (each
// step took every name again), and with a machine-wide file to its cube (each step compared
// every machine name with every user name): 2,000 presets of the user's and 2,000 of the
// machine took 34 s at every start. Whatever the time, each name comes once, the user's in
// their file's order, then those of the machine the user lacks in theirs, also while each
// step reads an entry below its group.
TEST_F(ConfigTest, EnumeratingManyGroupsWithAMachineFileGivesEachNameOnceInTheFilesOrder) {
    constexpr size_t kPresets = 1500;
    const std::string presets = kAppKey + "\\Custom presets\\lanczos\\";
    std::string userText;
    std::string machineText;
    std::vector<wxString> expected;
    for (size_t i = 0; i < kPresets; ++i) {
        // Not in sorted order, so that the order seen is the file's.
        const std::string name = "p" + std::to_string(i * 7919 % kPresets);
        userText += "[" + presets + name + "]\nSettings=s:user " + name + "\n";
        expected.push_back(name);
    }
    std::vector<wxString> machineOnly;
    for (size_t i = 0; i < kPresets; ++i) {
        // Every fourth names a preset of the user's in another case.
        const std::string name =
            i % 4 == 0 ? "P" + std::to_string(i) : "m" + std::to_string(i * 104729 % kPresets);
        machineText += "[" + presets + name + "]\nSettings=s:machine " + name + "\n";
        if (i % 4 != 0)
            expected.push_back(name);
    }
    std::filesystem::create_directories(folders_.UserFolder());
    std::filesystem::create_directories(folders_.MachineFolder());
    std::ofstream(folders_.UserFolder() + "/registry.conf") << userText;
    std::ofstream(folders_.MachineFolder() + "/registry.conf") << machineText;

    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    config->SetPath("/Custom presets/lanczos");
    std::vector<wxString> names;
    wxString name;
    long index = 0;
    for (bool more = config->GetFirstGroup(name, index); more;
         more = config->GetNextGroup(name, index)) {
        names.push_back(name);
        wxString settings;
        EXPECT_TRUE(config->Read(name + "/Settings", &settings)) << name;
        // The first 1500 names enumerated are the user's, so their Settings must hold the user's
        // text. Later names must hold the machine's.
        const bool users = names.size() <= kPresets;
        EXPECT_EQ(settings, (users ? "user " : "machine ") + name) << name;
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(config->GetNumberOfGroups(), expected.size());
}

// A change the store refuses, because the reader would not take the file back whole, is told
// as every refused write is, and the file stays as it was.
TEST_F(ConfigTest, ARefusedSaveBeyondTheBoundsIsLoggedAndKeepsTheFile) {
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    ASSERT_TRUE(config->Write("/Kept", "yes"));
    const std::string file = folders_.UserFolder() + "/registry.conf";
    const auto sizeBefore = std::filesystem::file_size(file);
    CollectingLog log;
    // The name of 1025 characters goes beyond what the store accepts. The write fails and one
    // message is logged.
    EXPECT_FALSE(config->Write("/" + wxString('n', 1025) + "/Value", "x"));
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_TRUE(log.messages[0].StartsWith("Can't write the value 'Value' of the settings key"))
        << log.messages[0];
    // The file keeps its size, and the value written earlier still reads back: the refused change
    // left the store as it was.
    EXPECT_EQ(std::filesystem::file_size(file), sizeBefore);
    wxString kept;
    EXPECT_TRUE(config->Read("/Kept", &kept));
    EXPECT_EQ(kept, "yes");
}

} // namespace
