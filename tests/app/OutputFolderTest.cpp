/*
 * Tests the output folder helpers. They check whether a typed name is a folder name, expand it to
 * a full path, find its deepest existing level, and create its missing levels. They also choose
 * the first folder to offer: a given folder, else the stored one, else a documents folder. Tests
 * that expand "~" or look for the documents folder point HOME at a temporary folder. The initial
 * folder tests also use temporary configuration folders.
 */
#include "app/OutputFolder.h"

#include "framework/Config.h"

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/init.h>

namespace {

// The temporary folder gives paths as std::string, read here as UTF-8.
wxString Utf8(const std::string& text) {
    return wxString::FromUTF8(text);
}

bool IsFolder(const std::string& path) {
    return std::filesystem::is_directory(path);
}

} // namespace

// A name is refused when it is empty or its last part has an extension. A trailing separator makes
// the last part a folder, whatever its dots.
TEST(OutputFolderTest, FolderNamesWithoutExtensionAreValid) {
    struct Row {
        const char* text;
        bool valid;
    } const rows[] = {
        {"", false},
        {"/srv/out.jpg", false},
        {"out.png", false},
        {"/srv/out", true},
        {"/srv/out.jpg/", true}, // the separator says the last part is a folder
        {"relative/folder", true},
        {"/", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(IsValidFolderName(row.text), row.valid) << "'" << row.text << "'";
}

// HOME is the temporary folder, so "~/results" expands under it. Relative names join the working
// directory read beforehand. "." and ".." are folded: /srv/a/../photos/./big becomes
// /srv/photos/big/.
TEST(OutputFolderTest, FullPathIsAbsoluteWithoutDotsAndEndsWithASeparator) {
    TempFolder home;
    ScopedEnvironmentVariable homeVariable("HOME", home.Path().c_str());
    const wxString current = wxFileName::GetCwd();
    struct Row {
        wxString text;
        wxString fullPath;
    } const rows[] = {
        {"", ""},
        {"/srv/photos", "/srv/photos/"},
        {"/srv/photos/", "/srv/photos/"},
        {"/srv/a/../photos/./big", "/srv/photos/big/"},
        {"out/sub", current + "/out/sub/"},
        {"~/results", Utf8(home.Path()) + "/results/"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(GetFolderFullPath(row.text), row.fullPath) << row.text;
}

// Only root/photos exists. A path two levels below it, and the folder itself, both give photos
// with a trailing separator. An empty name gives an empty result.
TEST(OutputFolderTest, ExistingFolderIsTheDeepestLevelThatExists) {
    TempFolder root;
    std::filesystem::create_directory(root / "photos");
    const wxString photos = Utf8(root / "photos") + "/";
    EXPECT_EQ(FindExistingFolder(Utf8(root / "photos/2026/december")), photos);
    EXPECT_EQ(FindExistingFolder(Utf8(root / "photos")), photos);
    EXPECT_EQ(FindExistingFolder(""), "");
}

// Three missing levels are made in one call. Calling again on folders that exist still succeeds.
TEST(OutputFolderTest, CreatesEveryMissingLevel) {
    TempFolder root;
    const std::string target = root / "photos/2026/december";
    ASSERT_TRUE(CreateFolderPath(Utf8(target)));
    EXPECT_TRUE(IsFolder(target));
    // Existing folders are success too.
    EXPECT_TRUE(CreateFolderPath(Utf8(target)));
    EXPECT_TRUE(CreateFolderPath(Utf8(root.Path())));
}

// A file in the path makes creation fail, and nothing is made below it.
TEST(OutputFolderTest, ReportsFailureWhenTheFolderIsNotThereAtTheEnd) {
    TempFolder root;
    WriteWholeFile(root / "file.txt", "not a folder");
    EXPECT_FALSE(CreateFolderPath(Utf8(root / "file.txt/sub")));
    EXPECT_FALSE(IsFolder(root / "file.txt/sub"));
    // A file where the folder itself should be.
    EXPECT_FALSE(CreateFolderPath(Utf8(root / "file.txt")));
    // No name names no folder.
    EXPECT_FALSE(CreateFolderPath(""));
}

// Write permission is taken off the parent, so the first missing level cannot be made. The
// permission is put back at the end. A failed EXPECT does not return early, so this still runs.
TEST(OutputFolderTest, ReportsFailureUnderAReadOnlyFolder) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "the super-user creates folders in read-only folders";
    TempFolder root;
    const std::string locked = root / "locked";
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0555);
    EXPECT_FALSE(CreateFolderPath(Utf8(locked + "/a/b")));
    EXPECT_FALSE(IsFolder(locked + "/a"));
    ::chmod(locked.c_str(), 0755);
}

// toolkit is built first. XDG_CONFIG_HOME points at a folder under the temporary home that the
// test never creates.
class InitialOutputFolderTest : public ::testing::Test {
protected:
    wxInitializer toolkit;
    TemporaryConfigFolders configFolders;
    TempFolder home;
    ScopedEnvironmentVariable homeVariable{"HOME", home.Path().c_str()};
    ScopedEnvironmentVariable userDirs{"XDG_CONFIG_HOME", (home / "none").c_str()};
};

// With nothing stored and no folder given, the result lies under the temporary home and ends with
// a separator. Once a folder is stored under BatchOutputDirLocation, it is offered instead. A
// given folder wins over the stored one and comes back exactly as given, with no separator added.
TEST_F(InitialOutputFolderTest, GivenThenConfirmedLastThenDocuments) {
    const wxString documents = GetInitialOutputFolder("");
    EXPECT_TRUE(documents.StartsWith(Utf8(home.Path()))) << documents;
    EXPECT_TRUE(documents.EndsWith("/")) << documents;

    StoreOutputFolderLocation("/srv/results/");
    wxString stored;
    ASSERT_TRUE(ConfigReadAppString("BatchOutputDirLocation", stored));
    EXPECT_EQ(stored, "/srv/results/");
    EXPECT_EQ(GetInitialOutputFolder(""), "/srv/results/");
    EXPECT_EQ(GetInitialOutputFolder("/srv/batch"), "/srv/batch");
}
