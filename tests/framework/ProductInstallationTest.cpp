/*
 * Checks how a product code is turned into an installation folder read from the registry under a
 * per-product key. The current user's hive is tried before the machine's, and several key names
 * are tried in order. It also checks that this program's own folder is cached for the run and that
 * StartProduct launches a product's program with or without waiting. RecordingLauncherTest
 * supplies the launched and waited lists and the runStatus value, which record commands instead of
 * running them. The constructor and destructor both forget the cached folder so that no test sees
 * another's value.
 */
#include "framework/ProductInstallation.h"

#include "TestImageApp.h"
#include "framework/ProductTable.h"
#include "framework/StandardFolders.h"
#include "platform/Registry.h"
#include "support/RecordingLauncherTest.h"
#include "support/ScopedEnvironment.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/filename.h>

namespace {

using Command = std::vector<std::string>;
constexpr int kColorvane = 4;
constexpr int kColorvanePro = 5;

// ASSERT_TRUE in a void helper only returns from the helper, so the calling test carries on after
// a failed write.
void SetInstallationDir(RegistryHive hive, const std::string& keyName, const std::string& folder) {
    ASSERT_TRUE(RegistrySetValue(hive, "Software\\Tarnwick\\" + keyName, "InstallationDir",
                                 RegistryValue::FromString(folder)));
}

class ProductInstallationTest : public RecordingLauncherTest {
protected:
    ProductInstallationTest() { ForgetProgramInstallDir(); }
    ~ProductInstallationTest() override { ForgetProgramInstallDir(); }

    // A product folder holding the product's program file.
    std::string InstalledFolder(int code) {
        // Gives "<programs>/<code>", holding a file under the name GetProductFileName returns for
        // that code.
        const std::string folder = programs / std::to_string(code);
        std::filesystem::create_directories(folder);
        WriteWholeFile(folder + "/" + std::string(GetProductFileName(code).utf8_str()),
                       "#!/bin/sh\n");
        return folder;
    }

