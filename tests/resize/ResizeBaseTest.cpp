#include "resize/ResizeBase.h"

#include "imagelib/IxaRect.h"

#include <gtest/gtest.h>

namespace {

// A job whose worker thread is asked to stop while the flag is set.
class StoppableJob : public ResizeBase {
public:
    bool IsThreadStopRequested() override { return stopRequested; }
    bool UseResultCache() override { return false; }
    bool stopRequested = false;
};

} // namespace

TEST(ResizeBaseTest, AStopRequestCancelsForGood) {
    StoppableJob job;
    EXPECT_FALSE(job.IsCancelled());
    EXPECT_FALSE(job.IsCancelled());
    job.stopRequested = true;
    EXPECT_TRUE(job.IsCancelled());
    job.stopRequested = false;
    EXPECT_TRUE(job.IsCancelled()) << "once cancelled, a job stays cancelled";
}

TEST(ResizeBaseTest, TheBaseHasNoPreviewKey) {
    StoppableJob job;
    EXPECT_EQ(job.GetPreviewKey(IxaRectF(0, 0, 4, 4), IxaRect(0, 0, 2, 2)), 0u);
}
