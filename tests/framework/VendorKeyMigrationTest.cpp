/*
 * Checks that MigrateVendorKeys copies registry keys from the earlier vendor prefix kOld to the
 * new prefix kNew. Each test fills the registry through Put, runs the migration once or twice and
 * reads the result back through Text. The fixture's destructor lifts any write refusal a test set
 * on either hive. The cases cover copying whole subtrees while the old keys stay, running only
 * once, skipping empty keys, merging a product's two earlier names, renaming the print
 * application's vendor subkey in both hives, retrying after a failed copy, and a machine pass that
 * waits until its hive can be written.
 */
#include "framework/VendorKeyMigration.h"

#include "platform/Registry.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr RegistryHive kUser = RegistryHive::CurrentUser;
constexpr RegistryHive kMachine = RegistryHive::LocalMachine;
// Both prefixes end in a backslash, so a product or subkey name can be appended directly.
const std::string kOld = "Software\\Quenlore\\";
const std::string kNew = "Software\\Tarnwick\\";

std::string Text(RegistryHive hive, const std::string& key, const std::string& name) {
    const auto value = RegistryQueryValue(hive, key, name);
    return value && value->type == RegistryValue::Type::String ? value->text : "<none>";
}

void Put(RegistryHive hive, const std::string& key, const std::string& name,
         const std::string& text) {
    // A fatal assertion inside a helper returns only from the helper, so the calling test goes on
    // after a failed write.
    ASSERT_TRUE(RegistrySetValue(hive, key, name, RegistryValue::FromString(text)));
}

class VendorKeyMigrationTest : public ::testing::Test {
protected:
    // The destructor also runs when an assertion ends a test early, so a refusal set by a failing
    // test cannot spill into the next one.
    ~VendorKeyMigrationTest() override {
        RegistryRefuseWrites(kUser, false);
        RegistryRefuseWrites(kMachine, false);
    }

    TemporaryConfigFolders config;
};

TEST_F(VendorKeyMigrationTest, ProductAndCommonKeysAreCopiedWithEverythingInThem) {
    Put(kUser, kOld + "Ampliform Pro 2", "OutputFormat", "png");
    // A value three levels down is copied too, so the whole subtree moves and not just the top
    // key.
    Put(kUser, kOld + "Ampliform Pro 2\\Resize Methods\\lanczos", "DefaultPreset", "Sharp");
    Put(kUser, kOld + "Common", "Language", "de_DE");
    MigrateVendorKeys();
    EXPECT_EQ(Text(kUser, kNew + "Ampliform Pro 2", "OutputFormat"), "png");
    EXPECT_EQ(Text(kUser, kNew + "Ampliform Pro 2\\Resize Methods\\lanczos", "DefaultPreset"),
              "Sharp");
    EXPECT_EQ(Text(kUser, kNew + "Common", "Language"), "de_DE");
    // The earlier keys stay.
    EXPECT_EQ(Text(kUser, kOld + "Common", "Language"), "de_DE");
}

TEST_F(VendorKeyMigrationTest, ASecondStartCopiesNothing) {
    Put(kUser, kOld + "Common", "Language", "de_DE");
    MigrateVendorKeys();
    // After the first run, a value changed under the new prefix and a value added under the old
    // one test whether a second run overwrites or merges; it must do neither.
    Put(kUser, kNew + "Common", "Language", "fr_FR");
    Put(kUser, kOld + "Common", "Other", "x");
    MigrateVendorKeys();
    EXPECT_EQ(Text(kUser, kNew + "Common", "Language"), "fr_FR");
    EXPECT_EQ(Text(kUser, kNew + "Common", "Other"), "<none>");
}

TEST_F(VendorKeyMigrationTest, AnEmptyEarlierKeyIsNotCopied) {
    ASSERT_TRUE(RegistryCreateKey(kUser, kOld + "Grainless"));
    MigrateVendorKeys();
    EXPECT_FALSE(RegistryKeyExists(kUser, kNew + "Grainless"));
    // The new vendor root is made even when nothing is copied into it.
    EXPECT_TRUE(RegistryKeyExists(kUser, "Software\\Tarnwick"));
}

