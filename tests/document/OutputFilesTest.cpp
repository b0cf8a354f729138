#include "document/OutputFiles.h"

#include "framework/Translations.h"
#include "imagelib/Win32DiskFileSys.h"
#include "support/ErrorRecorder.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <wx/log.h>

namespace {

// A disk whose renames onto an existing name fail, as a full or vanished folder would.
class RefusingReplaceFileSys : public Win32DiskFileSys {
public:
    bool ReplaceFile(const char*, const char*) override { return false; }
};

// A disk that refuses every new file without saying why.
class SilentRefusalFileSys : public Win32DiskFileSys {
public:
    IxaFilePtr OpenWrite(const char*, uint32_t, uint32_t) override { return nullptr; }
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
    };
    for (const Case& c : cases) {
        TempFolder folder;
        for (const std::string& name : c.present) {
            if (name.back() == '/')
                std::filesystem::create_directory(folder / name);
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

struct ReplaceCase {
    const char* message;
    bool targetPresent;
    bool targetReadOnly;
    bool targetIsFolder;
    bool refuseRename;
    bool expectedResult;
    const char* expectedTarget; // contents, or null when it is not a file
    bool partKept;
    const char* expectedError; // with %t for the target, %p for the part file
};

const ReplaceCase kReplaceCases[] = {
    {"no old target", false, false, false, false, true, "new", false, nullptr},
    {"old target replaced", true, false, false, false, true, "new", false, nullptr},
    {"read-only target", true, true, false, false, false, "old", true,
     "Unable to remove the file '%t'."},
    {"folder at the target", true, false, true, false, false, nullptr, true,
     "Unable to remove the file '%t'."},
    {"rename refused", true, false, false, true, false, "old", false,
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
        WriteWholeFile(part, "new");

        Win32DiskFileSys disk;
        RefusingReplaceFileSys refusing;
        FileSys& fileSys = c.refuseRename ? static_cast<FileSys&>(refusing) : disk;
        ErrorRecorder recorder;
        EXPECT_EQ(ReplaceTargetWithPartFile(fileSys, part, target), c.expectedResult) << c.message;

        if (c.expectedTarget != nullptr) {
            EXPECT_EQ(ReadWholeFile(target), c.expectedTarget) << c.message;
        }
        EXPECT_EQ(std::filesystem::exists(part), c.partKept) << c.message;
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
// everyone: one is a plain file, one does not exist, and one has a folder at the part file's
// name.
TEST(OutputFilesTest, APartFileThatCannotBeMadeIsReportedByItsTargetAndTheReason) {
    TempFolder folder;
    WriteWholeFile(folder / "plain", "x");
    std::filesystem::create_directory(folder / "taken.png.part");
    const struct {
        std::string target;
        const char* reason; // null: the file is made
    } cases[] = {
        {folder / "made.png", nullptr},
        {folder / "plain/photo.png", "Not a directory"},
        {folder / "missing/photo.png", "No such file or directory"},
        {folder / "taken.png", "Is a directory"},
    };
    for (const auto& c : cases) {
        Win32DiskFileSys disk;
        ErrorRecorder recorder;
        const IxaFilePtr file = CreatePartFile(disk, c.target, 0, 0);
        if (c.reason == nullptr) {
            EXPECT_TRUE(file) << c.target;
            EXPECT_TRUE(std::filesystem::is_regular_file(c.target + ".part")) << c.target;
            EXPECT_TRUE(recorder.errors.empty()) << c.target;
            continue;
        }
        EXPECT_FALSE(file) << c.target;
        ASSERT_EQ(recorder.errors.size(), 1u) << c.target;
        EXPECT_EQ(recorder.errors[0], wxString::FromUTF8("Unable to create the file '" + c.target +
                                                         "': " + c.reason + "."));
    }
    // A file system that gives no reason gets the plain message.
    SilentRefusalFileSys silent;
    ErrorRecorder recorder;
    errno = EACCES;
    EXPECT_FALSE(CreatePartFile(silent, folder / "made.png", 0, 0));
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
    EXPECT_FALSE(CreatePartFile(disk, target, 0, 0));
    SetLanguage(0);
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0],
              wxString::FromUTF8("Die Datei '" + target +
                                 "' kann nicht erstellt werden: Ist kein Verzeichnis."));
}

} // namespace
