/*
 * Tests PtrList, a growable array of untyped pointers, and DynList<T>, whose Delete operations
 * also destroy the objects pointed to. The static ints a, b, c and d serve only as distinct
 * addresses to store. Entries copies a list out through GetCount and GetAt so that whole contents
 * can be compared at once. Tracked counts destructor calls, which lets the DynList tests tell
 * removing an entry apart from deleting its object.
 */
#include "imagelib/PtrList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts how often it is deleted, so a test sees every release.
struct Tracked {
    explicit Tracked(int* deletions) : deletions(deletions) {}
    ~Tracked() { ++*deletions; }
    int* deletions;
};

std::vector<void*> Entries(const PtrList& list) {
    std::vector<void*> entries;
    for (int i = 0; i < list.GetCount(); ++i) {
        entries.push_back(list.GetAt(i));
    }
    return entries;
}

// Only their addresses are stored; the values are never read.
int a, b, c, d;

TEST(PtrListTest, GrowsInStepsOf256) {
    PtrList list;
    EXPECT_EQ(list.GetCapacity(), 0);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(list.Add(&a), i);
    }
    EXPECT_EQ(list.GetCapacity(), 256);
    // The 257th Add finds all 256 slots full, so capacity steps to 512 and the earlier entries
    // stay in place.
    EXPECT_EQ(list.Add(&b), 256);
    EXPECT_EQ(list.GetCapacity(), 512);
    EXPECT_EQ(list.GetAt(255), &a);
    EXPECT_EQ(list.GetAt(256), &b);
    list.Clear();
}

TEST(PtrListTest, InsertMoveAndIndexOfKeepOrder) {
    PtrList list;
    list.Add(&a);
    list.Add(&c);
    list.InsertAt(1, &b);
    EXPECT_EQ(Entries(list), (std::vector<void*>{&a, &b, &c}));

    // Move takes the entry out of slot 0 and reinserts it at 2, so [a,b,c] becomes [b,c,a].
    list.Move(0, 2);
    EXPECT_EQ(Entries(list), (std::vector<void*>{&b, &c, &a}));
    list.Move(2, 0);
    EXPECT_EQ(Entries(list), (std::vector<void*>{&a, &b, &c}));
    // A target past the end is clamped to the last position.
    list.Move(0, 99);
    EXPECT_EQ(Entries(list), (std::vector<void*>{&b, &c, &a}));

    // The list is now [b,c,a,b]; IndexOf's second argument is the start index, so a start of 1
    // finds the second b at 3 and a start at or past the count gives -1.
    list.Add(&b);
    EXPECT_EQ(list.IndexOf(&b), 0);
    EXPECT_EQ(list.IndexOf(&b, 1), 3);
    EXPECT_EQ(list.IndexOf(&d), -1);
    EXPECT_EQ(list.IndexOf(&b, 4), -1);
    EXPECT_EQ(list.IndexOf(&b, 100), -1);
}

TEST(PtrListTest, RemoveReturnsIndexOrCount) {
    PtrList list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);
    // Only the first match is removed, and its index is returned.
    EXPECT_EQ(list.Remove(&a), 0);
    EXPECT_EQ(Entries(list), (std::vector<void*>{&b, &a}));
    // For a pointer not in the list, Remove returns the count, here 2.
    EXPECT_EQ(list.Remove(&d), 2);
    list.Add(&a);
    list.RemoveAll(&a);
    EXPECT_EQ(Entries(list), (std::vector<void*>{&b}));
    list.RemoveAt(0);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(PtrListTest, AddAllAppendsEveryEntryEvenOfItself) {
    PtrList list;
    list.Add(&a);
    list.Add(&b);
    PtrList other;
    other.Add(&c);
    list.AddAll(other);
    // Adding a list to itself appends the three entries it held once, doubling it rather than
    // growing without end.
    list.AddAll(list);
    EXPECT_EQ(Entries(list), (std::vector<void*>{&a, &b, &c, &a, &b, &c}));
}

TEST(DynListTest, OnlyDeleteOperationsRelease) {
    int deletions = 0;
    DynList<Tracked> list;
    Tracked* first = new Tracked(&deletions);
    Tracked* second = new Tracked(&deletions);
    Tracked* third = new Tracked(&deletions);
    list.Add(first);
    list.Add(second);
    list.Add(third);

    // RemoveAt, Remove, RemoveAll and Clear only drop pointers, so all three objects stay alive
    // and are reused below.
    list.RemoveAt(0);
    list.Remove(second);
    list.RemoveAll(third);
    EXPECT_EQ(deletions, 0);
    list.Add(first);
    list.Clear();
    EXPECT_EQ(deletions, 0);

    list.Add(first);
    list.Add(second);
    list.DeleteAt(0);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(list.GetAt(0), second);
    list.Delete(second);
    EXPECT_EQ(deletions, 2);
    EXPECT_TRUE(list.IsEmpty());
    // third left the list without being deleted, so the test frees it.
    delete third;
}

TEST(DynListTest, DeleteAllReleasesADuplicatedElementOnce) {
    int deletions = 0;
    DynList<Tracked> list;
    Tracked* twice = new Tracked(&deletions);
    list.Add(twice);
    list.Add(new Tracked(&deletions));
    list.Add(twice);
    // twice appears twice but is destroyed once, so two objects give two deletions.
    list.DeleteAll();
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(DynListTest, DestructionFreesOnlyTheArray) {
    int deletions = 0;
    // kept lives on the stack; the count stays 0 only if the list's destructor leaves it alone.
    Tracked kept(&deletions);
    {
        DynList<Tracked> list;
        list.Add(&kept);
    }
    EXPECT_EQ(deletions, 0);
}

TEST(PtrListTest, BadIndicesChangeNothing) {
    PtrList list;
    list.Add(&a);
    list.RemoveAt(-1);
    list.RemoveAt(1);
    list.DeleteAt(5);
    // A move from an index past the end is ignored like the removals.
    list.Move(3, 0);
    EXPECT_EQ(Entries(list), (std::vector<void*>{&a}));
    EXPECT_EQ(list.GetAt(1), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    // InsertAt clamps instead of ignoring: a negative index inserts at the front and one past the
    // count appends.
    list.InsertAt(-4, &b);
    list.InsertAt(10, &c);
    EXPECT_EQ(Entries(list), (std::vector<void*>{&b, &a, &c}));
}

} // namespace
