/*
 * Tests the disk FileSys on real files in a temporary folder, covering copying, writing and
 * reading line files, and the list of opened files. The fixture gives each test a fresh FileSys
 * and its own TempFolder, so folder listings show only what that test created. Copies are checked
 * for their bytes and progress counters, for cancellation by a total of -1, and for leaving no
 * extra file and an unchanged target when they fail. CountingFile serves as a source whose reads
 * can be logged, limited or hooked.
 */
#include "imagelib/FileSys.h"

#include "TestFiles.h"
#include "imagelib/IxaStringList.h"
#include "support/TempFolder.h"

#include <cctype>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Names of the entries directly inside path, used to show that a copy left no extra file behind.
std::vector<std::string> FolderNames(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    // directory_iterator yields entries in no fixed order, so sorting lets expected lists be
    // written alphabetically.
    std::sort(names.begin(), names.end());
    return names;
}

class FileSysTest : public ::testing::Test {
protected:
    std::unique_ptr<FileSys> fs = CreateDiskFileSys();
    TempFolder folder;
};

TEST_F(FileSysTest, CopyFileCopiesInChunksAndReportsProgress) {
    const std::string bytes = PatternBytes(100);
    struct Case {
        int64_t chunk;
        bool ownBuffer;
        bool targetExists;
    };
    // Chunks smaller than, equal to and larger than the 100-byte source; 7 splits it into 14 full
    // chunks and one of 2 bytes, and only the middle case passes its own buffer.
    const Case cases[] = {{7, false, false}, {100, true, true}, {4096, false, true}};
    for (const Case& c : cases) {
        std::string from = folder / "from";
        std::string to = folder / "to";
        WriteWholeFile(from, bytes);
        if (c.targetExists)
            WriteWholeFile(to, "old contents that are longer than nothing");
        // Sized to the chunk, but handed over only when ownBuffer is set; otherwise nullptr goes
        // in.
        std::vector<uint8_t> buffer(static_cast<size_t>(c.chunk));
        std::atomic<int64_t> copied{0};
        std::atomic<int64_t> total{0};
        EXPECT_TRUE(fs->CopyFile(from.c_str(), to.c_str(), c.chunk,
                                 c.ownBuffer ? buffer.data() : nullptr, &copied, &total))
            << "chunk " << c.chunk;
        EXPECT_EQ(ReadWholeFile(to), bytes) << "chunk " << c.chunk;
        EXPECT_EQ(copied.load(), 100);
        EXPECT_EQ(total.load(), 100);
        EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"from", "to"}))
            << "no temporary file left";
    }
}

// Copying zero bytes still replaces the target, leaving it empty rather than keeping "old".
TEST_F(FileSysTest, CopyOfAnEmptySourceEmptiesTheTarget) {
    WriteWholeFile(folder / "from", "");
    WriteWholeFile(folder / "to", "old");
    EXPECT_TRUE(fs->CopyFile((folder / "from").c_str(), (folder / "to").c_str(), 16, nullptr,
                             nullptr, nullptr));
    EXPECT_EQ(ReadWholeFile(folder / "to"), "");
}

// A copy onto itself must not clear the file before reading it; the 5000 bytes span several
// 1024-byte chunks.
TEST_F(FileSysTest, CopyOfAFileOntoItselfKeepsItsBytes) {
    const std::string bytes = PatternBytes(5000);
    WriteWholeFile(folder / "same", bytes);
    EXPECT_TRUE(fs->CopyFile((folder / "same").c_str(), (folder / "same").c_str(), 1024, nullptr,
                             nullptr, nullptr));
    EXPECT_EQ(ReadWholeFile(folder / "same"), bytes);
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"same"});
}

