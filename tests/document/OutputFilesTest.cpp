#include "document/OutputFiles.h"

#include "framework/Translations.h"
#include "imagelib/Win32DiskFileSys.h"
#include "platform/MadeFile.h"
#include "support/ErrorRecorder.h"
#include "support/PathOccupants.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <wx/log.h>

namespace {

// A disk whose renames of the files it made fail for the reason given (0: none), as a full or
// vanished folder would.
class RefusingReplaceFileSys : public Win32DiskFileSys {
public:
    explicit RefusingReplaceFileSys(int reason) : reason_(reason) {}
    MadeFile::Outcome ReplaceWithMadeFile(MadeFile&, const char*) override {
        errno = reason_;
        return MadeFile::Outcome::Failed;
    }

private:
    int reason_;
};

std::string Repeated(const std::string& text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

wxString PathOf(const std::unique_ptr<MadeFile>& made) {
    return made ? wxString::FromUTF8(made->GetPath().c_str()) : wxString();
}

// The temporary file of a save to target as the save makes it, holding bytes.
std::unique_ptr<MadeFile> MakePartFile(FileSys& fileSys, const std::string& target,
                                       const std::string& bytes) {
    std::unique_ptr<MadeFile> made;
    IxaFilePtr file = CreatePartFile(fileSys, wxString::FromUTF8(target), 0, 0, made);
    EXPECT_TRUE(file);
    if (file) {
        EXPECT_EQ(file->Write(bytes.data(), static_cast<int64_t>(bytes.size())),
                  static_cast<int64_t>(bytes.size()));
    }
    return made;
}

// A disk that refuses every new file without saying why.
class SilentRefusalFileSys : public Win32DiskFileSys {
public:
    IxaFilePtr CreateNewFile(const char*, uint32_t, uint32_t, std::unique_ptr<MadeFile>&) override {
        return nullptr;
    }
};

TEST(OutputFilesTest, UniqueNamesCountPastEveryTakenName) {
    struct Case {
        const char* message;
        std::vector<std::string> present;
        const char* expected;
    };
    const Case cases[] = {
        {"only the target", {"photo.tif"}, "photo1.tif"},
        {"target and first", {"photo.tif", "photo1.tif"}, "photo2.tif"},
        {"a gap is used", {"photo.tif", "photo2.tif"}, "photo1.tif"},
        {"a folder takes a name too", {"photo.tif", "photo1.tif", "photo2.tif/"}, "photo3.tif"},
        {"so does a link to nothing", {"photo.tif", "photo1.tif@"}, "photo2.tif"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        for (const std::string& name : c.present) {
            const std::string bare = name.substr(0, name.size() - 1);
            if (name.back() == '/')
                std::filesystem::create_directory(folder / bare);
            else if (name.back() == '@')
                std::filesystem::create_symlink(folder / "nowhere", folder / bare);
            else
                WriteWholeFile(folder / name, "old");
        }
        const wxFileName unique = FindUniqueOutputFile(wxFileName(folder / "photo.tif"));
        EXPECT_EQ(unique.GetFullPath(), wxString(folder / c.expected)) << c.message;
    }
}

TEST(OutputFilesTest, PartFileIsTheTargetPathWithPartAppended) {
    EXPECT_EQ(PartFilePath("/out/photo.tif"), "/out/photo.tif.part");
}

// While a name is taken the next is tried, each still ending in ".part"; a name that the folder
// would refuse as too long is cut before its suffix.
TEST(OutputFilesTest, LaterPartFileNamesCountAndLongNamesAreCut) {
    TempFolder folder;
    const std::string target = folder / "photo.tif";
    EXPECT_EQ(PartFilePath(wxString::FromUTF8(target), 1), wxString::FromUTF8(target + ".1.part"));
    EXPECT_EQ(PartFilePath(wxString::FromUTF8(target), 12),
              wxString::FromUTF8(target + ".12.part"));
    const std::string longName(255, 'x');
    EXPECT_EQ(PartFilePath(wxString::FromUTF8(folder / longName)),
              wxString::FromUTF8(folder / (std::string(250, 'x') + ".part")));
    EXPECT_EQ(PartFilePath(wxString::FromUTF8(folder / longName), 3),
              wxString::FromUTF8(folder / (std::string(248, 'x') + ".3.part")));
}

struct ReplaceCase {
    const char* message;
    bool targetPresent;
    bool targetReadOnly;
    bool targetIsFolder;
    bool refuseRename;
    int refusal; // errno of a refused rename
    bool expectedResult;
    const char* expectedTarget; // contents, or null when it is not a file
    const char* expectedError;  // with %t for the target, %p for the part file
};

const ReplaceCase kReplaceCases[] = {
    {"no old target", false, false, false, false, 0, true, "new", nullptr},
    {"old target replaced", true, false, false, false, 0, true, "new", nullptr},
    {"read-only target", true, true, false, false, 0, false, "old",
     "Unable to remove the file '%t'."},
    {"folder at the target", true, false, true, false, 0, false, nullptr,
     "Unable to remove the file '%t'."},
    {"rename refused with a reason", true, false, false, true, ENOSPC, false, "old",
     "Unable to rename '%p' to '%t': No space left on device."},
    {"rename refused without a reason", true, false, false, true, 0, false, "old",
     "Unable to rename '%p' to '%t'."},
};

TEST(OutputFilesTest, ReplacingTheTargetKeepsAWholeFileAtItsPath) {
    for (const ReplaceCase& c : kReplaceCases) {
        TempFolder folder;
        const std::string target = folder / "photo.png";
        const std::string part = target + ".part";
        if (c.targetIsFolder)
            std::filesystem::create_directory(target);
        else if (c.targetPresent)
            WriteWholeFile(target, "old");
        if (c.targetReadOnly)
            ::chmod(target.c_str(), 0444);

        Win32DiskFileSys disk;
        RefusingReplaceFileSys refusing(c.refusal);
        FileSys& fileSys = c.refuseRename ? static_cast<FileSys&>(refusing) : disk;
        const std::unique_ptr<MadeFile> partFile = MakePartFile(fileSys, target, "new");
        ASSERT_EQ(PathOf(partFile), wxString::FromUTF8(part)) << c.message;
        ErrorRecorder recorder;
        EXPECT_EQ(ReplaceTargetWithPartFile(fileSys, *partFile, target), c.expectedResult)
            << c.message;

        if (c.expectedTarget != nullptr) {
            EXPECT_EQ(ReadWholeFile(target), c.expectedTarget) << c.message;
        }
        // Found by a reliability run: a refused save kept its whole temporary file, and each
        // retry added one more.
        EXPECT_EQ(SortedNamesIn(folder.Path()), std::vector<std::string>{"photo.png"}) << c.message;
        if (c.expectedError == nullptr) {
            EXPECT_TRUE(recorder.errors.empty()) << c.message;
        } else {
            wxString expected(c.expectedError);
            expected.Replace("%t", target);
            expected.Replace("%p", part);
            ASSERT_EQ(recorder.errors.size(), 1u) << c.message;
            EXPECT_EQ(recorder.errors[0], expected) << c.message;
        }
    }
}

// The part file is made beside the target. When it cannot be, the error names the target the
// user chose and the system's reason; root may write anywhere, so the folders here fail for
// everyone: one is a plain file and one does not exist.
TEST(OutputFilesTest, APartFileThatCannotBeMadeIsReportedByItsTargetAndTheReason) {
    TempFolder folder;
    WriteWholeFile(folder / "plain", "x");
    const struct {
        std::string target;
        const char* reason; // null: the file is made
    } cases[] = {
        {folder / "made.png", nullptr},
        {folder / "plain/photo.png", "Not a directory"},
        {folder / "missing/photo.png", "No such file or directory"},
    };
    for (const auto& c : cases) {
        Win32DiskFileSys disk;
        ErrorRecorder recorder;
        std::unique_ptr<MadeFile> partFile;
        const IxaFilePtr file = CreatePartFile(disk, c.target, 0, 0, partFile);
        if (c.reason == nullptr) {
            EXPECT_TRUE(file) << c.target;
            EXPECT_EQ(PathOf(partFile), wxString::FromUTF8(c.target + ".part"));
            EXPECT_TRUE(std::filesystem::is_regular_file(c.target + ".part")) << c.target;
            EXPECT_TRUE(recorder.errors.empty()) << c.target;
            continue;
        }
        EXPECT_FALSE(file) << c.target;
        EXPECT_FALSE(partFile) << c.target;
        ASSERT_EQ(recorder.errors.size(), 1u) << c.target;
        EXPECT_EQ(recorder.errors[0], wxString::FromUTF8("Unable to create the file '" + c.target +
                                                         "': " + c.reason + "."));
    }
    // A file system that gives no reason gets the plain message.
    SilentRefusalFileSys silent;
    ErrorRecorder recorder;
    errno = EACCES;
    std::unique_ptr<MadeFile> partFile;
    EXPECT_FALSE(CreatePartFile(silent, folder / "made.png", 0, 0, partFile));
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0],
              wxString::FromUTF8("Unable to create the file '" + folder / "made.png" + "'."));
}

// In a German interface the sentence is German and so is the system's reason, when the system
// has the German locale (the test command makes it).
TEST(OutputFilesTest, TheReasonIsInTheInterfacesLanguageWhenTheSystemHasIt) {
    TempFolder folder;
    WriteWholeFile(folder / "plain", "x");
    const std::string target = folder / "plain/photo.png";
    const int german = FindLanguage("de_DE", false);
    ASSERT_GT(german, 0);
    SetLanguage(german);
    Win32DiskFileSys disk;
    ErrorRecorder recorder;
    std::unique_ptr<MadeFile> partFile;
    EXPECT_FALSE(CreatePartFile(disk, target, 0, 0, partFile));
    SetLanguage(0);
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0],
              wxString::FromUTF8("Die Datei '" + target +
                                 "' kann nicht erstellt werden: Ist kein Verzeichnis."));
}

