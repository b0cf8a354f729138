#pragma once

#include "imagelib/IxaString.h"

#include <vector>

// Growable array of strings; every item is a copy.
class IxaStringList {
public:
    int GetCount() const { return static_cast<int>(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    IxaString& operator[](int index) { return items_[static_cast<size_t>(index)]; }
    const IxaString& operator[](int index) const { return items_[static_cast<size_t>(index)]; }

    void Add(const char* s);
    void Add(const IxaString& s) { Add(s.GetText()); }
    void AddEmpty(int n);
    void AddAll(const IxaStringList& list);
    // Appends s unless an equal item is present; returns the item's index either way.
    int AddUnique(const char* s, bool exact = true);
    // Index of the first item from start equal to s (exactly or ignoring case), -1 when absent.
    int Find(const char* s, int start = 0, bool exact = true) const;
    void Clear() { items_.clear(); }

    // Change the items start .. start + count - 1 (count -1: to the end).
    void AppendToEach(const char* s, int start = 0, int count = -1);
    void PrependToEach(const char* s, int start = 0, int count = -1);

private:
    void GrowToHold(int count);
    template <class Change> void ChangeRange(int start, int count, Change change);

    std::vector<IxaString> items_;
};
