#include "platform/SystemError.h"

#include <cerrno>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace {

// The tests run in the C library's own messages; a program that set its locale gets the
// system's translation instead.
TEST(SystemErrorTest, TheCLibrarysWordsForAnErrorNumber) {
    ASSERT_STREQ(std::setlocale(LC_MESSAGES, nullptr), "C");
    EXPECT_EQ(SystemErrorText(EACCES), "Permission denied");
    EXPECT_EQ(SystemErrorText(EROFS), "Read-only file system");
    EXPECT_EQ(SystemErrorText(ENOTDIR), "Not a directory");
    EXPECT_EQ(SystemErrorText(0), "");
    // A number the library does not know still gets a text.
    EXPECT_NE(SystemErrorText(99999).find("99999"), std::string::npos);
}

} // namespace