// Whatever stands at the target path followed by ".part" stays as it was: the save's own file
// is made new under the next free name, never through a link nor over a file or folder found
// there.
TEST(OutputFilesTest, APartFileIsMadeNewBesideWhateverHasItsName) {
    for (const OccupantCase& c : kOccupantCases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        std::filesystem::create_directory(folder / "out");
        const std::string target = folder / "out/photo.png";
        const PathOccupants occupants(folder.Path());
        occupants.Place(c.occupant, target + ".part");
        Win32DiskFileSys disk;
        ErrorRecorder recorder;
        std::unique_ptr<MadeFile> partFile;
        IxaFilePtr file = CreatePartFile(disk, target, 0, 0, partFile);
        ASSERT_TRUE(file);
        EXPECT_TRUE(recorder.errors.empty());
        EXPECT_EQ(PathOf(partFile), wxString::FromUTF8(target + ".1.part"));
        EXPECT_EQ(file->Write("new", 3), 3);
        file.reset();
        EXPECT_EQ(ReadWholeFile(target + ".1.part"), "new");
        occupants.ExpectUntouched(c.occupant, target + ".part");
    }
}

TEST(OutputFilesTest, EveryTakenPartFileNameIsPassedOver) {
    TempFolder folder;
    const std::string target = folder / "photo.png";
    WriteWholeFile(target + ".part", "a");
    WriteWholeFile(target + ".1.part", "b");
    std::filesystem::create_symlink(folder / "nowhere", target + ".2.part");
    Win32DiskFileSys disk;
    std::unique_ptr<MadeFile> partFile;
    EXPECT_TRUE(CreatePartFile(disk, target, 0, 0, partFile));
    EXPECT_EQ(PathOf(partFile), wxString::FromUTF8(target + ".3.part"));
    EXPECT_EQ(ReadWholeFile(target + ".part"), "a");
    EXPECT_EQ(ReadWholeFile(target + ".1.part"), "b");
}

