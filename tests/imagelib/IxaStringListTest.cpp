/*
 * Checks IxaStringList: adding copies, empty items and whole lists, searching with and without
 * case, editing ranges of items, and clearing after growth to 600 items. Items copies the texts
 * into a vector of std::string, so whole lists compare at once.
 */
#include "imagelib/IxaStringList.h"

#include "IxaStringPrinter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Items(const IxaStringList& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.GetCount(); ++i) {
        items.emplace_back(list[i].GetText());
    }
    return items;
}

TEST(IxaStringListTest, AddCopiesAndAddEmptyAndAddAll) {
    IxaStringList list;
    IxaString text("one");
    list.Add(text);
    // The list holds its own copy, so its "one" gains no "!".
    text.Append("!");
    list.Add("two");
    list.AddEmpty(2);
    // A null text adds an empty item.
    list.Add(nullptr);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"one", "two", "", "", ""}));

    IxaStringList other;
    other.Add("x");
    other.AddAll(list);
    // Adding a list to itself doubles it: 1 + 5 = 6 items, then 12, with item 6 the copy of "x".
    other.AddAll(other);
    EXPECT_EQ(other.GetCount(), 12);
    EXPECT_EQ(other[6], "x");
}

TEST(IxaStringListTest, FindAndAddUnique) {
    IxaStringList list;
    list.Add("Alpha");
    list.Add("beta");
    list.Add("alpha");
    // Find matches exactly by default, skipping "Alpha" for "alpha" at index 2; a start past the
    // end finds nothing.
    EXPECT_EQ(list.Find("alpha"), 2);
    EXPECT_EQ(list.Find("ALPHA", 0, false), 0);
    EXPECT_EQ(list.Find("ALPHA", 1, false), 2);
    EXPECT_EQ(list.Find("ALPHA"), -1);
    EXPECT_EQ(list.Find("beta", 5), -1);

    // "beta" matches ignoring case at index 1, so nothing is added and that index comes back; with
    // exact matching "BETA" is new and lands at index 3.
    EXPECT_EQ(list.AddUnique("BETA", false), 1);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.AddUnique("BETA", true), 3);
    EXPECT_EQ(list.GetCount(), 4);
}

TEST(IxaStringListTest, AppendAndPrependToARange) {
    IxaStringList list;
    for (const char* s : {"a", "b", "c", "d"}) {
        list.Add(s);
    }
    list.AppendToEach(".jpg", 1, 2);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b.jpg", "c.jpg", "d"}));
    // A count of -1 runs to the last item, a count past the end stops there, and a start of -2
    // with count 1 reaches only "a".
    list.PrependToEach("/x/", 2, -1);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b.jpg", "/x/c.jpg", "/x/d"}));
    list.AppendToEach("!", 3, 100);
    list.PrependToEach("-", -2, 1);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"-a", "b.jpg", "/x/c.jpg", "/x/d!"}));
}

TEST(IxaStringListTest, ClearEmptiesAndTheListCanGrowPastManyItems) {
    IxaStringList list;
    for (int i = 0; i < 600; ++i) {
        IxaString s;
        s.AssignInt(i);
        list.Add(s);
    }
    // The 600 items are kept in order, first and last alike.
    EXPECT_EQ(list[599], "599");
    EXPECT_EQ(list[0], "0");
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
}

} // namespace
