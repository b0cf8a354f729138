/*
 * Checks that LogCapture holds back error and warning records from the ordinary log while it
 * lives, and that AttemptGivingReason turns those records into a reason on failure but passes them
 * on on success. ErrorRecorder stands outside every capture, so its empty errors list shows that
 * nothing got past.
 */
#include "framework/LogCapture.h"

#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(LogCaptureTest, HoldsBackErrorsAndWarningsInOrderEvenWithLoggingOff) {
    ErrorRecorder outside;
    wxString text;
    {
        // The wxLogNull is made before the capture and encloses it; the expected text shows that
        // records still reach the capture while logging is turned off.
        wxLogNull off;
        LogCapture capture;
        wxLogError("%s", "first");
        // An info record is not part of the text, which keeps only the error and the warning,
        // joined by a newline in the order they were logged.
        wxLogInfo("%s", "not a reason");
        wxLogWarning("%s", "second");
        text = capture.GetText();
    }
    EXPECT_EQ(text, "first\nsecond");
    EXPECT_TRUE(outside.errors.empty());
}

TEST(LogCaptureTest, AnAttemptThatFailsGivesItsMessagesAsTheReasonAndOneThatSucceedsLogsThem) {
    ErrorRecorder outside;
    wxString reason;
    EXPECT_FALSE(AttemptGivingReason(
        [] {
            wxLogError("%s", "Unrecognized file format");
            return false;
        },
        reason));
    EXPECT_EQ(reason, "Unrecognized file format");
    EXPECT_TRUE(outside.errors.empty());

    reason.clear();
    EXPECT_TRUE(AttemptGivingReason(
        [] {
            wxLogError("%s", "said on the way");
            return true;
        },
        reason));
    EXPECT_TRUE(reason.empty());
    // On success the held-back error reaches the outer log, where the recorder sees it exactly
    // once.
    EXPECT_EQ(outside.errors, std::vector<wxString>{"said on the way"});
}

// A worker's records would otherwise wait in the toolkit's queue for the GUI thread.
TEST(LogCaptureTest, OnAWorkerTheRecordsAreHeldBackThere) {
    ErrorRecorder outside;
    wxString reason;
    std::thread worker([&reason] {
        AttemptGivingReason(
            [] {
                wxLogError("%s", "Not a PNG file");
                return false;
            },
            reason);
    });
    worker.join();
    // Flushing after the join would deliver any records still queued for the GUI thread, so an
    // empty errors list here shows that none were queued.
    wxLog::FlushActive();
    EXPECT_EQ(reason, "Not a PNG file");
    EXPECT_TRUE(outside.errors.empty());
}