// A target whose name takes all the folder allows gets a part file of a shorter name beside
// it, which still ends in ".part"; a name cut in the middle of a character would not read.
TEST(OutputFilesTest, ATargetOfTheLongestNameGetsAShorterPartFile) {
    TempFolder folder;
    const std::string e = "\xC3\xA9"; // two bytes in UTF-8
    const struct {
        const char* message;
        std::string name;
        std::string expectedPart;
    } cases[] = {
        {"plain letters", std::string(251, 'a') + ".png", std::string(250, 'a') + ".part"},
        {"a two-byte character at the cut", std::string(249, 'a') + e + ".png",
         std::string(249, 'a') + ".part"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.name.size(), 255u) << c.message;
        const std::string target = folder / c.name;
        Win32DiskFileSys disk;
        ErrorRecorder recorder;
        std::unique_ptr<MadeFile> partFile;
        EXPECT_TRUE(CreatePartFile(disk, wxString::FromUTF8(target), 0, 0, partFile)) << c.message;
        EXPECT_TRUE(recorder.errors.empty()) << c.message;
        EXPECT_EQ(PathOf(partFile), wxString::FromUTF8(folder / c.expectedPart)) << c.message;
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / c.expectedPart)) << c.message;
    }
}

// Anyone who may write into the output folder can put something else at the temporary file's
// name while the save writes through its own descriptor. The save then neither renames that
// onto the target nor removes it, reads nothing through it, and says that the image was not
// saved; the target keeps its old bytes.
TEST(OutputFilesTest, WhateverTookThePartFilesPlaceIsNeitherRenamedNorRemoved) {
    const struct {
        const char* label;
        std::optional<Occupant> taker;
    } takers[] = {
        {"another file", Occupant::File}, {"a link to a file outside", Occupant::LinkOutside},
        {"a pipe", Occupant::Pipe},       {"a folder", Occupant::Folder},
        {"nothing", std::nullopt},
    };
    for (const bool replacing : {true, false}) {
        for (const auto& c : takers) {
            SCOPED_TRACE(std::string(replacing ? "replace, " : "discard, ") + c.label);
            TempFolder folder;
            std::filesystem::create_directory(folder / "out");
            const std::string target = folder / "out/photo.png";
            const std::string part = target + ".part";
            const PathOccupants occupants(folder.Path());
            WriteWholeFile(target, "old");
            Win32DiskFileSys disk;
            const std::unique_ptr<MadeFile> partFile = MakePartFile(disk, target, "new");
            ASSERT_TRUE(partFile);
            std::filesystem::remove(part);
            if (c.taker)
                occupants.Place(*c.taker, part);
            ErrorRecorder recorder;
            if (replacing) {
                EXPECT_FALSE(ReplaceTargetWithPartFile(disk, *partFile, target));
            } else {
                DiscardPartFile(disk, *partFile);
            }
            ASSERT_EQ(recorder.errors.size(), 1u);
            EXPECT_EQ(recorder.errors[0],
                      wxString::FromUTF8("The temporary file '" + part +
                                         "' was removed or replaced while the image was being "
                                         "saved; the image was not saved."));
            EXPECT_EQ(ReadWholeFile(target), "old");
            if (c.taker)
                occupants.ExpectUntouched(*c.taker, part);
            else
                EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(part)));
        }
    }
}

