#include "document/OutputFiles.h"

#include "imagelib/Win32DiskFileSys.h"
#include "support/ErrorRecorder.h"
#include "support/TempFolder.h"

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

} // namespace
