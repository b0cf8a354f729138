/*
 * Checks that a MadeFile, handed back by PosixFile::CreateExclusive or CreateUniqueBeside, renames
 * or removes only the very file it made. RenameOnto and Remove report Displaced when something
 * else now has the name, Failed with EXDEV for a target in another folder, and Done otherwise. The
 * folder the file was made in stays the one used even after its path is moved or replaced. Each
 * case builds its files in its own TempFolder and then checks the target and any bystander file.
 */
#include "platform/MadeFile.h"

#include "platform/PosixFile.h"

#include "support/TempFolder.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

// A new file at path holding bytes, and its name tied to it.
std::unique_ptr<MadeFile> Make(const std::string& path, const std::string& bytes) {
    // made is filled through the out parameter of CreateExclusive; the PosixFile is destroyed on
    // return, while made is handed back and is what the tests keep.
    std::unique_ptr<MadeFile> made;
    std::unique_ptr<PosixFile> file = PosixFile::CreateExclusive(path.c_str(), 0644, made);
    EXPECT_TRUE(file) << path;
    EXPECT_TRUE(made) << path;
    if (file) {
        // Every byte must be written, so later reads of the target can tell the new content from
        // what was there before.
        EXPECT_EQ(file->Write(bytes.data(), static_cast<int64_t>(bytes.size())),
                  static_cast<int64_t>(bytes.size()));
    }
    return made;
}

TEST(MadeFileTest, ANameLeftAloneIsRenamedOntoTheTargetOrRemoved) {
    TempFolder folder;
    const std::string target = folder / "photo.png";
    WriteWholeFile(target, "old");
    const std::unique_ptr<MadeFile> made = Make(folder / "photo.png.part", "new");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetPath(), folder / "photo.png.part");
    EXPECT_TRUE(made->IsInPlace());
    // After a rename the MadeFile follows its file: GetPath gives the target and IsInPlace still
    // holds, so Remove then deletes the renamed file and the folder ends up empty.
    EXPECT_EQ(made->RenameOnto(target), MadeFile::Outcome::Done);
    EXPECT_EQ(made->GetPath(), target);
    EXPECT_TRUE(made->IsInPlace());
    EXPECT_EQ(ReadWholeFile(target), "new");
    EXPECT_FALSE(std::filesystem::exists(folder / "photo.png.part"));
    EXPECT_EQ(made->Remove(), MadeFile::Outcome::Done);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// Whatever has the made file's name now, put there by someone who may write into the folder,
// is neither renamed, removed, read nor written, and the file a link points to is as it was.
TEST(MadeFileTest, WhateverTookTheNameIsLeftAlone) {
    enum class Taker { OtherFile, LinkToTheTarget, LinkOutside, Fifo, Folder, Nothing };
    const struct {
        const char* message;
        Taker taker;
    } takers[] = {
        {"another file", Taker::OtherFile},
        {"a link to the target", Taker::LinkToTheTarget},
        {"a link to a file outside", Taker::LinkOutside},
        {"a pipe", Taker::Fifo},
        {"a folder", Taker::Folder},
        {"nothing", Taker::Nothing},
    };
    // Each taker is tried against both RenameOnto and Remove, in a fresh folder each time, twelve
    // cases in all.
    for (const bool renaming : {true, false}) {
        for (const auto& c : takers) {
            SCOPED_TRACE(std::string(renaming ? "rename, " : "remove, ") + c.message);
            TempFolder folder;
            std::filesystem::create_directory(folder / "out");
            const std::string part = folder / "out/x.part";
            const std::string target = folder / "out/x";
            const std::string outside = folder / "victim";
            WriteWholeFile(outside, "precious");
            WriteWholeFile(target, "old");
            const std::unique_ptr<MadeFile> made = Make(part, "new");
            ASSERT_TRUE(made);
            // The made file's own name is taken away first, so whatever the switch puts there is a
            // different object, or nothing at all.
            ASSERT_EQ(::unlink(part.c_str()), 0);
            switch (c.taker) {
            case Taker::OtherFile:
                WriteWholeFile(part, "planted");
                break;
            case Taker::LinkToTheTarget:
                // A relative link: "x" resolves beside the link, to the target itself.
                std::filesystem::create_symlink("x", part);
                break;
            case Taker::LinkOutside:
                std::filesystem::create_symlink(outside, part);
                break;
            case Taker::Fifo:
                ASSERT_EQ(::mkfifo(part.c_str(), 0666), 0);
                break;
            case Taker::Folder:
                std::filesystem::create_directory(part);
                break;
            case Taker::Nothing:
                break;
            }
            EXPECT_FALSE(made->IsInPlace());
            const MadeFile::Outcome outcome = renaming ? made->RenameOnto(target) : made->Remove();
            // Both operations give Displaced rather than Failed for every taker, the empty name
            // included.
            EXPECT_EQ(outcome, MadeFile::Outcome::Displaced);
            EXPECT_EQ(ReadWholeFile(target), "old");
            EXPECT_EQ(ReadWholeFile(outside), "precious");
            // symlink_status looks at the name itself without following a link, so a planted link
            // is seen as a link and not as the file it points to.
            const auto status = std::filesystem::symlink_status(part);
            switch (c.taker) {
            case Taker::OtherFile:
                EXPECT_EQ(ReadWholeFile(part), "planted");
                break;
            case Taker::LinkToTheTarget:
            case Taker::LinkOutside:
                EXPECT_EQ(status.type(), std::filesystem::file_type::symlink);
                break;
            case Taker::Fifo:
                EXPECT_EQ(status.type(), std::filesystem::file_type::fifo);
                break;
            case Taker::Folder:
                EXPECT_EQ(status.type(), std::filesystem::file_type::directory);
                break;
            case Taker::Nothing:
                EXPECT_EQ(status.type(), std::filesystem::file_type::not_found);
                break;
            }
        }
    }
}

