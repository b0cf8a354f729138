/*
 * Decides for each progress tick whether to move the gauge and how many rows to draw. It remembers
 * the progress last acted on and the output fraction last drawn.
 */
#include "app/PreviewProgressThrottle.h"

namespace {
constexpr float kRowsWorthDrawing = 24.0f;
constexpr int kTicksPerSmallStep = 2;
} // namespace

bool PreviewProgressThrottle::IsWorthShowing(float step, bool noneShown, int rowCount) {
    if (noneShown)
        return true;
    // Without rows nothing is worth more than a first look.
    return rowCount > 0 && step > kRowsWorthDrawing / static_cast<float>(rowCount);
}

PreviewProgressThrottle::Step PreviewProgressThrottle::Tick(float progress, float outputProgress,
                                                            int rowCount) {
    Step step;
    if (!IsWorthShowing(progress - lastProgress_, lastProgress_ == 0.0f, rowCount)) {
        // A small step acts every second time: the first tick raises the counter to 1 and is
        // skipped, and the next reaches 2, acts and resets it.
        if (++updateCounter_ < kTicksPerSmallStep)
            return step;
        updateCounter_ = 0;
    }
    step.act = true;
    if (outputProgress > lastOutputProgress_ &&
        IsWorthShowing(outputProgress - lastOutputProgress_, lastOutputProgress_ == 0.0f,
                       rowCount)) {
        // Rows are truncated, so 0.5 of 481 rows gives 240.
        step.rows = static_cast<int>(outputProgress * static_cast<float>(rowCount));
        lastOutputProgress_ = outputProgress;
    }
    lastProgress_ = progress;
    return step;
}
