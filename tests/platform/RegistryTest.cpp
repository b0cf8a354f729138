/*
 * Tests the settings store built on the Registry functions, which keep keys and typed values in
 * one file per hive. Each test checks values and keys three ways: in memory, after
 * ReadSettingsAgain, and in the files in each hive's folder. Most tests use a fixture whose
 * folders_ gives each hive its own folder. The later tests write settings files by hand to check
 * the reader's bounds on depth, line length, name length and file size, and to check that the
 * writer refuses changes its reader would not take back whole. Refusals show up in return values,
 * in RegistryLastRefusal and in captured standard error, and RegistryRefuseWrites forces a hive to
 * refuse. The last test checks how environment variables choose each hive's folder.
 */
#include "platform/Registry.h"

#include "support/ScopedEnvironment.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <thread>

namespace {

// The two hives under test; each keeps its own file, lock and queue in its own folder, as
// HivesAreSeparateFilesInTheirFolders checks.
constexpr RegistryHive kUser = RegistryHive::CurrentUser;
constexpr RegistryHive kMachine = RegistryHive::LocalMachine;
// The key most tests write under; other tests spell it in other cases or with extra separators and
// still reach it.
const std::string kCommonKey = "Software\\Tarnwick\\Common";

// gtest builds a new fixture for each test, and with it a new folders_, so no test sees another
// test's files.
class RegistryTest : public ::testing::Test {
protected:
    // In the order of their names.
    static std::vector<std::string> FilesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // directory_iterator yields entries in no set order, so sorting makes the listing
        // comparable with kHiveFiles, which is already in byte order; a folder that does not exist
        // makes the iterator throw and fails the test.
        std::sort(names.begin(), names.end());
        return names;
    }
    // A hive's folder holds its file, the lock that changes take and the queue they wait in for
    // it, nothing else.
    const std::vector<std::string> kHiveFiles{"registry.conf", "registry.conf.lock",
                                              "registry.conf.queue"};

    // The tests reach the folders only through Root, UserFolder and MachineFolder.
    TemporaryConfigFolders folders_;
};

TEST_F(RegistryTest, ValuesSurviveAReloadWithTheirTypeAndEveryByte) {
    struct Case {
        const char* what;
        std::string name;
        RegistryValue value;
    };
    // The names and texts hold characters the file layout uses (=, [, ], #, %, line breaks) and
    // blanks at both ends, so each reads back as written only if the writer escapes them and the
    // reader keeps the blanks.
    const Case cases[] = {
        {"plain string", "Language", RegistryValue::FromString("de_DE")},
        {"negative number", "ViewToolbar", RegistryValue::FromNumber(-3)},
        {"large number", "LastCheck", RegistryValue::FromNumber(4102444800L)},
        {"number-looking string stays a string", "Digits", RegistryValue::FromString("-3")},
        {"empty string", "Empty", RegistryValue::FromString("")},
        {"empty name is the key's default value", "", RegistryValue::FromString("default")},
        {"line breaks and tabs", "Multi", RegistryValue::FromString("a\nb\r\nc\td")},
        {"characters of the file layout", "a=b[c]#d%e", RegistryValue::FromString("=s:%41[x]#")},
        {"backslash in a value name", "C:\\path", RegistryValue::FromString("C:\\dir\\")},
        {"leading and trailing blanks", "  spaced ", RegistryValue::FromString("  both  ")},
        {"UTF-8", "Größe", RegistryValue::FromString("русский 日本語")},
    };
    // All values are set first and read only after one reload, so the check covers the file as
    // written after the last of the eleven values.
    for (const Case& c : cases)
        ASSERT_TRUE(RegistrySetValue(kUser, kCommonKey, c.name, c.value)) << c.what;
    ReadSettingsAgain();
    for (const Case& c : cases) {
        const auto read = RegistryQueryValue(kUser, kCommonKey, c.name);
        ASSERT_TRUE(read.has_value()) << c.what;
        // The == of RegistryValue has to tell the string "-3" from the number -3, so a value read
        // back with the wrong type fails here even when its text matches.
        EXPECT_TRUE(*read == c.value)
            << c.what << ": got '" << read->text << "' / " << read->number;
    }
    // Eleven distinct names, the empty one included, must give eleven value names; a name that was
    // lost or merged with another would make the count smaller.
    EXPECT_EQ(RegistryValueNames(kUser, kCommonKey).size(), std::size(cases));
}

TEST_F(RegistryTest, NamesIgnoreCaseButKeepTheFirstSpelling) {
    ASSERT_TRUE(RegistrySetValue(kUser, "Software\\Tarnwick\\Common", "Language",
                                 RegistryValue::FromString("fr_FR")));
    // This call spells the key and the value name in other cases, so it overwrites the same value
    // instead of adding one.
    ASSERT_TRUE(RegistrySetValue(kUser, "SOFTWARE\\tarnwick\\COMMON", "LANGUAGE",
                                 RegistryValue::FromString("it_IT")));
    ReadSettingsAgain();
    const auto read = RegistryQueryValue(kUser, "software\\TARNWICK\\common", "language");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->text, "it_IT");
    // Paths are matched in any case, but the listings return each name as it was first spelled.
    EXPECT_EQ(RegistrySubkeyNames(kUser, "software"), std::vector<std::string>{"Tarnwick"});
    EXPECT_EQ(RegistrySubkeyNames(kUser, "Software\\Tarnwick"), std::vector<std::string>{"Common"});
    EXPECT_EQ(RegistryValueNames(kUser, kCommonKey), std::vector<std::string>{"Language"});
}

TEST_F(RegistryTest, EmptyPathPartsAreIgnored) {
    // The leading, doubled and trailing separators make empty parts, which are skipped, so this
    // writes to kCommonKey itself; the value is read back without a reload.
    ASSERT_TRUE(RegistrySetValue(kUser, "\\Software\\\\Tarnwick\\Common\\", "Language",
                                 RegistryValue::FromString("da_DK")));
    const auto read = RegistryQueryValue(kUser, kCommonKey, "Language");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->text, "da_DK");
}

TEST_F(RegistryTest, KeysExistWithoutValuesAndAfterAReload) {
    // Creating a key with no values also creates its parent, and both still exist after the
    // reload; a child of the key does not exist, and the user hive knows nothing of the machine
    // hive's keys.
    ASSERT_TRUE(RegistryCreateKey(kMachine, "Software\\Tarnwick"));
    ReadSettingsAgain();
    EXPECT_TRUE(RegistryKeyExists(kMachine, "Software"));
    EXPECT_TRUE(RegistryKeyExists(kMachine, "software\\tarnwick"));
    EXPECT_FALSE(RegistryKeyExists(kMachine, "Software\\Tarnwick\\Common"));
    EXPECT_FALSE(RegistryKeyExists(kUser, "Software\\Tarnwick"));
}