// The folder the file was made in stays the one its name is looked up in: when the folder's
// path comes to name another folder, or a link to one, the file made is still the one renamed
// and nothing in the other folder is touched.
TEST(MadeFileTest, TheFolderTheFileWasMadeInIsKept) {
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link in the folder's place" : "another folder in its place");
        TempFolder folder;
        std::filesystem::create_directory(folder / "out");
        std::filesystem::create_directory(folder / "elsewhere");
        WriteWholeFile(folder / "elsewhere/x.part", "planted");
        const std::unique_ptr<MadeFile> made = Make(folder / "out/x.part", "new");
        ASSERT_TRUE(made);
        // The made file's folder is moved to "moved", and "out" then names a different folder, or
        // a link to one, holding its own x.part.
        std::filesystem::rename(folder / "out", folder / "moved");
        if (link)
            std::filesystem::create_directory_symlink(folder / "elsewhere", folder / "out");
        else
            std::filesystem::rename(folder / "elsewhere", folder / "out");
        // IsInPlace holds because the file still has its name in the folder it was made in, now
        // reached as "moved".
        EXPECT_TRUE(made->IsInPlace());
        EXPECT_EQ(made->RenameOnto(folder / "out/x"), MadeFile::Outcome::Done);
        EXPECT_EQ(ReadWholeFile(folder / "moved/x"), "new");
        EXPECT_FALSE(std::filesystem::exists(folder / "moved/x.part"));
        // The planted file in the other folder keeps its bytes and gets no x beside it.
        EXPECT_EQ(ReadWholeFile(folder / "out/x.part"), "planted");
        EXPECT_FALSE(std::filesystem::exists(folder / "out/x"));
    }
}

// The made file stays in its folder: a target elsewhere is refused, and the file stays.
TEST(MadeFileTest, ATargetInAnotherFolderIsRefused) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "other");
    const std::unique_ptr<MadeFile> made = Make(folder / "x.part", "new");
    ASSERT_TRUE(made);
    // errno is cleared first, so the EXDEV checked below can only come from RenameOnto.
    errno = 0;
    EXPECT_EQ(made->RenameOnto(folder / "other/x"), MadeFile::Outcome::Failed);
    EXPECT_EQ(errno, EXDEV);
    EXPECT_TRUE(made->IsInPlace());
    EXPECT_FALSE(std::filesystem::exists(folder / "other/x"));
}

// Files made beside a target for building a copy are tied to their names as well.
TEST(MadeFileTest, AFileMadeBesideATargetIsTiedToItsName) {
    TempFolder folder;
    const std::string target = folder / "batch.amb";
    std::unique_ptr<MadeFile> made;
    std::unique_ptr<PosixFile> file = PosixFile::CreateUniqueBeside(target.c_str(), made);
    ASSERT_TRUE(file);
    ASSERT_TRUE(made);
    // The unique name begins with the target's full path followed by ".~"; the rest of the name is
    // not checked.
    EXPECT_EQ(made->GetPath().rfind(target + ".~", 0), 0u) << made->GetPath();
    EXPECT_TRUE(made->IsInPlace());
    EXPECT_EQ(made->RenameOnto(target), MadeFile::Outcome::Done);
    EXPECT_TRUE(std::filesystem::is_regular_file(target));
}

} // namespace
