/*
 * Tests the recent-file list rules and their storage. WithFileFirst and WithoutEntry work on plain
 * lists. StoreFileHistory and ReadFileHistory write and read numbered entries file1, file2 and
 * onward in one configuration group.
 */
#include "framework/FileHistoryStore.h"

#include "framework/Config.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <wx/confbase.h>

namespace {

using Entries = std::vector<wxString>;

constexpr const char* kPath = "/Recent Images";

// Writes a list as bracketed entries for failure messages.
std::string Printed(const Entries& entries) {
    std::string text;
    for (const wxString& entry : entries)
        text += "[" + entry.ToStdString() + "]";
    return text;
}

} // namespace

TEST(FileHistoryStoreTest, AFileGoesFirstOnceAndTheOldestOfAFullListGoes) {
    constexpr size_t kMost = 3;
    const struct {
        Entries before;
        const char* file;
        Entries after;
    } cases[] = {
        {{}, "/p/a.jpg", {"/p/a.jpg"}},
        {{"/p/a.jpg", "/p/b.jpg"}, "/p/c.jpg", {"/p/c.jpg", "/p/a.jpg", "/p/b.jpg"}},
        {{"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}, "/p/d.jpg", {"/p/d.jpg", "/p/a.jpg", "/p/b.jpg"}},
        {{"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}, "/p/b.jpg", {"/p/b.jpg", "/p/a.jpg", "/p/c.jpg"}},
        {{"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"}, "/p/c.jpg", {"/p/c.jpg", "/p/a.jpg", "/p/b.jpg"}},
        // The same file spelt another way takes the place of the entry, in the new spelling.
        {{"/p/a.jpg", "/p/b.jpg"}, "/p/x/../b.jpg", {"/p/x/../b.jpg", "/p/a.jpg"}},
        {{"/p/./a.jpg", "/p/b.jpg"}, "/p/a.jpg", {"/p/a.jpg", "/p/b.jpg"}},
        // Names differing in case are other files.
        {{"/p/A.jpg"}, "/p/a.jpg", {"/p/a.jpg", "/p/A.jpg"}},
    };
    // With room for 3, a new file goes first and pushes the last one out. A file already listed
    // moves to the front; it is matched after folding . and .., but with case kept.
    for (const auto& step : cases) {
        EXPECT_EQ(WithFileFirst(step.before, step.file, kMost), step.after)
            << Printed(step.before) << " + " << step.file << " gave "
            << Printed(WithFileFirst(step.before, step.file, kMost));
    }
}

TEST(FileHistoryStoreTest, OnlyTheFirstEntryOfExactlyTheTextGoes) {
    const struct {
        Entries before;
        const char* text;
        Entries after;
    } cases[] = {
        {{"/b/x.amb", "/b/y.amb", "/b/x.amb"}, "/b/x.amb", {"/b/y.amb", "/b/x.amb"}},
        {{"/b/x.amb"}, "/b/X.amb", {"/b/x.amb"}},
        {{"/b/x.amb"}, "/b/./x.amb", {"/b/x.amb"}},
        {{"/b/x.amb"}, "/b/x.amb ", {"/b/x.amb"}},
        {{}, "/b/x.amb", {}},
    };
    // WithoutEntry compares exact text. Another case, another spelling or a trailing space removes
    // nothing, and a duplicate loses only its first copy.
    for (const auto& step : cases) {
        EXPECT_EQ(WithoutEntry(step.before, step.text), step.after)
            << Printed(step.before) << " - " << step.text;
    }
}

TEST(FileHistoryStoreTest, AStoredListReplacesTheOneBeforeAndAnEmptyOneLeavesNoGroup) {
    TemporaryConfigFolders folders;
    // As the toolkit's own saving leaves them: the places it does not fill are empty entries.
    {
        // The block ends this configuration object's life before ReadFileHistory reads. file4 is
        // written empty, as the toolkit's own saving leaves it.
        const std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        config->SetPath(kPath);
        config->Write("file1", "/p/1.jpg");
        config->Write("file2", "/p/2.jpg");
        config->Write("file3", "/p/3.jpg");
        config->Write("file4", "");
        config->Write("Other", "kept");
    }
    // The empty file4 is not returned, and the count caps the list, here at 2.
    EXPECT_EQ(ReadFileHistory(kPath, 9), (Entries{"/p/1.jpg", "/p/2.jpg", "/p/3.jpg"}));
    EXPECT_EQ(ReadFileHistory(kPath, 2), (Entries{"/p/1.jpg", "/p/2.jpg"}));

    // Storing two entries removes the old file3 and file4 but keeps the unrelated Other entry.
    // Storing none removes the whole group.
    StoreFileHistory(kPath, {"/p/new.jpg", "/p/1.jpg"});
    EXPECT_EQ(ReadFileHistory(kPath, 9), (Entries{"/p/new.jpg", "/p/1.jpg"}));
    const std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    config->SetPath(kPath);
    EXPECT_FALSE(config->HasEntry("file3"));
    EXPECT_FALSE(config->HasEntry("file4"));
    EXPECT_EQ(config->Read("Other", ""), "kept");

    StoreFileHistory(kPath, {});
    EXPECT_FALSE(CreateAppConfig(false)->HasGroup(kPath));
    EXPECT_EQ(ReadFileHistory(kPath, 9), Entries{});
}
