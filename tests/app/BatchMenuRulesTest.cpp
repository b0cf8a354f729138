/*
 * Checks the batch menu against its rules: which commands are enabled for each batch and selection
 * state, and the fixed menu table of labels, accelerators and separators. Each state's enabled set
 * is written as a one-character-per-command pattern, so one string compares every command at once.
 */
#include "app/BatchMenuRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The enabled commands as a string of 'x' and '-', offset 0 first.
std::string EnabledPattern(const BatchMenuState& state) {
    std::string pattern;
    // Casting every integer below kBatchCommandCount to a BatchCommand relies on the commands
    // running without gaps from 0.
    for (int command = 0; command < kBatchCommandCount; ++command)
        pattern += IsBatchCommandEnabled(static_cast<BatchCommand>(command), state) ? 'x' : '-';
    return pattern;
}

} // namespace

TEST(BatchMenuRulesTest, EnabledStatesFollowTheBatchAndItsSelection) {
    struct Case {
        const char* what;
        BatchMenuState state;
        const char* pattern; // New Open Save SaveAs Close AddImg AddFld AddCur All None Rem Run
    } cases[] = {
        {"image mode", {false, false, 0, 0}, "xx----------"},
        {"image mode with an image", {false, true, 0, 1}, "xx----------"},
        {"empty batch", {true, false, 0, 0}, "xxxxxxx-----"},
        {"batch with rows, none selected", {true, false, 3, 0}, "xxxxxxx-x--x"},
        {"batch with a selected row", {true, false, 3, 1}, "xxxxxxx-xxxx"},
        // The current image counts as one selected document.
        {"empty batch with a current image", {true, true, 0, 1}, "xxxxxxxx-xx-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnabledPattern(c.state), c.pattern) << c.what;
}

TEST(BatchMenuRulesTest, ItemsInOrderWithAcceleratorsAndSeparators) {
    const std::vector<BatchMenuItem>& items = GetBatchMenuItems();
    ASSERT_EQ(items.size(), static_cast<size_t>(kBatchCommandCount));
    for (int i = 0; i < kBatchCommandCount; ++i)
        EXPECT_EQ(items[static_cast<size_t>(i)].command, i);
    EXPECT_STREQ(items[kBatchSelectAll].accelerator, "\tCtrl+A");
    EXPECT_STREQ(items[kBatchRun].accelerator, "\tF5");
    EXPECT_STREQ(items[kBatchAddCurrentImage].label, "Add Image to Batch");
    int separators = 0;
    for (const BatchMenuItem& item : items)
        separators += item.separatorBefore ? 1 : 0;
    // Exactly three items start a group; the next lines name them.
    EXPECT_EQ(separators, 3);
    EXPECT_TRUE(items[kBatchAddImages].separatorBefore);
    EXPECT_TRUE(items[kBatchSelectAll].separatorBefore);
    EXPECT_TRUE(items[kBatchRun].separatorBefore);
}
