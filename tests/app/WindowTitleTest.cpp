/*
 * Checks the window title composed from the application name, a batch name and an image file name,
 * for each pairing of empty and given values.
 */
#include "app/WindowTitle.h"

#include <gtest/gtest.h>

TEST(WindowTitleTest, TheBatchNameLeadsAndTheImageFileFollowsInBrackets) {
    struct Case {
        const char* batch;
        const char* file;
        const char* title;
    };
    // An empty batch drops the name and dash before the application name; an empty file drops the
    // bracketed tail.
    const Case cases[] = {
        {"", "", "Tarnwick Ampliform Pro 2.3.4"},
        {"", "photo.jpg", "Tarnwick Ampliform Pro 2.3.4 - [photo.jpg]"},
        {"Untitled*", "", "Untitled* - Tarnwick Ampliform Pro 2.3.4"},
        {"Untitled*", "photo.jpg", "Untitled* - Tarnwick Ampliform Pro 2.3.4 - [photo.jpg]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComposeWindowTitle("Tarnwick Ampliform Pro 2.3.4", c.batch, c.file), c.title)
            << c.batch << " / " << c.file;
}
