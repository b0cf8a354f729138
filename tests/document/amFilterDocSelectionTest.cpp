/*
 * Tests how amFilterDocSelection reports the documents of the list it is given. With no list, the
 * count is zero and every lookup is null. With one document, that document is also the single one.
 * With two, there is no single document. A subclass that overrides only GetCount and GetDocuments
 * shows that the first, single and indexed lookups are all built on those two operations.
 */
#include "document/amFilterDocSelection.h"
#include "document/FilterDoc.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(amFilterDocSelectionTest, WithoutAListNothingIsSelected) {
    amFilterDocSelection selection;
    EXPECT_EQ(selection.GetCount(), 0);
    EXPECT_EQ(selection.GetDocuments(), nullptr);
    EXPECT_EQ(selection.GetFirstDocument(), nullptr);
    EXPECT_EQ(selection.GetSingleDocument(), nullptr);
}

TEST(amFilterDocSelectionTest, OneDocumentIsTheSingleOneTwoAreABatch) {
    FilterDoc first;
    FilterDoc second;
    amFilterDocSelection selection;

    auto one = std::make_unique<DynList<FilterDoc>>();
    one->Add(&first);
    // The unique_ptr is moved in, so the selection holds the list from here on. The next
    // SetDocuments call replaces it.
    selection.SetDocuments(std::move(one));
    EXPECT_EQ(selection.GetCount(), 1);
    EXPECT_EQ(selection.GetFirstDocument(), &first);
    EXPECT_EQ(selection.GetSingleDocument(), &first);

    auto two = std::make_unique<DynList<FilterDoc>>();
    two->Add(&first);
    two->Add(&second);
    selection.SetDocuments(std::move(two));
    EXPECT_EQ(selection.GetCount(), 2);
    EXPECT_EQ(selection.GetFirstDocument(), &first);
    EXPECT_EQ(selection.GetDocument(1), &second);
    // A single document exists only when the count is exactly one. Two documents give null here
    // even though GetFirstDocument still answers.
    EXPECT_EQ(selection.GetSingleDocument(), nullptr);

    // A null list takes the selection back to the empty state of the first test.
    selection.SetDocuments(nullptr);
    EXPECT_EQ(selection.GetCount(), 0);
    // The documents outlive the lists that named them (ASan reports a double delete otherwise).
}

// A selection that supplies its documents itself, as the batch document does.
class FixedSelection : public amFilterDocSelection {
public:
    explicit FixedSelection(FilterDoc* document) { list_.Add(document); }
    ~FixedSelection() override { list_.Clear(); }
    int GetCount() const override { return 1; }
    DynList<FilterDoc>* GetDocuments() const override { return &list_; }

private:
    // Mutable, so that the const GetDocuments can hand out a non-const pointer to the member list.
    mutable DynList<FilterDoc> list_;
};

TEST(amFilterDocSelectionTest, LookupsGoThroughTheVirtualOperations) {
    FilterDoc document;
    FixedSelection selection(&document);
    EXPECT_EQ(selection.GetFirstDocument(), &document);
    EXPECT_EQ(selection.GetSingleDocument(), &document);
    EXPECT_EQ(selection.GetDocument(0), &document);
}

} // namespace
