#include "resize/RemainingTimeEstimator.h"

#include <cmath>

namespace {
// Progress steps at or below this are too small to predict from.
constexpr double kMinProgressStep = 0.00001;
// Added to every non-zero estimate, so that the last moments never show as no time.
constexpr int64_t kEstimateMarginMs = 1000;
// Predictions beyond this many milliseconds (hundreds of years) are not worth converting.
constexpr double kMaxRateMs = 9.0e15;
} // namespace

int64_t RemainingTimeEstimator::Estimate(int64_t nowMs, double progress) {
    if (sampleIndex_ == kNotStarted) {
        Start();
        return 0;
    }
    const Sample newest = samples_[sampleIndex_];
    const int64_t elapsedMs = nowMs - newest.timeMs;
    const double progressStep = progress - newest.progress;
    // A long run advances less than the smallest step between two queries: the interval then
    // grows from the newest sample until it holds a step worth predicting from.
    if (!(progressStep > kMinProgressStep) || elapsedMs <= 0)
        return 0;
    sampleIndex_ = (sampleIndex_ + 1) % kSampleCount;
    samples_[sampleIndex_] = Sample{nowMs, progress};
    const double rate = std::trunc(static_cast<double>(elapsedMs) / progressStep);
    if (!(rate > 0.0))
        return 0;
    AddRate(static_cast<uint64_t>(std::fmin(rate, kMaxRateMs)));

    const double remaining = std::trunc(static_cast<double>(meanRateMs_) * (1.0 - progress));
    if (!(remaining > 0.0))
        return 0;
    return static_cast<int64_t>(remaining) + kEstimateMarginMs;
}

void RemainingTimeEstimator::Start() {
    for (Sample& sample : samples_)
        sample = Sample();
    sampleIndex_ = 0;
    for (uint64_t& rate : ratesMs_)
        rate = 0;
    meanRateMs_ = 0;
}

void RemainingTimeEstimator::AddRate(uint64_t rateMs) {
    rateIndex_ = (rateIndex_ + 1) % kRateCount;
    ratesMs_[rateIndex_] = rateMs;
    // The mean follows only every second prediction, which keeps the display from jittering.
    if (rateIndex_ % 2 != 0)
        return;
    uint64_t sum = 0;
    uint64_t count = 0;
    for (uint64_t rate : ratesMs_) {
        if (rate != 0) {
            sum += rate;
            ++count;
        }
    }
    meanRateMs_ = count != 0 ? sum / count : 0;
}
