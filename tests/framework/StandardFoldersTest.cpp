/*
 * Checks GetStandardFolder on this system. Kinds it does not serve, including out-of-range
 * numbers, give an empty string. The temporary folder follows TMPDIR with a trailing slash, and
 * documents fall under HOME. The program file matches /proc/self/exe, and the toolkit module is a
 * regular file with "wx_" in its path. GetModuleFile(nullptr) gives an empty string.
 */
#include "framework/StandardFolders.h"

#include "support/ScopedEnvironment.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <wx/init.h>

namespace {

TEST(StandardFoldersTest, KindsWithoutAFolderHereGiveNothing) {
    for (StandardFolderKind kind :
         {kFolderWindows, kFolderProgramFiles, kFolderStartMenuPrograms, 8, 9, 100, -1}) {
        EXPECT_EQ(GetStandardFolder(kind), "") << "kind " << kind;
    }
}

TEST(StandardFoldersTest, TemporaryFolderFollowsTmpdir) {
    TempFolder folder;
    ScopedEnvironmentVariable tmpdir("TMPDIR", folder.Path().c_str());
    EXPECT_EQ(GetStandardFolder(kFolderTemporary), wxString::FromUTF8(folder.Path() + "/"));
}

// The toolkit's standard paths ask the application object.
class UserFoldersTest : public ::testing::Test {
protected:
    // Set up for each test of the fixture, so the toolkit is initialised before the test body
    // runs.
    wxInitializer toolkit;
};

TEST_F(UserFoldersTest, DocumentsFallBackToTheHomeFolder) {
    TempFolder home;
    ScopedEnvironmentVariable homeVariable("HOME", home.Path().c_str());
    // Points the config folder inside the temporary home, so the documents folder is looked up
    // there.
    ScopedEnvironmentVariable config("XDG_CONFIG_HOME", (home / "none").c_str());
    const wxString documents = GetStandardFolder(kFolderDocuments);
    EXPECT_TRUE(documents.StartsWith(wxString::FromUTF8(home.Path()))) << documents;
}

TEST(StandardFoldersTest, ProgramAndToolkitFilesExist) {
    const std::string program(GetStandardFolder(kFileProgram).utf8_str());
    // canonical resolves the link, so both sides are the real program path.
    EXPECT_EQ(std::filesystem::path(program), std::filesystem::canonical("/proc/self/exe"));
    EXPECT_EQ(GetProgramFile(), GetStandardFolder(kFileProgram));

    const std::string toolkit(GetStandardFolder(kFileToolkitModule).utf8_str());
    EXPECT_TRUE(std::filesystem::is_regular_file(toolkit)) << toolkit;
    EXPECT_NE(toolkit.find("wx_"), std::string::npos) << toolkit;
    EXPECT_NE(toolkit, program);
}

TEST(StandardFoldersTest, AnAddressOutsideEveryModuleHasNoFile) {
    EXPECT_EQ(GetModuleFile(nullptr), "");
}

} // namespace
