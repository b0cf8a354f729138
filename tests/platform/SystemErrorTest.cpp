#include "platform/SystemError.h"

#include <cerrno>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace {

// Without a locale of its own the text is the process's: the tests keep the C library's
// English.
TEST(SystemErrorTest, TheCLibrarysWordsForAnErrorNumber) {
    ASSERT_STREQ(std::setlocale(LC_MESSAGES, nullptr), "C");
    EXPECT_EQ(SystemErrorText(EACCES, ""), "Permission denied");
    EXPECT_EQ(SystemErrorText(EROFS, ""), "Read-only file system");
    EXPECT_EQ(SystemErrorText(ENOTDIR, ""), "Not a directory");
    EXPECT_EQ(SystemErrorText(0, ""), "");
    // A number the library does not know still gets a text.
    EXPECT_NE(SystemErrorText(99999, "").find("99999"), std::string::npos);
}

// The German locale is made by the test command (the package locales brings the library's
// translations); a machine without it fails here rather than passing untested. A locale the
// system does not have gives the process's words, and the process's locale stays as it was.
TEST(SystemErrorTest, TheLanguageOfTheLocaleNamedWhenTheSystemHasIt) {
    EXPECT_EQ(SystemErrorText(EACCES, "de_DE"), "Keine Berechtigung");
    EXPECT_EQ(SystemErrorText(EROFS, "de_DE"), "Das Dateisystem ist nur lesbar");
    EXPECT_EQ(SystemErrorText(EACCES, "xx_XX"), "Permission denied");
    EXPECT_STREQ(std::setlocale(LC_MESSAGES, nullptr), "C");
    EXPECT_EQ(SystemErrorText(EACCES, ""), "Permission denied");
}

} // namespace