TEST_F(RegistryTest, HivesAreSeparateFilesInTheirFolders) {
    ASSERT_TRUE(RegistrySetValue(kUser, kCommonKey, "Who", RegistryValue::FromString("user")));
    ASSERT_TRUE(
        RegistrySetValue(kMachine, kCommonKey, "Who", RegistryValue::FromString("machine")));
    ReadSettingsAgain();
    EXPECT_EQ(RegistryQueryValue(kUser, kCommonKey, "Who")->text, "user");
    EXPECT_EQ(RegistryQueryValue(kMachine, kCommonKey, "Who")->text, "machine");
    // Each folder lists exactly the three hive files, so neither hive's file ends up in the other
    // hive's folder.
    EXPECT_EQ(FilesIn(folders_.UserFolder()), kHiveFiles);
    EXPECT_EQ(FilesIn(folders_.MachineFolder()), kHiveFiles);
}

TEST_F(RegistryTest, EveryChangeIsInTheFileWithoutATemporaryLeftBehind) {
    ASSERT_TRUE(RegistrySetValue(kUser, kCommonKey, "A", RegistryValue::FromNumber(1)));
    // Right after the first change the file, the lock and the queue are there and nothing else, so
    // the change was written at once and no temporary file was left.
    ASSERT_EQ(FilesIn(folders_.UserFolder()), kHiveFiles);
    const std::string file = folders_.UserFolder() + "/registry.conf";
    const auto sizeAfterOne = std::filesystem::file_size(file);
    ASSERT_TRUE(RegistrySetValue(kUser, kCommonKey, "B", RegistryValue::FromString("two")));
    // The file grows with the second value even though nothing was reloaded, so the store writes
    // each change to the file as it is made.
    EXPECT_GT(std::filesystem::file_size(file), sizeAfterOne);
    EXPECT_EQ(FilesIn(folders_.UserFolder()), kHiveFiles);
    // The user's settings are private to the user, and so is the lock, which holds nothing.
    for (const std::string& name : kHiveFiles) {
        struct stat info {};
        ASSERT_EQ(::stat((folders_.UserFolder() + "/" + name).c_str(), &info), 0) << name;
        // Masking off the file type leaves the permission bits, and 0600 lets only the owner read
        // and write.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }
    // The lock file is only taken, never filled, so its size stays zero.
    EXPECT_EQ(std::filesystem::file_size(file + ".lock"), 0u);
}

TEST_F(RegistryTest, DeletingAndRenaming) {
    ASSERT_TRUE(RegistrySetValue(kUser, kCommonKey + "\\A\\B", "x", RegistryValue::FromNumber(1)));
    ASSERT_TRUE(RegistrySetValue(kUser, kCommonKey, "One", RegistryValue::FromNumber(1)));
    ASSERT_TRUE(RegistrySetValue(kUser, kCommonKey, "Two", RegistryValue::FromNumber(2)));

    // Value names compare without case, so "TWO" clashes with the existing "Two" and the rename is
    // refused.
    EXPECT_FALSE(RegistryRenameValue(kUser, kCommonKey, "One", "TWO")) << "target exists";
    EXPECT_FALSE(RegistryRenameValue(kUser, kCommonKey, "Three", "Four")) << "source missing";
    // Renaming a value to its own name in another case is allowed and changes the stored spelling,
    // as the listing of "ONE" below shows.
    EXPECT_TRUE(RegistryRenameValue(kUser, kCommonKey, "one", "ONE")) << "a change of case only";
    EXPECT_TRUE(RegistryRenameValue(kUser, kCommonKey, "Two", "Second"));
    EXPECT_EQ(RegistryValueNames(kUser, kCommonKey), (std::vector<std::string>{"ONE", "Second"}));

    // A new key name is a single name, so a name holding the separator is refused.
    EXPECT_FALSE(RegistryRenameKey(kUser, kCommonKey + "\\A", "B\\C")) << "separator in a name";
    EXPECT_TRUE(RegistryRenameKey(kUser, kCommonKey + "\\A", "Renamed"));
    // Renaming the key moves its whole subtree, so B and its value x are found under the new name.
    EXPECT_TRUE(RegistryQueryValue(kUser, kCommonKey + "\\Renamed\\B", "x").has_value());

    // Deleting a key removes its subkeys too, and the path is matched without case; deleting the
    // key a second time fails because it is gone.
    EXPECT_TRUE(RegistryDeleteKey(kUser, kCommonKey + "\\renamed"));
    EXPECT_FALSE(RegistryKeyExists(kUser, kCommonKey + "\\Renamed\\B"));
    EXPECT_FALSE(RegistryDeleteKey(kUser, kCommonKey + "\\Renamed"));
    // Deleting a value also matches its name without case; the second call finds nothing and
    // returns false.
    EXPECT_TRUE(RegistryDeleteValue(kUser, kCommonKey, "second"));
    EXPECT_FALSE(RegistryDeleteValue(kUser, kCommonKey, "Second"));
    ReadSettingsAgain();
    EXPECT_EQ(RegistryValueNames(kUser, kCommonKey), std::vector<std::string>{"ONE"});
    EXPECT_TRUE(RegistrySubkeyNames(kUser, kCommonKey).empty());
}

TEST_F(RegistryTest, ARefusedWriteChangesNeitherMemoryNorFile) {
    ASSERT_TRUE(RegistrySetValue(kMachine, kCommonKey, "Kept", RegistryValue::FromString("old")));
    // RegistryRefuseWrites makes the four changes below fail on the machine hive. The tree in
    // memory and the file must both be unchanged, which is checked before the reload and after it.
    RegistryRefuseWrites(kMachine, true);
    EXPECT_FALSE(RegistrySetValue(kMachine, kCommonKey, "Kept", RegistryValue::FromString("new")));
    EXPECT_FALSE(RegistrySetValue(kMachine, kCommonKey, "Added", RegistryValue::FromNumber(1)));
    EXPECT_FALSE(RegistryDeleteValue(kMachine, kCommonKey, "Kept"));
    EXPECT_FALSE(RegistryCreateKey(kMachine, "Software\\Other"));
    RegistryRefuseWrites(kMachine, false);
    EXPECT_EQ(RegistryQueryValue(kMachine, kCommonKey, "Kept")->text, "old");
    EXPECT_FALSE(RegistryQueryValue(kMachine, kCommonKey, "Added").has_value());
    EXPECT_FALSE(RegistryKeyExists(kMachine, "Software\\Other"));
    ReadSettingsAgain();
    EXPECT_EQ(RegistryQueryValue(kMachine, kCommonKey, "Kept")->text, "old");
}

TEST_F(RegistryTest, AFolderThatCannotBeMadeRefusesWritesAndKeepsMemoryUnchanged) {
    // A regular file where the folder's parent should be: no permission trick
    // is needed for the write to fail, even as root.
    const std::string blocker = folders_.Root() + "/blocker";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the store tries to make a folder below it.
    std::ofstream(blocker) << "not a folder";
    // This points the machine folder below a regular file, so creating that folder must fail; the
    // variable is restored when the test ends.
    ScopedEnvironmentVariable machine("AMP_MACHINE_CONFIG_DIR", (blocker + "/Tarnwick").c_str());
    EXPECT_FALSE(
        RegistrySetValue(kMachine, kCommonKey, "Language", RegistryValue::FromString("de_DE")));
    // The failed write leaves nothing in memory: neither the value nor the key that setting it
    // would have created.
    EXPECT_FALSE(RegistryQueryValue(kMachine, kCommonKey, "Language").has_value());
    EXPECT_FALSE(RegistryKeyExists(kMachine, kCommonKey));
}

// Where the lock of the machine's folder cannot be taken, as where the user may not write, the
// settings there are read as before and a change is refused, which the callers take as the sign
// to write for the user instead. Nothing is made or written through what lies at the lock's name,
// nor at the name of the queue a change waits in for the lock.
TEST_F(RegistryTest, ALockThatCannotBeTakenRefusesChangesButNotReads) {
    const std::string folder = folders_.MachineFolder();
    const std::string outside = folders_.Root() + "/outside.txt";
    const std::string text = "[Software\\Tarnwick\\Common]\nKept=s:old\n";
    // Each case puts something other than a regular file at the lock's or the queue's name;
    // outsideAfter is the text the file outside the folder must hold afterwards.
    const struct {
        const char* what;
        void (*block)(const std::string& lock, const std::string& outside);
        const char* outsideAfter; // nullptr: there is no file outside
    } cases[] = {
        {"a folder", [](const std::string& at, const std::string&) { ::mkdir(at.c_str(), 0700); },
         nullptr},
        {"a link to nothing",
         [](const std::string& at, const std::string& to) { ::symlink(to.c_str(), at.c_str()); },
         nullptr},
        {"a link to a file",
         [](const std::string& at, const std::string& to) {
             // Here the link's target exists, so a store that wrote through the link would change
             // "mine"; the checks below expect it untouched.
             WriteWholeFile(to, std::string("mine"));
             ::symlink(to.c_str(), at.c_str());
         },
         "mine"},
        {"a pipe", [](const std::string& at, const std::string&) { ::mkfifo(at.c_str(), 0600); },
         nullptr},
    };
    // Two names and four cases make eight runs, each starting from a new machine folder that holds
    // only the hand-written file and the blocker.
    for (const char* name : {"registry.conf.lock", "registry.conf.queue"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + name);
            const std::string lock = folder + "/" + name;
            // remove_all also clears the previous run's folder, link or pipe, and removing outside
            // lets the dangling-link cases start with nothing at the link's target.
            std::filesystem::remove_all(folder);
            std::filesystem::remove(outside);
            std::filesystem::create_directories(folder);
            WriteWholeFile(folder + "/registry.conf", text);
            c.block(lock, outside);
            // The reload makes the reads below come from the file just written, not from the
            // previous run's tree.
            ReadSettingsAgain();
            EXPECT_EQ(RegistryQueryValue(kMachine, kCommonKey, "Kept"),
                      RegistryValue::FromString("old"));
            EXPECT_FALSE(
                RegistrySetValue(kMachine, kCommonKey, "Kept", RegistryValue::FromString("new")));
            // RegistryLastRefusal gives the reason for the change refused just before.
            EXPECT_EQ(RegistryLastRefusal(), RegistryRefusal::NotPermitted);
            EXPECT_FALSE(RegistryCreateKey(kMachine, "Software\\Other"));
            EXPECT_EQ(RegistryQueryValue(kMachine, kCommonKey, "Kept"),
                      RegistryValue::FromString("old"));
            EXPECT_FALSE(RegistryKeyExists(kMachine, "Software\\Other"));
            // The file is compared byte for byte with the text written above, so no change reached
            // it.
            EXPECT_EQ(ReadWholeFile(folder + "/registry.conf"), text);
            // Nothing was created at a dangling link's target, and an existing target still holds
            // "mine".
            EXPECT_EQ(std::filesystem::exists(outside), c.outsideAfter != nullptr);
            if (c.outsideAfter != nullptr) {
                EXPECT_EQ(ReadWholeFile(outside), c.outsideAfter);
            }
            // The user's settings take their lock in their own folder.
            EXPECT_TRUE(
                RegistrySetValue(kUser, kCommonKey, "Kept", RegistryValue::FromString("new")));
        }
    }
}

