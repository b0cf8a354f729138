/*
 * Stores IxaString items in a std::vector, reserving capacity in blocks of 256 items before each
 * addition so that appends rarely reallocate. Find compares items exactly or ignoring case, and
 * AddUnique builds on it; the bulk edits share one helper that clamps a start and count to the
 * list and applies a change to each item in that range.
 */
#include "imagelib/IxaStringList.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr size_t kListGrowthStep = 256;
}

void IxaStringList::GrowToHold(int count) {
    const auto wanted = static_cast<size_t>(count);
    if (wanted > items_.capacity()) {
        // Example: adding to a list holding 256 items asks for 257 and reserves 512; capacity is
        // never reduced here.
        items_.reserve((wanted + kListGrowthStep - 1) / kListGrowthStep * kListGrowthStep);
    }
}

void IxaStringList::Add(const char* s) {
    GrowToHold(GetCount() + 1);
    items_.emplace_back(s);
}

void IxaStringList::AddEmpty(int n) {
    if (n <= 0) {
        return;
    }
    GrowToHold(GetCount() + n);
    items_.resize(items_.size() + static_cast<size_t>(n));
}

void IxaStringList::AddAll(const IxaStringList& list) {
    const int added = list.GetCount();
    GrowToHold(GetCount() + added);
    for (int i = 0; i < added; ++i) {
        // Indexing with the count taken beforehand keeps AddAll(*this) working: the capacity was
        // reserved first, so emplace_back never reallocates while the source items are read.
        items_.emplace_back(list.items_[static_cast<size_t>(i)]);
    }
}

int IxaStringList::AddUnique(const char* s, bool exact) {
    // A duplicate is not added, and its existing index is returned.
    const int index = Find(s, 0, exact);
    if (index >= 0) {
        return index;
    }
    Add(s);
    return GetCount() - 1;
}

int IxaStringList::Find(const char* s, int start, bool exact) const {
    for (int i = std::max(start, 0); i < GetCount(); ++i) {
        const IxaString& item = items_[static_cast<size_t>(i)];
        if (exact ? item.IsSameAs(s) : item.CompareNoCase(s) == 0) {
            return i;
        }
    }
    return -1;
}

template <class Change> void IxaStringList::ChangeRange(int start, int count, Change change) {
    const int from = std::max(start, 0);
    // A negative count runs to the end; the 64-bit sum avoids overflow. Example: with 10 items,
    // start 8 and count 5 change items 8 and 9.
    const int64_t end =
        count < 0 ? GetCount() : std::min<int64_t>(GetCount(), int64_t{from} + count);
    for (int i = from; i < end; ++i) {
        change(items_[static_cast<size_t>(i)]);
    }
}

void IxaStringList::AppendToEach(const char* s, int start, int count) {
    ChangeRange(start, count, [s](IxaString& item) { item.Append(s); });
}

void IxaStringList::PrependToEach(const char* s, int start, int count) {
    // ConcatCString builds a new string, which then replaces the item.
    ChangeRange(start, count, [s](IxaString& item) { item = ConcatCString(s, item); });
}
