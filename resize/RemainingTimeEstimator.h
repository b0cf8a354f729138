#pragma once

#include <cstdint>

// The remaining-time estimate of a resize job: each query samples the elapsed time and the
// progress, turns the interval since the newest sample into a prediction of the whole run's
// duration, and answers the mean prediction times the part still to do plus one second. A
// sample is kept only when its interval gives a prediction, so that a long run's small steps
// add up. Durations are 64-bit: a slow interval over a small progress step predicts more
// milliseconds than 32 bits hold.
class RemainingTimeEstimator {
public:
    RemainingTimeEstimator() = default;

    // Milliseconds still to run for a run at progress (0..1) after nowMs; 0 means no estimate.
    // The first query only starts the sampling.
    int64_t Estimate(int64_t nowMs, double progress);

private:
    struct Sample {
        int64_t timeMs = 0;
        double progress = 0.0;
    };
    static constexpr int kSampleCount = 10;
    static constexpr int kRateCount = 19;
    static constexpr int kNotStarted = -1;

    void Start();
    void AddRate(uint64_t rateMs);

    Sample samples_[kSampleCount];
    uint64_t ratesMs_[kRateCount] = {};
    uint64_t meanRateMs_ = 0;
    int sampleIndex_ = kNotStarted;
    int rateIndex_ = 0;
};