TEST_F(RegistryTest, EachChangeSaysWhyItWasRefused) {
    const std::string key = "Software\\Tarnwick\\Reasons";
    ASSERT_TRUE(RegistrySetValue(kUser, key, "Kept", RegistryValue::FromNumber(1)));
    // A successful change sets the last refusal to None, which is checked here and again at the
    // end.
    EXPECT_EQ(RegistryLastRefusal(), RegistryRefusal::None);
    // There are kDeepestRegistryKeyPath + 1 parts, each "\Level". The leading separator only adds
    // an empty part, which is skipped, so the path is one key deeper than the bound allows.
    const std::string deep = [] {
        std::string path;
        for (size_t level = 0; level <= kDeepestRegistryKeyPath; ++level)
            path += "\\Level";
        return path;
    }();
    const struct {
        const char* what;
        bool (*change)(const std::string& key, const std::string& deep);
        RegistryRefusal why;
    } cases[] = {
        {"a missing value deleted",
         [](const std::string& at, const std::string&) {
             // Deleting a value that does not exist is reported as Invalid, not as NotPermitted.
             return RegistryDeleteValue(kUser, at, "Missing");
         },
         RegistryRefusal::Invalid},
        {"a missing key renamed",
         [](const std::string& at, const std::string&) {
             return RegistryRenameKey(kUser, at + "\\Missing", "Other");
         },
         RegistryRefusal::Invalid},
        {"a key too deep",
         [](const std::string&, const std::string& tooDeep) {
             return RegistryCreateKey(kUser, tooDeep);
         },
         RegistryRefusal::Invalid},
        {"a hive that refuses writes",
         [](const std::string& at, const std::string&) {
             RegistryRefuseWrites(kUser, true);
             const bool changed = RegistrySetValue(kUser, at, "New", RegistryValue::FromNumber(2));
             // Writes are allowed again before the function returns, so later cases and later
             // tests are not refused; the result was taken before that.
             RegistryRefuseWrites(kUser, false);
             return changed;
         },
         RegistryRefusal::NotPermitted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A successful set before each case clears the last refusal, so the reason checked is the
        // one left by that case's change.
        ASSERT_TRUE(RegistrySetValue(kUser, key, "Kept", RegistryValue::FromNumber(1)));
        EXPECT_FALSE(c.change(key, deep));
        EXPECT_EQ(RegistryLastRefusal(), c.why);
    }
    EXPECT_TRUE(RegistryDeleteValue(kUser, key, "Kept"));
    EXPECT_EQ(RegistryLastRefusal(), RegistryRefusal::None);
}

TEST_F(RegistryTest, CopyingAKeyTakesEveryLevelAndKeepsTheSource) {
    const std::string old = "Software\\Quenlore\\Grainless";
    const std::string copied = "Software\\Tarnwick\\Grainless";
    ASSERT_TRUE(RegistrySetValue(kUser, old, "Size", RegistryValue::FromNumber(3)));
    ASSERT_TRUE(
        RegistrySetValue(kUser, old + "\\Presets\\Mine", "Text", RegistryValue::FromString("a=b")));
    ASSERT_TRUE(RegistryCreateKey(kUser, old + "\\Empty"));
    ASSERT_TRUE(RegistrySetValue(kUser, copied, "Size", RegistryValue::FromNumber(1)));
    ASSERT_TRUE(RegistrySetValue(kUser, copied, "Own", RegistryValue::FromNumber(9)));

    // The copy merges into an existing target. Size is overwritten with the source's 3, Own (found
    // only in the target) stays, and the source's subkeys are added at every level, the empty one
    // included.
    ASSERT_TRUE(RegistryCopyKey(kUser, old, copied));
    ReadSettingsAgain();
    EXPECT_EQ(RegistryQueryValue(kUser, copied, "Size"), RegistryValue::FromNumber(3));
    EXPECT_EQ(RegistryQueryValue(kUser, copied, "Own"), RegistryValue::FromNumber(9));
    EXPECT_EQ(RegistryQueryValue(kUser, copied + "\\Presets\\Mine", "Text"),
              RegistryValue::FromString("a=b"));
    EXPECT_TRUE(RegistryKeyExists(kUser, copied + "\\Empty"));
    // The source keeps its values, since a copy is not a move.
    EXPECT_EQ(RegistryQueryValue(kUser, old + "\\Presets\\Mine", "Text"),
              RegistryValue::FromString("a=b"));
}

TEST_F(RegistryTest, ARefusedCopyLeavesNoPartOfIt) {
    const std::string old = "Software\\Quenlore\\Common";
    ASSERT_TRUE(RegistrySetValue(kUser, old, "Language", RegistryValue::FromString("de_DE")));
    ASSERT_TRUE(RegistrySetValue(kUser, old + "\\Sub", "N", RegistryValue::FromNumber(1)));
    RegistryRefuseWrites(kUser, true);
    // With writes refused the whole copy fails, and not even the target key exists, either in
    // memory or after the reload.
    EXPECT_FALSE(RegistryCopyKey(kUser, old, kCommonKey));
    RegistryRefuseWrites(kUser, false);
    EXPECT_FALSE(RegistryKeyExists(kUser, kCommonKey));
    ReadSettingsAgain();
    EXPECT_FALSE(RegistryKeyExists(kUser, kCommonKey));
}

TEST_F(RegistryTest, CopyRefusesMissingSourcesAndKeysWithinEachOther) {
    ASSERT_TRUE(RegistryCreateKey(kUser, "Software\\A\\B"));
    EXPECT_FALSE(RegistryCopyKey(kUser, "Software\\Missing", "Software\\C"));
    EXPECT_FALSE(RegistryKeyExists(kUser, "Software\\C"));
    // The target lies inside the source when matched without case, so the copy would copy into
    // itself; it is refused.
    EXPECT_FALSE(RegistryCopyKey(kUser, "Software\\A", "software\\a\\B\\C"));
    // The source lies inside the target, which is refused as well.
    EXPECT_FALSE(RegistryCopyKey(kUser, "Software\\A\\B", "Software\\A"));
    // The empty path names the root, which is refused as a source.
    EXPECT_FALSE(RegistryCopyKey(kUser, "", "Software\\C"));
    // None of the refused copies created C below B.
    EXPECT_FALSE(RegistryKeyExists(kUser, "Software\\A\\B\\C"));
}

TEST_F(RegistryTest, ReadsAFileWrittenByHand) {
    std::filesystem::create_directories(folders_.MachineFolder());
    // The hand-written file has a comment line, a key line in brackets, and Name=type:text lines,
    // where s marks a string and n a number.
    std::ofstream(folders_.MachineFolder() + "/registry.conf")
        << "# placed by the administrator\n"
           "[Software\\Tarnwick\\Common]\n"
           "Language=s:sv_SE\n"
           "Broken line without a type\n"
           "Count=n:12x\n"
           "Count=n:-12\n"
           "Odd=q:1\n"
           "Percent=s:100%25 %zz\n"
           "[Software\\Tarnwick\\Ampliform Pro 2\\WindowSettings]\n";
    // The machine file is read on first use, and names match without case.
    EXPECT_EQ(RegistryQueryValue(kMachine, kCommonKey, "language")->text, "sv_SE");
    // The line with "12x" is not a valid number; Count holds -12 from the well-formed line after
    // it.
    EXPECT_EQ(RegistryQueryValue(kMachine, kCommonKey, "Count")->number, -12);
    // %25 is a valid escape and is read as %, while %zz is not hex and stays as written.
    EXPECT_EQ(RegistryQueryValue(kMachine, kCommonKey, "Percent")->text, "100% %zz");
    // A line with an unknown type letter is dropped, like the line without "="; that leaves three
    // values: Language, Count and Percent.
    EXPECT_FALSE(RegistryQueryValue(kMachine, kCommonKey, "Odd").has_value());
    EXPECT_EQ(RegistryValueNames(kMachine, kCommonKey).size(), 3u);
    // A key line with no values under it still creates the key and its parents.
    EXPECT_TRUE(RegistryKeyExists(kMachine, "Software\\Tarnwick\\Ampliform Pro 2\\WindowSettings"));
}

// Found by fuzzing: a key name holding an escaped separator was written back unescaped, so
// the next start read it as two keys and the values under it moved.
TEST_F(RegistryTest, AKeyNameWithASeparatorSurvivesARewrite) {
    std::filesystem::create_directories(folders_.UserFolder());
    std::ofstream(folders_.UserFolder() + "/registry.conf") << "[Software\\Tarn%5Cwick]\n"
                                                               "Kept=n:7\n";
    // Inside a name, the escaped separator is read as a backslash, so "Tarn\wick" is one key name
    // below Software.
    ASSERT_EQ(RegistrySubkeyNames(kUser, "Software"), std::vector<std::string>{"Tarn\\wick"});
    // This change makes the store write the file, and the reload reads it back; "Tarn\wick" must
    // still be one key, apart from the new key.
    ASSERT_TRUE(RegistrySetValue(kUser, kCommonKey, "Written", RegistryValue::FromNumber(1)));
    ReadSettingsAgain();
    EXPECT_EQ(RegistrySubkeyNames(kUser, "Software"),
              (std::vector<std::string>{"Tarn\\wick", "Tarnwick"}));
}

// Three threads each add twenty distinct names to the same key; every call must succeed, and all
// sixty names must be in the file after the reload.
TEST_F(RegistryTest, WritersOnSeveralThreadsKeepEveryValue) {
    constexpr int kThreads = 3;
    constexpr int kValuesEach = 20;
    std::vector<std::thread> writers;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t, &failures] {
            for (int i = 0; i < kValuesEach; ++i) {
                const std::string name = "T" + std::to_string(t) + "V" + std::to_string(i);
                // failures is atomic because the threads add to it at the same time; relaxed order
                // is enough, since join makes the count visible to the main thread.
                if (!RegistrySetValue(kUser, kCommonKey, name, RegistryValue::FromNumber(i)))
                    failures.fetch_add(1, std::memory_order_relaxed);
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(failures.load(), 0);
    ReadSettingsAgain();
    EXPECT_EQ(RegistryValueNames(kUser, kCommonKey).size(), size_t{kThreads * kValuesEach});
    // The last name of thread 2, looked up in lower case, finds "T2V19".
    EXPECT_EQ(RegistryQueryValue(kUser, kCommonKey, "t2v19")->number, 19);
}

// A key path of `depth` keys named "a", as a file's key line writes it.
std::string DeepKeyLine(size_t depth) {
    std::string line = "[";
    for (size_t i = 0; i < depth; ++i)
        line += "a\\";
    // The trailing separator leaves an empty last part, which is skipped, so DeepKeyLine(2) gives
    // [a\a\] and a newline: a path of two keys.
    return line + "]\n";
}

// Found by a reliability run: a key path 10,000 keys deep was written back with the full
// path of each of its keys, 100 MB for a file of 20 KB, and one 500,000 keys deep overflowed
// the stack when the tree was freed. Such paths are dropped, with their values, and said so.
TEST_F(RegistryTest, KeyPathsDeeperThanTheBoundAreDroppedWithAWarning) {
    // The finding is read whole in binary mode so its bytes reach the store unchanged; the ASSERT
    // stops the test if the data file could not be read.
    std::ifstream found(std::string(AMP_TEST_DATA_DIR) + "/findings/settings-deep-keys-10000.conf",
                        std::ios::binary);
    const std::string finding((std::istreambuf_iterator<char>(found)),
                              std::istreambuf_iterator<char>());
    ASSERT_FALSE(finding.empty());
    // A key with one value comes before the deep path, and it must load whatever happens to the
    // deep path.
    const std::string kept = "[" + kCommonKey + "]\nKept=n:1\n";
    // deepKeyKept is true only for the path exactly kDeepestRegistryKeyPath keys deep. The
    // 500,000-key line is about 1,000,000 bytes, under the 1,048,576-byte line bound, so it is the
    // depth rule that drops it.
    const struct {
        const char* what;
        std::string text;
        bool deepKeyKept;
    } cases[] = {
        {"the finding, 10,000 keys deep", kept + finding, false},
        {"500,000 keys deep", kept + DeepKeyLine(500000) + "x=s:y\n", false},
        {"one key more than the bound", kept + DeepKeyLine(kDeepestRegistryKeyPath + 1) + "x=s:y\n",
         false},
        {"as deep as the bound", kept + DeepKeyLine(kDeepestRegistryKeyPath) + "x=s:y\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reloading before the file is rewritten makes the query below load this case's text
        // rather than keep the previous case's tree.
        ReadSettingsAgain();
        std::filesystem::create_directories(folders_.UserFolder());
        const std::string file = folders_.UserFolder() + "/registry.conf";
        // trunc keeps the longer text of an earlier case from leaving bytes behind.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        // Only the first query is captured, because the case's file is loaded by it and the
        // warning goes to standard error then.
        testing::internal::CaptureStderr();
        EXPECT_EQ(RegistryQueryValue(kUser, kCommonKey, "Kept"), RegistryValue::FromNumber(1));
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_EQ(RegistryKeyExists(kUser, "a"), c.deepKeyKept);
        // The text "more than 64 keys" in the expected warning is the bound, and the count is 1
        // because each case holds one deep path.
        EXPECT_EQ(warning.find("1 key paths of more than 64 keys were dropped") !=
                      std::string::npos,
                  !c.deepKeyKept)
            << warning;
        // The value under the dropped key line is not the previous key's.
        EXPECT_EQ(RegistryValueNames(kUser, kCommonKey), std::vector<std::string>{"Kept"});

        // At the bound, 64 key lines, each holding its whole path, take 2d+2 bytes at depth d, or
        // 4,288 in all, well under the 16,384 checked; a dropped path adds nothing.
        ASSERT_TRUE(RegistrySetValue(kUser, kCommonKey, "Written", RegistryValue::FromNumber(2)));
        // Each key's line once: the 64 lines of a path as deep as the bound, at most.
        EXPECT_LT(std::filesystem::file_size(file), 16384u);
        ReadSettingsAgain();
        EXPECT_EQ(RegistryQueryValue(kUser, kCommonKey, "Written"), RegistryValue::FromNumber(2));
        // After the reload the dropped path is still missing, so the save did not write it back.
        EXPECT_EQ(RegistryKeyExists(kUser, "a"), c.deepKeyKept);
    }
}

// What the store drops from a file it must never write itself: changes that would make a key
// deeper than the bound are refused.
TEST_F(RegistryTest, ChangesThatWouldNestKeysDeeperThanTheBoundAreRefused) {
    // pathOf(n) is n keys named k; pathOf(3) is k\k\k.
    const auto pathOf = [](size_t depth) {
        std::string path = "k";
        for (size_t i = 1; i < depth; ++i)
            path += "\\k";
        return path;
    };
    const std::string atBound = pathOf(kDeepestRegistryKeyPath);
    const std::string beyond = pathOf(kDeepestRegistryKeyPath + 1);
    // At the bound a value can be set; one key deeper, setting a value and creating a bare key are
    // both refused.
    EXPECT_TRUE(RegistrySetValue(kUser, atBound, "x", RegistryValue::FromNumber(1)));
    EXPECT_FALSE(RegistrySetValue(kUser, beyond, "x", RegistryValue::FromNumber(1)));
    EXPECT_FALSE(RegistryCreateKey(kUser, beyond));
    // A copy adds the two levels below its source to its target's.
    ASSERT_TRUE(RegistrySetValue(kUser, "Source\\One\\Two", "y", RegistryValue::FromNumber(2)));
    // Source holds One\Two, two levels. Copied below a target at bound-2 they reach exactly the
    // bound; below a target at bound-1 they would reach bound+1.
    EXPECT_TRUE(RegistryCopyKey(kUser, "Source", pathOf(kDeepestRegistryKeyPath - 2)));
    EXPECT_FALSE(RegistryCopyKey(kUser, "Source", pathOf(kDeepestRegistryKeyPath - 1)));
    ReadSettingsAgain();
    EXPECT_EQ(RegistryQueryValue(kUser, atBound, "x"), RegistryValue::FromNumber(1));
    EXPECT_FALSE(RegistryKeyExists(kUser, beyond));
    EXPECT_EQ(RegistryQueryValue(kUser, pathOf(kDeepestRegistryKeyPath - 2) + "\\One\\Two", "y"),
              RegistryValue::FromNumber(2));
    // The refused copy did not create even its first level below the target.
    EXPECT_FALSE(RegistryKeyExists(kUser, pathOf(kDeepestRegistryKeyPath - 1) + "\\One"));
}

// A settings file is read only as far as a settings file reaches: a line of more than a
// megabyte is dropped (a key line with its values), and so is the text beyond 16 MB.
TEST_F(RegistryTest, OverlongLinesAndTextBeyondTheBoundAreDroppedWithAWarning) {
    // These are the reader's bounds on a line and on a file, the same numbers the expected
    // warnings print.
    constexpr size_t kLongestLine = size_t{1} << 20;
    constexpr size_t kLargestFile = size_t{16} << 20;
    const std::string common = "[" + kCommonKey + "]\n";
    // Each filler line is a comment of 1,003 bytes, so the loop passes the 16 MB bound by less
    // than one line, and the late key is appended after that.
    const std::string filler = "# " + std::string(1000, '-') + "\n";
    std::string beyondTheFile = common + "Kept=n:1\n";
    while (beyondTheFile.size() < kLargestFile)
        beyondTheFile += filler;
    // This key and its value lie wholly past the file bound, so both must be lost.
    beyondTheFile += "[Software\\Late]\nLost=n:3\n";
    // The long value line is "Long=s:" and 1,048,576 bytes, seven bytes over the bound. After the
    // dropped long key line, its value Lost must not fall under the key before it.
    const struct {
        const char* what;
        std::string text;
        const char* warning;
    } cases[] = {
        {"a long value line",
         common + "Kept=n:1\nLong=s:" + std::string(kLongestLine, 'v') + "\nAfter=n:2\n",
         "1 lines of more than 1048576 bytes were dropped"},
        {"a long key line",
         common + "Kept=n:1\n[Software\\" + std::string(kLongestLine, 'k') + "]\nLost=n:3\n",
         "1 lines of more than 1048576 bytes were dropped"},
        {"text beyond the bound", beyondTheFile, "the text beyond 16777216 bytes was dropped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReadSettingsAgain();
        std::filesystem::create_directories(folders_.UserFolder());
        std::ofstream(folders_.UserFolder() + "/registry.conf", std::ios::binary | std::ios::trunc)
            << c.text;
        testing::internal::CaptureStderr();
        EXPECT_EQ(RegistryQueryValue(kUser, kCommonKey, "Kept"), RegistryValue::FromNumber(1));
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_NE(warning.find(c.warning), std::string::npos) << warning;
        // Long is dropped, and Lost, whose key line was dropped or lay past the bound, is not
        // filed under kCommonKey.
        EXPECT_FALSE(RegistryQueryValue(kUser, kCommonKey, "Long").has_value());
        EXPECT_FALSE(RegistryQueryValue(kUser, kCommonKey, "Lost").has_value());
        // In every case Software has just the one subkey, so neither the overlong key nor the late
        // key was created.
        EXPECT_EQ(RegistrySubkeyNames(kUser, "Software"), std::vector<std::string>{"Tarnwick"});
    }
}

// A file names a key or value again in another case: it is the same one, the first spelling
// kept and the last value taken, however many keys and values the file holds.
TEST_F(RegistryTest, KeysAndValuesNamedAgainInAnotherCaseAreTheSame) {
    std::filesystem::create_directories(folders_.UserFolder());
    std::ofstream(folders_.UserFolder() + "/registry.conf") << "[Software\\Tarnwick]\n"
                                                               "Size=n:1\n"
                                                               "[software\\Other]\n"
                                                               "[SOFTWARE\\TARNWICK]\n"
                                                               "SIZE=n:2\n"
                                                               "Name=s:x\n"
                                                               "[Software\\tarnwick\\Common]\n"
                                                               "[Software\\Tarnwick]\n"
                                                               "size=n:3\n";
    EXPECT_EQ(RegistrySubkeyNames(kUser, ""), std::vector<std::string>{"Software"});
    EXPECT_EQ(RegistrySubkeyNames(kUser, "Software"),
              (std::vector<std::string>{"Tarnwick", "Other"}));
    EXPECT_EQ(RegistrySubkeyNames(kUser, "Software\\Tarnwick"), std::vector<std::string>{"Common"});
    EXPECT_EQ(RegistryValueNames(kUser, "Software\\Tarnwick"),
              (std::vector<std::string>{"Size", "Name"}));
    EXPECT_EQ(RegistryQueryValue(kUser, "Software\\Tarnwick", "Size"),
              RegistryValue::FromNumber(3));
}

// Found by a reliability run: a preset named "Zed" followed by the UTF-8 form of U+110000 set
// off the toolkit's assertion at every start, when the name was converted back to UTF-8. The
// store reads every name and text that is not UTF-8 with U+FFFD, so that the name it gives
// names the key again and a rewrite keeps it.
TEST_F(RegistryTest, BytesThatAreNotUtf8AreReadAsTheReplacementCharacter) {
    // r is the three-byte UTF-8 form of U+FFFD.
    const std::string r = "\xEF\xBF\xBD";
    // The bytes of an out-of-range lead, a surrogate or an overlong form each become one U+FFFD
    // (four, three and two here), and a valid start cut short becomes one. The escaped form is
    // decoded first and then treated the same way.
    const struct {
        const char* what;
        std::string written;
        std::string read;
    } cases[] = {
        {"beyond the last code point", "Zed\xF4\x90\x80\x80", "Zed" + r + r + r + r},
        {"the same escaped", "Zed%F4%90%80%80", "Zed" + r + r + r + r},
        {"a surrogate", "S\xED\xA0\x80", "S" + r + r + r},
        {"an overlong slash", "O\xC0\xAF", "O" + r + r},
        {"a lone continuation byte", "L\x80", "L" + r},
        {"a sequence cut short", "C\xE2\x82", "C" + r},
    };
    // Each case's bytes are used as a key name, as a value name and inside the value's text, so
    // all three are read through the same rule.
    const std::string presets = "Software\\Tarnwick\\Ampliform Pro 2\\Custom presets\\lanczos";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReadSettingsAgain();
        std::filesystem::create_directories(folders_.UserFolder());
        std::ofstream(folders_.UserFolder() + "/registry.conf", std::ios::binary | std::ios::trunc)
            << "[" << presets << "\\" << c.written << "]\n"
            << c.written << "=s:-in 50 " << c.written << "\n";
        // Pass 0 reads the file as written, and its set writes the file again; pass 1 reads that
        // rewrite and must find the same names.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(RegistrySubkeyNames(kUser, presets), std::vector<std::string>{c.read});
            const std::string key = presets + "\\" + c.read;
            EXPECT_EQ(RegistryValueNames(kUser, key), std::vector<std::string>{c.read});
            EXPECT_EQ(RegistryQueryValue(kUser, key, c.read),
                      RegistryValue::FromString("-in 50 " + c.read));
            // Rewritten, the file holds the names as read.
            ASSERT_TRUE(
                RegistrySetValue(kUser, kCommonKey, "Written", RegistryValue::FromNumber(1)));
            ReadSettingsAgain();
        }
    }
}

// The shape a reliability run found: key paths 64 keys deep with names of 16,000 bytes, each
// path one line under the line bound, in a file under the file bound. Each key's line holds
// its whole path, so the next save wrote 31 times the text read; the next start read 16 MB of
// it and the save after that lost the user's preset written last. Here with names of 2,000
// bytes, as far beyond the name bound.
std::string LongNamesFile(size_t paths, size_t nameBytes) {
    const std::string app = "Software\\Tarnwick\\Ampliform Pro 2";
    std::string text;
    for (size_t i = 0; i < paths; ++i) {
        text += "[" + app;
        // Below the three-key app path, kDeepestRegistryKeyPath - 3 names make each path exactly
        // as deep as the bound. Each name is a letter, the index and nameBytes "n"s, so with 2,000
        // the names of path 0 are "A0" and 2,000 bytes, over the 1,024-byte name bound, while each
        // line, about 122 KB, stays under the line bound.
        for (size_t level = 0; level < kDeepestRegistryKeyPath - 3; ++level)
            text += "\\" + std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i) +
                    std::string(nameBytes, 'n');
        text += "]\nv=s:x\n";
    }
    // The preset key comes after every long path, so the test sees whether it survives a load and
    // a save.
    return text + "[" + app + "\\Custom presets\\lanczos\\Mine]\nSettings=s:-in 50\n";
}

// A key path of `count` names of `nameBytes` bytes each, the first one told by its letter.
std::string PathOfNames(char first, size_t count, size_t nameBytes) {
    // The first name is the letter and nameBytes-1 "n"s, so every name is nameBytes long;
    // PathOfNames('a', 2, 3) is ann, a separator and nnn.
    std::string path = std::string(1, first) + std::string(nameBytes - 1, 'n');
    for (size_t i = 1; i < count; ++i)
        path += "\\" + std::string(nameBytes, 'n');
    return path;
}

TEST_F(RegistryTest, KeyNamesAndPathsLongerThanTheBoundsAreDroppedWithAWarning) {
    const std::string mine = "Software\\Tarnwick\\Ampliform Pro 2\\Custom presets\\lanczos\\Mine";
    const std::string warning = "key paths with a name of more than 1024 bytes or of more than "
                                "4096 bytes in all were dropped with their values";
    // 41 names of 99 bytes with their 40 separators make 4,099 bytes; 40 of 101 bytes, 4,079.
    const struct {
        const char* what;
        std::string text;
        // dropped is the count the warning must start with, and zero means no warning is expected.
        // The path at the bound is 40 × 101 + 39 = 4,079 bytes, plus a separator and 16 more,
        // 4,096. In the last case a three-character escape replaces one byte, so the name is 1,026
        // characters in the file but 1,024 bytes as read.
        size_t dropped;
    } cases[] = {
        {"the reliability run's shape", LongNamesFile(15, 2000), 15},
        {"a name one byte beyond the bound", "[" + PathOfNames('a', 1, 1025) + "]\nv=s:x\n", 1},
        {"a name as long as the bound", "[" + PathOfNames('a', 1, 1024) + "]\nv=s:x\n", 0},
        {"short names beyond the path bound", "[" + PathOfNames('a', 41, 99) + "]\nv=s:x\n", 1},
        {"a path as long as the bound",
         "[" + PathOfNames('a', 40, 101) + "\\" + std::string(4096 - 4079 - 1, 'n') + "]\nv=s:x\n",
         0},
        {"escapes count as the bytes they stand for",
         "[" + PathOfNames('a', 1, 1024).replace(1, 1, "%6E") + "]\nv=s:x\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReadSettingsAgain();
        std::filesystem::create_directories(folders_.UserFolder());
        const std::string file = folders_.UserFolder() + "/registry.conf";
        // The preset comes after the case's text, so it is read only after the reader passes over
        // the long paths.
        const std::string text = c.text + "[" + mine + "]\nSettings=s:-in 50\n";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        testing::internal::CaptureStderr();
        EXPECT_EQ(RegistryQueryValue(kUser, mine, "Settings"), RegistryValue::FromString("-in 50"));
        const std::string warned = testing::internal::GetCapturedStderr();
        // The warning starts with the count, for example "15 key paths..." for the first case.
        EXPECT_EQ(warned.find(std::to_string(c.dropped) + " " + warning) != std::string::npos,
                  c.dropped > 0)
            << warned;
        // "Software" and, when kept, the key the case names.
        EXPECT_EQ(RegistrySubkeyNames(kUser, "").size(), c.dropped == 0 ? 2u : 1u);

        // Load, save, load: the preset stays, and the file saved is read back whole.
        ASSERT_TRUE(RegistrySetValue(kUser, kCommonKey, "Written", RegistryValue::FromNumber(1)));
        if (c.dropped > 0) {
            // With the long paths dropped, the save writes only the short keys and the preset,
            // under 16 KB.
            EXPECT_LT(std::filesystem::file_size(file), 16384u);
        }
        ReadSettingsAgain();
        testing::internal::CaptureStderr();
        EXPECT_EQ(RegistryQueryValue(kUser, mine, "Settings"), RegistryValue::FromString("-in 50"));
        // An empty standard error on this load shows that the saved file is within every bound.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(RegistryQueryValue(kUser, kCommonKey, "Written"), RegistryValue::FromNumber(1));
    }
}

// A file within every bound of the reader whose keys, each written with its whole path, would
// take more than the 16 MB the reader reads: 130 paths 64 keys deep of 63-byte names, each
// 4,095 bytes, write some 133 KB each.
std::string FileThatGrowsBeyondTheBound() {
    std::string text = "[" + kCommonKey + "]\nKept=n:1\n";
    // Each of the 130 paths has 64 names of 63 bytes and 63 separators, 4,095 bytes. Written with
    // its whole path, the key at depth d takes 64d+2 bytes, so one path takes 133,248 bytes and
    // 130 take 17,322,240, past 16,777,216, while the file read is about 533 KB.
    for (size_t i = 0; i < 130; ++i) {
        // The index and the "n"s make each first name 63 bytes long and different for each path,
        // so no two paths share a key; for i = 7 the name is "7" and 62 "n"s.
        const std::string first =
            std::to_string(i) + std::string(63 - std::to_string(i).size(), 'n');
        text += "[" + first + "\\" + PathOfNames('n', kDeepestRegistryKeyPath - 1, 63) + "]\n";
    }
    return text;
}

// The store never writes a file that its reader would cut: such a change is refused, and the
// file and the tree stay as they were.
TEST_F(RegistryTest, ChangesTheReaderWouldNotTakeBackWholeAreRefused) {
    const struct {
        const char* what;
        std::string keyPath;
        std::string value;
        // refused is true for each case one step past a bound. A value with an empty name takes a
        // line of "=s:" and its text, so 2^20-3 bytes make a line of exactly 1,048,576 bytes, and
        // 2^20-2 bytes make one of 1,048,577.
        bool refused;
    } cases[] = {
        {"a name as long as the bound", PathOfNames('a', 1, 1024), "x", false},
        {"a name beyond the bound", PathOfNames('b', 1, 1025), "x", true},
        {"a path as long as the bound",
         PathOfNames('c', 40, 101) + "\\" + std::string(4096 - 4079 - 1, 'n'), "x", false},
        {"a path beyond the bound", PathOfNames('d', 41, 99), "x", true},
        {"a value line as long as the bound", "e", std::string((size_t{1} << 20) - 3, 'v'), false},
        {"a value line beyond the bound", "f", std::string((size_t{1} << 20) - 2, 'v'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets the key's default value, under the empty name; after the reload the key
        // exists only if the change was accepted.
        EXPECT_EQ(RegistrySetValue(kUser, c.keyPath, "", RegistryValue::FromString(c.value)),
                  !c.refused);
        ReadSettingsAgain();
        EXPECT_EQ(RegistryKeyExists(kUser, c.keyPath), !c.refused);
    }
    // A copy adds the path below its source to its target's.
    ASSERT_TRUE(RegistrySetValue(kUser, "Short\\Sub", "x", RegistryValue::FromNumber(1)));
    // Renaming a key to a 1,025-byte name is refused, just as setting one is.
    EXPECT_FALSE(RegistryRenameKey(kUser, "Short", std::string(1025, 'r')));
    const std::string atBound = PathOfNames('g', 40, 101) + "\\" + std::string(16, 'n');
    // atBound is 4,079 + 1 + 16 = 4,096 bytes, and copying Short's Sub below it would make a path
    // of 4,100, so the copy is refused and neither key changes.
    EXPECT_FALSE(RegistryCopyKey(kUser, "Short", atBound));
    EXPECT_TRUE(RegistryKeyExists(kUser, "Short\\Sub"));
    EXPECT_FALSE(RegistryKeyExists(kUser, atBound));

    std::filesystem::create_directories(folders_.UserFolder());
    const std::string file = folders_.UserFolder() + "/registry.conf";
    const std::string grows = FileThatGrowsBeyondTheBound();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << grows;
    ReadSettingsAgain();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RegistryQueryValue(kUser, kCommonKey, "Kept"), RegistryValue::FromNumber(1));
    // The file is within every read bound, so loading it gives no warning.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the reader takes all of it";
    // Saving this tree would write more than the reader reads, so the change is refused and is not
    // applied in memory either.
    EXPECT_FALSE(RegistrySetValue(kUser, kCommonKey, "Written", RegistryValue::FromNumber(1)));
    EXPECT_FALSE(RegistryQueryValue(kUser, kCommonKey, "Written").has_value());
    std::ifstream in(file, std::ios::binary);
    // The file matches what was written byte for byte, and the folder listing below shows that the
    // refused save left no temporary file.
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) ==
                grows)
        << "the old file, byte for byte";
    EXPECT_EQ(FilesIn(folders_.UserFolder()), kHiveFiles);
}

TEST(RegistryFolderTest, FolderChoiceFollowsTheEnvironment) {
    struct Case {
        const char* what;
        const char* userDir;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // A non-empty AMP_USER_CONFIG_DIR is used as it is. Otherwise the folder is an absolute
    // XDG_CONFIG_HOME, or else HOME and .config, each with the fixed folder name appended; nullptr
    // leaves a variable unset.
    const Case cases[] = {
        {"redirected", "/tmp/u/Tarnwick", "/x", "/h", "/tmp/u/Tarnwick"},
        {"XDG folder", nullptr, "/x", "/h", "/x/Tarnwick"},
        {"empty redirection is ignored", "", "/x", "/h", "/x/Tarnwick"},
        {"home when XDG is unset", nullptr, nullptr, "/h", "/h/.config/Tarnwick"},
        {"home when XDG is empty", nullptr, "", "/h", "/h/.config/Tarnwick"},
        {"a relative XDG folder is ignored", nullptr, "rel", "/h", "/h/.config/Tarnwick"},
    };
    for (const Case& c : cases) {
        ScopedEnvironmentVariable user("AMP_USER_CONFIG_DIR", c.userDir);
        ScopedEnvironmentVariable xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnvironmentVariable home("HOME", c.home);
        // The three scoped variables are restored at the end of each iteration, so the cases do
        // not affect one another.
        EXPECT_EQ(RegistryFolder(kUser), c.expected) << c.what;
    }
    {
        ScopedEnvironmentVariable machine("AMP_MACHINE_CONFIG_DIR", nullptr);
        // With its variable unset, the machine hive uses the fixed system folder; the block
        // restores the variable before the next one sets it.
        EXPECT_EQ(RegistryFolder(kMachine), "/etc/xdg/Tarnwick");
    }
    ScopedEnvironmentVariable machine("AMP_MACHINE_CONFIG_DIR", "/tmp/m/Tarnwick");
    // When AMP_MACHINE_CONFIG_DIR is set, its value is used as given.
    EXPECT_EQ(RegistryFolder(kMachine), "/tmp/m/Tarnwick");
}

} // namespace
