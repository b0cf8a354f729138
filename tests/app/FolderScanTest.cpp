/*
 * Tests ListFolderFiles on a tree rebuilt for each test: plain and hidden files, a hidden folder,
 * nested subfolders, a link back to the root, a link to a file and a named pipe. Vector equality
 * compares order too, so each expected list gives the paths in the order the scan must return
 * them.
 */
#include "app/FolderScan.h"

#include "imagelib/FileSys.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

class FolderScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        WriteWholeFile(folder / "b.jpg", "b");
        WriteWholeFile(folder / "a.txt", "a");
        WriteWholeFile(folder / ".hidden.jpg", "h");
        fs::create_directories(folder / "sub/deeper");
        WriteWholeFile(folder / "sub/c.png", "c");
        WriteWholeFile(folder / "sub/deeper/d.tif", "d");
        fs::create_directories(folder / ".cache");
        WriteWholeFile(folder / ".cache/e.png", "e");
        // sub/loop leads back to the root; the recursive test expects no path through it.
        fs::create_symlink(folder.Path(), folder / "sub/loop");
        fs::create_symlink(folder / "b.jpg", folder / "link.jpg");
        // A named pipe with a picture's extension; neither expected list includes it. Setup fails
        // if it cannot be made.
        ASSERT_EQ(::mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
    }

    // Joins each name onto the folder, in the form the scan returns paths.
    std::vector<wxString> Expected(std::initializer_list<const char*> names) const {
        std::vector<wxString> paths;
        for (const char* name : names)
            paths.push_back(wxString::FromUTF8(folder / name));
        return paths;
    }

    TempFolder folder;
    std::unique_ptr<FileSys> fileSys = CreateDiskFileSys();
};

} // namespace

TEST_F(FolderScanTest, TakesTheFolderItselfWithoutSubfolders) {
    EXPECT_EQ(ListFolderFiles(*fileSys, wxString::FromUTF8(folder.Path()), false),
              Expected({"a.txt", "b.jpg", "link.jpg"}));
}

TEST_F(FolderScanTest, WalksSubfoldersWithoutLoopsHiddenFilesOrPipes) {
    // The trailing slash given here does not double in the results.
    EXPECT_EQ(ListFolderFiles(*fileSys, wxString::FromUTF8(folder.Path() + "/"), true),
              Expected({"a.txt", "b.jpg", "link.jpg", "sub/c.png", "sub/deeper/d.tif"}));
}

TEST_F(FolderScanTest, AMissingFolderGivesNothing) {
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(ListFolderFiles(*fileSys, wxString::FromUTF8(folder / "missing"), true).empty());
}
