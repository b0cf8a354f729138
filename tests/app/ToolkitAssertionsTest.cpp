/*
 * Tests that a toolkit assertion, once reported on the standard error, becomes one line naming the
 * place, the condition and the message, and that execution then goes on. It also checks the line
 * format directly, including the form without a message.
 */
#include "app/ToolkitAssertions.h"

#include <gtest/gtest.h>
#include <wx/debug.h>

namespace {

TEST(ToolkitAssertionsTest, AFailedAssertionIsOneLineOnTheStandardErrorAndTheProgramGoesOn) {
    // Clearing the handler returns whichever one was installed, which is restored after the
    // capture so later tests keep their own handling.
    const wxAssertHandler_t previous = wxSetAssertHandler(nullptr);
    ReportToolkitAssertionsOnStandardError();
    testing::internal::CaptureStderr();
    bool wentOn = false;
    wxFAIL_MSG("should have non zero page size");
    wentOn = true;
    const std::string written = testing::internal::GetCapturedStderr();
    wxSetAssertHandler(previous);
    EXPECT_TRUE(wentOn);
    EXPECT_NE(written.find("ToolkitAssertionsTest.cpp("), std::string::npos) << written;
    EXPECT_NE(written.find("should have non zero page size\n"), std::string::npos) << written;
    // The first newline must be the last character, so the report is exactly one line.
    EXPECT_EQ(written.find('\n'), written.size() - 1) << written;
}

TEST(ToolkitAssertionsTest, TheLineNamesThePlaceTheConditionAndTheMessage) {
    EXPECT_EQ(FormatToolkitAssertion("./src/generic/listctrl.cpp", 3055, "OnChar", "pageSize",
                                     "should have non zero page size"),
              "./src/generic/listctrl.cpp(3055): assertion \"pageSize\" failed in OnChar(): "
              "should have non zero page size");
    EXPECT_EQ(FormatToolkitAssertion("a.cpp", 1, "F", "x > 0", ""),
              "a.cpp(1): assertion \"x > 0\" failed in F()");
}

} // namespace