// The copy reads from the source's current position to its end, so total counts only the 6 bytes
// after offset 4, and the source is put back at 4 afterwards.
TEST_F(FileSysTest, CopyStreamStartsAtThePositionAndRestoresIt) {
    auto log = std::make_shared<FileLog>();
    IxaFilePtr source(new CountingFile("0123456789", log));
    source->Seek(4, kSeekFromStart);
    std::atomic<int64_t> total{0};
    EXPECT_TRUE(
        fs->CopyStreamToFile(*source, (folder / "to").c_str(), 4, nullptr, nullptr, &total));
    EXPECT_EQ(ReadWholeFile(folder / "to"), "456789");
    EXPECT_EQ(total.load(), 6);
    EXPECT_EQ(source->Tell(), 4);
}

// A total of -1 before the call cancels the copy at once: it returns false, leaves both counters
// as they were, creates no target and keeps an existing one.
TEST_F(FileSysTest, CopyCancelledBeforeItStartsTouchesNothing) {
    WriteWholeFile(folder / "from", "new");
    struct Case {
        const char* label;
        bool targetExists;
    };
    for (const Case& c : {Case{"existing target", true}, Case{"missing target", false}}) {
        std::filesystem::remove(folder / "to");
        if (c.targetExists)
            WriteWholeFile(folder / "to", "old");
        std::atomic<int64_t> copied{0};
        std::atomic<int64_t> total{-1};
        EXPECT_FALSE(fs->CopyFile((folder / "from").c_str(), (folder / "to").c_str(), 2, nullptr,
                                  &copied, &total))
            << c.label;
        EXPECT_EQ(copied.load(), 0) << c.label;
        EXPECT_EQ(total.load(), -1) << c.label;
        if (c.targetExists) {
            EXPECT_EQ(ReadWholeFile(folder / "to"), "old") << c.label;
            EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"from", "to"}));
        } else {
            EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"from"}) << c.label;
        }
    }
}

// Whether the copy is cancelled after one chunk or a read fails, the old target must remain and no
// other file may be left.
TEST_F(FileSysTest, CancelledOrFailedCopyLeavesTheTargetAsItWas) {
    struct Case {
        const char* label;
        bool cancelAfterFirstChunk;
        int64_t readableBytes;
    };
    const Case cases[] = {
        {"cancelled after the first chunk", true, INT64_MAX},
        {"source read fails half way", false, 50},
    };
    for (const Case& c : cases) {
        WriteWholeFile(folder / "to", "old");
        auto log = std::make_shared<FileLog>();
        auto* counting = new CountingFile(PatternBytes(100), log);
        IxaFilePtr source(counting);
        std::atomic<int64_t> copied{0};
        std::atomic<int64_t> total{0};
        // A limit of 50 makes reads fail after half of the 100 bytes, while INT64_MAX lets every
        // read succeed.
        counting->readableBytes = c.readableBytes;
        if (c.cancelAfterFirstChunk)
            counting->onRead = [&total] { total.store(-1); };
        EXPECT_FALSE(
            fs->CopyStreamToFile(*source, (folder / "to").c_str(), 10, nullptr, &copied, &total))
            << c.label;
        EXPECT_EQ(ReadWholeFile(folder / "to"), "old") << c.label;
        EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"to"}) << c.label;
        if (c.cancelAfterFirstChunk) {
            // One read and 10 copied bytes show that the cancel is seen between chunks and the
            // chunk already in hand still completes.
            EXPECT_EQ(log->reads.size(), 1u) << "stops after the current chunk";
            EXPECT_EQ(copied.load(), 10);
        }
    }
}

// A read-only file, a directory and a path in a missing folder are each refused, and so is a
// missing source.
TEST_F(FileSysTest, CopyRefusesTargetsItMayNotReplace) {
    WriteWholeFile(folder / "from", "new");
    WriteWholeFile(folder / "readonly", "old");
    ASSERT_EQ(::chmod((folder / "readonly").c_str(), 0444), 0);
    std::filesystem::create_directory(folder / "dir");
    for (const char* target : {"readonly", "dir", "missingdir/file"}) {
        EXPECT_FALSE(fs->CopyFile((folder / "from").c_str(), (folder / target).c_str(), 16, nullptr,
                                  nullptr, nullptr))
            << target;
    }
    EXPECT_EQ(ReadWholeFile(folder / "readonly"), "old");
    EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"dir", "from", "readonly"}));
    EXPECT_FALSE(fs->CopyFile((folder / "none").c_str(), (folder / "to").c_str(), 16, nullptr,
                              nullptr, nullptr));
}