    TestImageApp app;
    TemporaryConfigFolders config;
    TempFolder programs;
};

TEST_F(ProductInstallationTest, TheCurrentUsersFolderComesBeforeTheMachines) {
    SetInstallationDir(RegistryHive::LocalMachine, "Colorvane", "/opt/machine");
    // Only the machine's hive has a folder, so it is used.
    EXPECT_EQ(GetProductInstallDir(kColorvane), "/opt/machine");
    SetInstallationDir(RegistryHive::CurrentUser, "Colorvane", "/opt/user");
    // Once the user's hive also has one, the user's folder wins.
    EXPECT_EQ(GetProductInstallDir(kColorvane), "/opt/user");
}

TEST_F(ProductInstallationTest, EarlierKeyNamesAreTriedInOrder) {
    SetInstallationDir(RegistryHive::LocalMachine, "Colorvane Pro 1", "/opt/older");
    // The other key name is used only while the first one is absent.
    EXPECT_EQ(GetProductInstallDir(kColorvanePro), "/opt/older");
    SetInstallationDir(RegistryHive::LocalMachine, "Colorvane Pro", "/opt/newer");
    EXPECT_EQ(GetProductInstallDir(kColorvanePro), "/opt/newer");
}

TEST_F(ProductInstallationTest, AKeyWithoutTheTextValueNamesNoFolder) {
    ASSERT_TRUE(RegistryCreateKey(RegistryHive::CurrentUser, "Software\\Tarnwick\\Colorvane"));
    // A key without any InstallationDir value gives an empty folder.
    EXPECT_EQ(GetProductInstallDir(kColorvane), "");
    ASSERT_TRUE(RegistrySetValue(RegistryHive::CurrentUser, "Software\\Tarnwick\\Colorvane",
                                 "InstallationDir", RegistryValue::FromNumber(7)));
    // A number stored as InstallationDir is not taken as a folder either.
    EXPECT_EQ(GetProductInstallDir(kColorvane), "");
    EXPECT_FALSE(IsProductInstalled(kColorvane));
    EXPECT_EQ(GetProductInstallDir(kNoProduct), "");
    // kNoProduct and the unknown code 99 give an empty folder.
    EXPECT_EQ(GetProductInstallDir(99), "");
}

TEST_F(ProductInstallationTest, ThisProgramsFolderIsLookedUpOncePerRun) {
    SetInstallationDir(RegistryHive::CurrentUser, "Ampliform Pro 2", "/opt/first");
    EXPECT_EQ(GetProductInstallDir(kProductThisProgram), "/opt/first");
    SetInstallationDir(RegistryHive::CurrentUser, "Ampliform Pro 2", "/opt/second");
    // The test treats code 3 as this program; the cached first folder is still returned although
    // the registry now holds another.
    EXPECT_EQ(GetProductInstallDir(3), "/opt/first");
    ForgetProgramInstallDir();
    EXPECT_EQ(GetProductInstallDir(kProductThisProgram), "/opt/second");
}

TEST_F(ProductInstallationTest, ThisProgramCountsAsInstalledAndItsFolderIsThatOfItsFile) {
    // This program counts as installed without any registry entry.
    EXPECT_TRUE(IsProductInstalled(kProductThisProgram));
    EXPECT_TRUE(IsProductInstalled(3));
    EXPECT_EQ(GetProgramFolder(kProductThisProgram), wxFileName(GetProgramFile()).GetPath());
    SetInstallationDir(RegistryHive::CurrentUser, "Colorvane", "/opt/colorvane");
    EXPECT_EQ(GetProgramFolder(kColorvane), "/opt/colorvane");
}

TEST_F(ProductInstallationTest, AnInstalledProductWithoutItsProgramIsNotStarted) {
    SetInstallationDir(RegistryHive::CurrentUser, "Colorvane", programs.Path());
    EXPECT_TRUE(IsProductInstalled(kColorvane));
    // The folder exists but holds no program file, so there is no executable and nothing is
    // started.
    EXPECT_EQ(GetProductExecutable(kColorvane), "");
    EXPECT_FALSE(StartProduct(kColorvane, {}, kStartWithoutWaiting));
    // Also fails because no folder is configured for the print application.
    EXPECT_FALSE(StartProduct(kPrintApplicationCode, {}, kStartWithoutWaiting));
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(waited.empty());
}

TEST_F(ProductInstallationTest, ArgumentsReachTheProgramEachWhole) {
    const std::string folder = InstalledFolder(kPrintApplicationCode);
    SetInstallationDir(RegistryHive::CurrentUser, "Tarnwick Print Studio", folder);
    const std::string program = folder + "/tarnwick-print-studio";
    EXPECT_EQ(GetProductExecutable(kPrintApplicationCode), wxString::FromUTF8(program));

    EXPECT_TRUE(
        StartProduct(kPrintApplicationCode, {"/tmp/a b;c.tif", "--x"}, kStartWithoutWaiting));
    ASSERT_EQ(launched.size(), 1u);
    // Each argument stays one element even with a space and a semicolon in it, so no shell splits
    // them.
    EXPECT_EQ(launched[0], (Command{program, "/tmp/a b;c.tif", "--x"}));
    EXPECT_TRUE(waited.empty());
}

TEST_F(ProductInstallationTest, TheWaitingStartWaitsAndReportsAProgramThatCannotRun) {
    const std::string folder = InstalledFolder(kPrintApplicationCode);
    SetInstallationDir(RegistryHive::CurrentUser, "Tarnwick Print Studio", folder);
    EXPECT_TRUE(StartProduct(kPrintApplicationCode, {"/tmp/print.tif"}, kStartAndWait));
    ASSERT_EQ(waited.size(), 1u);
    EXPECT_EQ(waited[0].back(), "/tmp/print.tif");
    EXPECT_TRUE(launched.empty());

    // A failing run status makes the waiting start report failure.
    runStatus = -1;
    EXPECT_FALSE(StartProduct(kPrintApplicationCode, {}, kStartAndWait));
}

} // namespace
