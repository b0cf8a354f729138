#include "resize/RemainingTimeEstimator.h"

#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

struct Query {
    int64_t nowMs;
    double progress;
    int64_t expectedMs;
};

struct EstimateCase {
    const char* name;
    std::vector<Query> queries;
};

// Progress values are binary fractions so that every step and prediction is exact.
const EstimateCase kCases[] = {
    {"the first query only starts; the first prediction lands at an odd slot",
     {{0, 0.0, 0}, {1000, 0.25, 0}, {2000, 0.5, 3000}}},
    // Predictions 4000, 4000, 8000 (odd slot: mean kept), 8000 (mean 6000).
    {"the mean follows every second prediction",
     {{0, 0.0, 0}, {1000, 0.25, 0}, {2000, 0.5, 3000}, {3000, 0.625, 2500}, {4000, 0.75, 2500}}},
    // The starting query's own sample is not kept: the next interval runs from 0 ms, 0.
    {"the starting query's sample is dropped",
     {{500, 0.125, 0}, {1000, 0.25, 0}, {2000, 0.5, 3000}}},
    // A query without progress answers nothing and leaves the predictions as they were.
    {"no progress, no prediction",
     {{0, 0.0, 0},
      {1000, 0.25, 0},
      {2000, 0.5, 3000},
      {3000, 0.5, 0},
      {4000, 0.75, 4000 / 4 + 1000}}},
    {"time standing still predicts nothing", {{0, 0.0, 0}, {0, 0.5, 0}, {0, 0.75, 0}}},
    // Finished: nothing remains, so no estimate.
    {"a finished run has no estimate", {{0, 0.0, 0}, {1000, 0.5, 0}, {2000, 1.0, 0}}},
    // 100 s for 1/65536 of the run predicts 6,553,600,000 ms, more than 32 bits hold.
    {"long predictions keep their size",
     {{0, 0.0, 0},
      {100000, 1.0 / 65536, 0},
      {200000, 2.0 / 65536, 6553600000 - 6553600000 / 32768 + 1000}}},
};

TEST(RemainingTimeEstimatorTest, AnswersFromTheSampledRates) {
    for (const EstimateCase& testCase : kCases) {
        RemainingTimeEstimator estimator;
        for (size_t i = 0; i < testCase.queries.size(); ++i) {
            const Query& query = testCase.queries[i];
            EXPECT_EQ(estimator.Estimate(query.nowMs, query.progress), query.expectedMs)
                << testCase.name << ", query " << i;
        }
    }
}

TEST(RemainingTimeEstimatorTest, AveragesTheLastNineteenPredictions) {
    // Query k (from 1) comes 100 * k ms after the one before at progress k / 1024, so it
    // predicts 102400 * k ms and lands at slot k mod 19 of the ring.
    struct Expected {
        int k;
        int64_t answerMs;
    };
    const Expected kExpected[] = {
        {2, 150 * 1022 + 1000},   // mean of predictions 1, 2: 153600
        {18, 950 * 1006 + 1000},  // mean of 1 .. 18: 972800
        {19, 1000 * 1005 + 1000}, // slot 0 is even: mean of 1 .. 19
        {20, 1000 * 1004 + 1000}, // slot 1 is odd: the mean is kept
        {21, 1200 * 1003 + 1000}, // 1 and 2 overwritten: mean of 3 .. 21
    };
    RemainingTimeEstimator estimator;
    estimator.Estimate(0, 0.0);
    int64_t nowMs = 0;
    size_t next = 0;
    for (int k = 1; k <= 21; ++k) {
        nowMs += 100 * k;
        const int64_t answer = estimator.Estimate(nowMs, k / 1024.0);
        if (next < std::size(kExpected) && kExpected[next].k == k) {
            EXPECT_EQ(answer, kExpected[next].answerMs) << "query " << k;
            ++next;
        }
    }
    EXPECT_EQ(next, std::size(kExpected));
}

// A long run: each query, 250 ms after the one before, finds 1/2^20 more of it done, less than
// the smallest step predicted from (0.00001). Eleven steps are more: every eleventh query
// predicts 2750 ms for 11/2^20, 250 * 2^20 ms for the whole run, and the second prediction
// (an even slot) sets the mean.
TEST(RemainingTimeEstimatorTest, StepsTooSmallToPredictFromAddUp) {
    constexpr double kStep = 1.0 / (1 << 20);
    constexpr int64_t kRunMs = int64_t{250} << 20;
    RemainingTimeEstimator estimator;
    EXPECT_EQ(estimator.Estimate(0, 0.0), 0);
    for (int k = 1; k < 22; ++k)
        EXPECT_EQ(estimator.Estimate(250 * k, k * kStep), 0) << "query " << k;
    EXPECT_EQ(estimator.Estimate(250 * 22, 22 * kStep), kRunMs - 22 * 250 + 1000);
}

} // namespace