// A save left alone renames its own file onto the target, or removes it when the save failed.
TEST(OutputFilesTest, APartFileLeftInPlaceIsRenamedOrRemoved) {
    TempFolder folder;
    const std::string target = folder / "photo.png";
    Win32DiskFileSys disk;
    ErrorRecorder recorder;
    const std::unique_ptr<MadeFile> saved = MakePartFile(disk, target, "new");
    ASSERT_TRUE(saved);
    EXPECT_TRUE(ReplaceTargetWithPartFile(disk, *saved, target));
    EXPECT_EQ(ReadWholeFile(target), "new");
    const std::unique_ptr<MadeFile> failed = MakePartFile(disk, target, "half");
    ASSERT_TRUE(failed);
    DiscardPartFile(disk, *failed);
    EXPECT_TRUE(recorder.errors.empty());
    EXPECT_EQ(SortedNamesIn(folder.Path()), std::vector<std::string>{"photo.png"});
}

// "Create unique name" puts a number before the extension. Where the name would then be longer
// than the folder takes (255 bytes), the name before the number is cut, between two characters
// of UTF-8, so that the first free name that fits is used.
TEST(OutputFilesTest, UniqueNamesOfTheLongestTargetsFitTheFolder) {
    const std::string euro = "\xE2\x82\xAC"; // three bytes in UTF-8
    const std::string e = "\xC3\xA9";        // two bytes
    const struct {
        const char* message;
        std::string name;                 // 255 bytes with its extension
        std::vector<std::string> present; // besides the target
        std::string expected;
    } cases[] = {
        {"letters", std::string(251, 'a') + ".png", {}, std::string(250, 'a') + "1.png"},
        {"letters, first taken",
         std::string(251, 'a') + ".png",
         {std::string(250, 'a') + "1.png"},
         std::string(250, 'a') + "2.png"},
        {"letters, nine taken",
         std::string(251, 'a') + ".png",
         {std::string(250, 'a') + "1.png", std::string(250, 'a') + "2.png",
          std::string(250, 'a') + "3.png", std::string(250, 'a') + "4.png",
          std::string(250, 'a') + "5.png", std::string(250, 'a') + "6.png",
          std::string(250, 'a') + "7.png", std::string(250, 'a') + "8.png",
          std::string(250, 'a') + "9.png"},
         std::string(249, 'a') + "10.png"},
        {"a three-byte character at the cut",
         std::string(248, 'a') + euro + ".png",
         {},
         std::string(248, 'a') + "1.png"},
        {"two-byte characters throughout",
         "a" + Repeated(e, 125) + ".png",
         {},
         "a" + Repeated(e, 124) + "1.png"},
        {"a short name is not cut", "photo.tif", {"photo1.tif"}, "photo2.tif"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.name.size() == 255u || c.name == "photo.tif") << c.message;
        TempFolder folder;
        WriteWholeFile(folder / c.name, "old");
        for (const std::string& name : c.present)
            WriteWholeFile(folder / name, "old");
        const wxFileName unique =
            FindUniqueOutputFile(wxFileName(wxString::FromUTF8(folder / c.name)));
        EXPECT_EQ(std::string(unique.GetFullPath().utf8_str()), folder / c.expected) << c.message;
        EXPECT_LE(std::string(unique.GetFullName().utf8_str()).size(), 255u) << c.message;
        // The name is one the folder takes.
        WriteWholeFile(std::string(unique.GetFullPath().utf8_str()), "new");
        EXPECT_EQ(ReadWholeFile(folder / c.expected), "new") << c.message;
    }
}

} // namespace