TEST_F(FileSysTest, WritesAndReadsLineFiles) {
    IxaStringList lines;
    for (const char* line : {"one", "two", "three"})
        lines.Add(line);
    std::string path = folder / "lines.txt";
    struct Case {
        int flags;
        LineEnd lineEnd;
        std::string bytes;
    };
    // By default every line is terminated; kWriteLastUnterminated drops the final line end, and
    // kWriteAppend adds after the existing bytes, here the unterminated text of the case before,
    // so the order of the cases matters.
    const Case cases[] = {
        {0, kLineEndCrLf, "one\r\ntwo\r\nthree\r\n"},
        {kWriteLastUnterminated, kLineEndLf, "one\ntwo\nthree"},
        {kWriteAppend, kLineEndLf, "one\ntwo\nthreeone\ntwo\nthree\n"},
        {0, kLineEndNul, std::string("one\0two\0three\0", 14)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(fs->WriteLines(path.c_str(), lines, c.flags, c.lineEnd));
        EXPECT_EQ(ReadWholeFile(path), c.bytes) << "flags " << c.flags;
    }
    // CRLF and LF both end a line, and kReadTrailingEmpty keeps the empty line after the last end,
    // which makes 3 lines.
    WriteWholeFile(path, "a\r\nb\n");
    IxaStringList read;
    EXPECT_EQ(fs->ReadLines(path.c_str(), read, kReadTrailingEmpty), 3);
    ASSERT_EQ(read.GetCount(), 3);
    EXPECT_STREQ(read[0].GetText(), "a");
    EXPECT_STREQ(read[1].GetText(), "b");
    EXPECT_STREQ(read[2].GetText(), "");
    // A missing file reads as -1, and writing into a missing folder fails.
    EXPECT_EQ(fs->ReadLines((folder / "none").c_str(), read, 0), -1);
    EXPECT_FALSE(fs->WriteLines((folder / "none/x.txt").c_str(), lines, 0, kLineEndLf));
}

// After StartOpenedList creates an empty list, each path opened for reading is appended once,
// lower-cased and ending in CRLF; opens before the list started and read-write opens are not
// recorded.
TEST_F(FileSysTest, OpenedListNamesEachFileOpenedForReadingOnceInLowerCase) {
    std::string photo = folder / "Photo.JPG";
    std::string other = folder / "other.png";
    WriteWholeFile(photo, "x");
    WriteWholeFile(other, "x");
    EXPECT_TRUE(fs->OpenRead(photo.c_str())) << "no list yet: nothing recorded";
    std::string list = folder / "opened.txt";
    ASSERT_TRUE(fs->StartOpenedList(list.c_str()));
    EXPECT_EQ(ReadWholeFile(list), "");
    EXPECT_TRUE(fs->OpenRead(photo.c_str()));
    EXPECT_TRUE(fs->OpenRead(photo.c_str()));
    EXPECT_TRUE(fs->OpenReadWrite(other.c_str())) << "only reading opens are recorded";
    EXPECT_TRUE(fs->OpenRead(other.c_str()));
    std::string lowered = photo;
    for (char& ch : lowered)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::string otherLowered = other;
    for (char& ch : otherLowered)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(ReadWholeFile(list), lowered + "\r\n" + otherLowered + "\r\n");
    // An empty name stops the recording, so the following open leaves the list as it was.
    fs->SetOpenedListName("");
    EXPECT_TRUE(fs->OpenRead(photo.c_str()));
    EXPECT_EQ(ReadWholeFile(list), lowered + "\r\n" + otherLowered + "\r\n");
}

} // namespace
