/*
 * Tests that the loaded-image cache drops its oldest entries to stay within a byte budget, keeps a
 * lone image larger than that budget, and finds an entry only under the same normalised path,
 * format and file stamp. Each test makes real files in the fixture's folder, so the stamp that
 * `Add` reads comes from the file on disk.
 */
#include "support/TempFolder.h"

#include "document/LoadedImageCache.h"

#include <gtest/gtest.h>

namespace {

// An image of the given bytes: rows of 1 MiB of 8-bit gray.
std::unique_ptr<IxaImage> ImageOfMebibytes(int mebibytes) {
    // Width 1048576 times `mebibytes` rows at one byte per gray pixel gives exactly that many MiB;
    // for example, 20 gives 20971520 bytes.
    return IxaImage::Create(1048576, mebibytes, PF_GRAY_8);
}

class LoadedImages : public ::testing::Test {
protected:
    TempFolder folder;
    LoadedImageCache cache;

    std::string MakeFile(const std::string& name, const std::string& contents = "x") {
        const std::string path = folder / name;
        WriteWholeFile(path, contents);
        return path;
    }
    CachedImage* Add(const std::string& path, int mebibytes) {
        const wxString name = wxString::FromUTF8(path);
        // The stamp is read from the file at this moment, so a later write to it no longer matches
        // the entry; the format is left empty.
        return cache.Add(name, "", ReadSourceFileStamp(name), ImageOfMebibytes(mebibytes), nullptr);
    }
};

TEST_F(LoadedImages, OldestEntriesGiveWayWithinTheBudget) {
    // 44040192 is 42 × 1048576, the 42 MiB budget that the sizes below are chosen against.
    ASSERT_EQ(cache.GetBudget(), 44040192);
    const std::string a = MakeFile("a");
    const std::string b = MakeFile("b");
    const std::string c = MakeFile("c");
    Add(a, 20);
    Add(b, 20);
    EXPECT_EQ(cache.GetUsedBytes(), 40 * 1048576);
    // 43 MiB would exceed the 42 MiB budget, so the oldest entry goes.
    Add(c, 3);
    EXPECT_EQ(cache.GetCount(), 2);
    EXPECT_EQ(cache.Find(wxString::FromUTF8(a), ""), nullptr);
    EXPECT_NE(cache.Find(wxString::FromUTF8(b), ""), nullptr);
    EXPECT_NE(cache.Find(wxString::FromUTF8(c), ""), nullptr);
    // 20 MiB for `b` plus 3 MiB for `c`, once the 20 MiB of `a` has gone.
    EXPECT_EQ(cache.GetUsedBytes(), 23 * 1048576);
}

TEST_F(LoadedImages, AnImageLargerThanTheBudgetEmptiesTheCacheAndIsKept) {
    const std::string a = MakeFile("a");
    const std::string big = MakeFile("big");
    Add(a, 2);
    // 2 + 43 = 45 MiB is over the 42 MiB budget, so `a` goes; `big` stays even though it alone
    // exceeds the budget.
    Add(big, 43);
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_NE(cache.Find(wxString::FromUTF8(big), ""), nullptr);
    EXPECT_EQ(cache.GetUsedBytes(), 43 * 1048576);
}

TEST_F(LoadedImages, EntriesMatchOnlyTheSameFileStampAndFormat) {
    const std::string a = MakeFile("a", "first");
    Add(a, 1);
    const wxString name = wxString::FromUTF8(a);
    EXPECT_NE(cache.Find(name, ""), nullptr);
    EXPECT_NE(cache.Find(wxString::FromUTF8(folder.Path() + "/./a"), ""), nullptr)
        << "paths compare normalised";
    EXPECT_EQ(cache.Find(name, "bmp"), nullptr) << "another format";
    EXPECT_EQ(cache.Find("", ""), nullptr);
    WriteWholeFile(a, "second, longer");
    // "first" is 5 bytes and "second, longer" is 14, so the stamp read at `Add` no longer matches.
    EXPECT_EQ(cache.Find(name, ""), nullptr) << "the file changed size";
    EXPECT_EQ(cache.Find(wxString::FromUTF8(folder / "missing"), ""), nullptr);
}

} // namespace
