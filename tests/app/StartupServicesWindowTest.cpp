/*
 * Tests the question asked when a write finds the disk full, answering it through the toolkit's
 * dialog test hook on a display the test starts for itself. On the main thread, Yes and No become
 * the returned retry choice. On a worker thread the answer is No, with no box expected.
 */
#include "support/DialogExpectations.h"

#include "app/StartupServices.h"
#include "framework/MessageBoxes.h"

#include "support/DisplaySession.h"

#include <gtest/gtest.h>
#include <thread>

// The disk-full question, answered through the dialog hook.
class StartupServicesWindowTest : public ::testing::Test {
protected:
    DisplaySession display{"startup-services-window-test"};
    ToolkitAssertsFail assertsFail;

    void SetUp() override { ASSERT_TRUE(display.Started()); }
};

TEST_F(StartupServicesWindowTest, DiskFullAsksToRetryInAnErrorBox) {
    SeenMessageBox seen;
    bool retry = false;
    wxTEST_DIALOG(retry = AskRetryAfterDiskFull("File write error (disk full?)"),
                  ExpectMessageBox(wxID_YES, seen));
    EXPECT_TRUE(retry);
    EXPECT_EQ(seen.message, "File write error (disk full?)\nRetry?");
    EXPECT_EQ(seen.caption, ApplicationName());
    EXPECT_TRUE(seen.style & wxICON_ERROR);
    // Masking both button flags checks that the box offers Yes and No but no Cancel.
    EXPECT_EQ(seen.style & (wxYES_NO | wxCANCEL), static_cast<long>(wxYES_NO));

    wxTEST_DIALOG(retry = AskRetryAfterDiskFull("File write error"),
                  ExpectMessageBox(wxID_NO, seen));
    EXPECT_FALSE(retry);
}

TEST_F(StartupServicesWindowTest, DiskFullOnAWorkerAnswersNoWithoutAsking) {
    bool retry = true;
    std::thread worker([&retry] { retry = AskRetryAfterDiskFull("File write error"); });
    worker.join();
    EXPECT_FALSE(retry);
}