TEST_F(VendorKeyMigrationTest, AnInstallationFolderAloneWaitsForTheNextEarlierName) {
    // "Colorvane Pro" was also kept as "Colorvane Pro 1".
    Put(kUser, kOld + "Colorvane Pro", "InstallationDir", "/opt/colorvane");
    // The key named without the suffix holds only an installation folder, so on its own it is not
    // copied; the suffixed key's content lands under the unsuffixed new name and the folder joins
    // it.
    Put(kUser, kOld + "Colorvane Pro 1", "Strength", "5");
    MigrateVendorKeys();
    EXPECT_EQ(Text(kUser, kNew + "Colorvane Pro", "Strength"), "5");
    EXPECT_EQ(Text(kUser, kNew + "Colorvane Pro", "InstallationDir"), "/opt/colorvane");
    // Both earlier names end up in one new key; no suffixed key is made.
    EXPECT_FALSE(RegistryKeyExists(kUser, kNew + "Colorvane Pro 1"));
}

TEST_F(VendorKeyMigrationTest, ACopiedInstallationFolderIsKept) {
    Put(kUser, kOld + "Colorvane Pro", "InstallationDir", "/opt/first");
    Put(kUser, kOld + "Colorvane Pro 1", "InstallationDir", "/opt/second");
    Put(kUser, kOld + "Colorvane Pro 1", "Strength", "5");
    MigrateVendorKeys();
    // When both earlier names hold an installation folder, the one from the suffixed key is the
    // one kept.
    EXPECT_EQ(Text(kUser, kNew + "Colorvane Pro", "InstallationDir"), "/opt/second");
}

TEST_F(VendorKeyMigrationTest, WithOneEarlierNameAnInstallationFolderAloneIsCopied) {
    Put(kUser, kOld + "Grainless", "InstallationDir", "/opt/grainless");
    MigrateVendorKeys();
    // With a single earlier name, a key holding nothing but the installation folder is still
    // copied.
    EXPECT_EQ(Text(kUser, kNew + "Grainless", "InstallationDir"), "/opt/grainless");
}

TEST_F(VendorKeyMigrationTest, ThePrintApplicationsVendorSubkeyTakesTheNewName) {
    // This key is already under the new prefix; only its subkey, named after the earlier vendor,
    // is renamed, and this is done in both hives.
    const std::string print = kNew + "Tarnwick Print Studio\\";
    Put(kUser, print + "Quenlore", "Paper", "A4");
    Put(kMachine, print + "Quenlore", "Paper", "Letter");
    MigrateVendorKeys();
    EXPECT_EQ(Text(kUser, print + "Tarnwick", "Paper"), "A4");
    EXPECT_FALSE(RegistryKeyExists(kUser, print + "Quenlore"));
    EXPECT_EQ(Text(kMachine, print + "Tarnwick", "Paper"), "Letter");
    EXPECT_FALSE(RegistryKeyExists(kMachine, print + "Quenlore"));
}

TEST_F(VendorKeyMigrationTest, AFailedCopyLeavesNothingAndTheNextStartCopies) {
    Put(kUser, kOld + "Ampliform Pro 2", "OutputFormat", "png");
    Put(kUser, kOld + "Ampliform Pro 2\\Sub", "Value", "1");
    // With writes refused the copy fails; the check below shows no partial key is left behind, and
    // the failed run does not count as done, so the next run copies the whole subtree.
    RegistryRefuseWrites(kUser, true);
    MigrateVendorKeys();
    RegistryRefuseWrites(kUser, false);
    EXPECT_FALSE(RegistryKeyExists(kUser, kNew + "Ampliform Pro 2"));

    MigrateVendorKeys();
    EXPECT_EQ(Text(kUser, kNew + "Ampliform Pro 2", "OutputFormat"), "png");
    EXPECT_EQ(Text(kUser, kNew + "Ampliform Pro 2\\Sub", "Value"), "1");
}

TEST_F(VendorKeyMigrationTest, TheMachinePassOnlyRunsWhereItsHiveCanBeWritten) {
    Put(kUser, kOld + "Common", "Language", "de_DE");
    // The user's pass still runs while the machine hive refuses writes; the machine pass is tried
    // again on the next start.
    RegistryRefuseWrites(kMachine, true);
    MigrateVendorKeys();
    RegistryRefuseWrites(kMachine, false);
    EXPECT_FALSE(RegistryKeyExists(kMachine, "Software\\Tarnwick"));
    EXPECT_EQ(Text(kUser, kNew + "Common", "Language"), "de_DE");

    MigrateVendorKeys();
    EXPECT_TRUE(RegistryKeyExists(kMachine, "Software\\Tarnwick"));
    // The machine's hive gets no copies of the current user's keys.
    EXPECT_FALSE(RegistryKeyExists(kMachine, kNew + "Common"));
}

} // namespace
