#pragma once

// What a user, or anyone who may write into a shared folder, can have at a name that a program
// takes for a file of its own, and the check that it is all still there as it was: the file a
// link points to outside the folder included.

#include "support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

enum class Occupant { File, LinkOutside, DanglingLink, Folder, Pipe };

struct OccupantCase {
    const char* label;
    Occupant occupant;
};

// What every save is tried with; a pipe is left for the tests of a file taken away once made.
constexpr OccupantCase kOccupantCases[] = {
    {"the user's file", Occupant::File},
    {"a link to a file outside the folder", Occupant::LinkOutside},
    {"a link to nothing", Occupant::DanglingLink},
    {"a folder", Occupant::Folder},
};

// The names in a folder, sorted: what a save left there.
inline std::vector<std::string> SortedNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Puts occupants at paths of the test's choice; links point into the folder outside, which
// holds the file a link exposes and the name a dangling link points to.
class PathOccupants {
public:
    static constexpr const char* kUsersNotes = "my notes\n";
    static constexpr const char* kPrecious = "precious data\n";

    explicit PathOccupants(std::string outside)
        : victim_(outside + "/victim.txt"), nowhere_(outside + "/nowhere") {
        WriteWholeFile(victim_, kPrecious);
    }

    void Place(Occupant occupant, const std::string& path) const {
        switch (occupant) {
        case Occupant::File:
            WriteWholeFile(path, kUsersNotes);
            break;
        case Occupant::LinkOutside:
            std::filesystem::create_symlink(victim_, path);
            break;
        case Occupant::DanglingLink:
            std::filesystem::create_symlink(nowhere_, path);
            break;
        case Occupant::Folder:
            std::filesystem::create_directory(path);
            WriteWholeFile(path + "/inside", kUsersNotes);
            break;
        case Occupant::Pipe:
            ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0) << path;
            break;
        }
    }

    // The occupant Place put at the path is there unchanged, byte for byte, and so is the file
    // outside; nothing was made where the dangling link points.
    void ExpectUntouched(Occupant occupant, const std::string& path) const {
        switch (occupant) {
        case Occupant::File:
            EXPECT_FALSE(std::filesystem::is_symlink(path)) << path;
            EXPECT_EQ(ReadWholeFile(path), kUsersNotes) << path;
            break;
        case Occupant::LinkOutside:
            EXPECT_TRUE(std::filesystem::is_symlink(path)) << path;
            EXPECT_EQ(ReadLink(path), victim_) << path;
            break;
        case Occupant::DanglingLink:
            EXPECT_TRUE(std::filesystem::is_symlink(path)) << path;
            EXPECT_EQ(ReadLink(path), nowhere_) << path;
            break;
        case Occupant::Folder:
            EXPECT_TRUE(std::filesystem::is_directory(path)) << path;
            EXPECT_EQ(ReadWholeFile(path + "/inside"), kUsersNotes) << path;
            break;
        case Occupant::Pipe:
            EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(path))) << path;
            break;
        }
        EXPECT_EQ(ReadWholeFile(victim_), kPrecious);
        EXPECT_FALSE(std::filesystem::exists(nowhere_));
    }

private:
    static std::string ReadLink(const std::string& path) {
        std::error_code error;
        return std::filesystem::read_symlink(path, error).string();
    }

    std::string victim_;
    std::string nowhere_;
};
