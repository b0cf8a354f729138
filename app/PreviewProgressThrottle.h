#pragma once

// Which progress ticks of a preview render are worth passing on to the window: rows are
// drawn only when the output has moved by more than 24 rows of the render image since the
// rows last drawn, and ticks that moved the progress by less than that are acted on only
// every second time, so that a render does not repaint for every row it finishes.

class PreviewProgressThrottle {
public:
    // What to do with one tick.
    struct Step {
        bool act = false; // move the gauge to the tick's progress
        int rows = -1;    // draw this many finished rows; -1: none
    };

    // progress and outputProgress run from 0 to 1 over a render image of rowCount rows.
    Step Tick(float progress, float outputProgress, int rowCount);

private:
    static bool IsWorthShowing(float step, bool noneShown, int rowCount);

    float lastProgress_ = 0.0f;
    float lastOutputProgress_ = 0.0f;
    int updateCounter_ = 0;
};
