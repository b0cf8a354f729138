/*
 * Tests sibling-file naming. NameWithSuffix appends a suffix after cutting the name to a byte
 * limit at a UTF-8 character boundary. FolderNameLimit reads a folder's name limit from its file
 * system. SiblingPath keeps a path's folder part and fits the file name to that folder's limit.
 */
#include "platform/SiblingNames.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// "é" is two bytes in UTF-8 and "€" three; the cut never splits them.
TEST(SiblingNamesTest, ANameIsCutBeforeItsSuffixAtACharacterBoundary) {
    const std::string e = "\xC3\xA9";
    const std::string euro = "\xE2\x82\xAC";
    // With limit 10, ".part" leaves five bytes for the name, and a character the cut would split
    // is dropped whole. When even the suffix does not fit, the suffix alone comes back, over the
    // limit.
    const struct {
        const char* message;
        std::string name;
        const char* suffix;
        size_t limit;
        std::string expected;
    } cases[] = {
        {"fits", "photo.png", ".part", 255, "photo.png.part"},
        {"fits exactly", "abcde", ".part", 10, "abcde.part"},
        {"one byte over", "abcdef", ".part", 10, "abcde.part"},
        {"a two-byte character at the cut goes whole", "abcd" + e, ".part", 10, "abcd.part"},
        {"a two-byte character before the cut stays", "abc" + e + "x", ".part", 10,
         "abc" + e + ".part"},
        {"a three-byte character at the cut goes whole", "ab" + euro + "xy", ".part", 8, "ab.part"},
        {"a three-byte character ending at the cut stays", "ab" + euro + "xy", ".part", 10,
         "ab" + euro + ".part"},
        {"only characters that do not fit", euro + euro, ".x", 4, ".x"},
        {"the suffix alone is too long", "name", ".part", 3, ".part"},
        {"an empty name", "", ".part", 255, ".part"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameWithSuffix(c.name, c.suffix, c.limit), c.expected) << c.message;
}

TEST(SiblingNamesTest, AFolderOnDiskTellsItsLimit) {
    TempFolder folder;
    // Every file system of a Linux machine takes at least 14 bytes and at most 255.
    const size_t limit = FolderNameLimit(folder.Path());
    EXPECT_GE(limit, 14u);
    EXPECT_LE(limit, 255u);
    // A folder that does not exist reports 255 rather than failing.
    EXPECT_EQ(FolderNameLimit(folder / "missing"), 255u);
}

TEST(SiblingNamesTest, ASiblingStaysInTheFolderAndWithinItsLimit) {
    TempFolder folder;
    const size_t limit = FolderNameLimit(folder.Path());
    const std::string shortTarget = folder / "photo.png";
    EXPECT_EQ(SiblingPath(shortTarget, ".part"), shortTarget + ".part");
    // A name exactly at the limit overflows by the five bytes of ".part", so five of its bytes are
    // cut.
    const std::string longName(limit, 'a');
    EXPECT_EQ(SiblingPath(folder / longName, ".part"),
              folder / (std::string(limit - 5, 'a') + ".part"));
    // A bare name, or one directly under the root, keeps its folder part as given.
    EXPECT_EQ(SiblingPath("photo.png", ".part"), "photo.png.part");
    EXPECT_EQ(SiblingPath("/photo.png", ".part"), "/photo.png.part");
}

} // namespace
