#include "imagelib/PtrList.h"

#include <algorithm>

namespace {
constexpr int kListGrowthStep = 256;
}

PtrList::PtrList() = default;

PtrList::~PtrList() = default;

void* PtrList::GetAt(int index) const {
    return IsValidIndex(index) ? items_[index] : nullptr;
}

void PtrList::GrowToHold(int entries) {
    if (entries <= capacity_) {
        return;
    }
    const int capacity = (entries + kListGrowthStep - 1) / kListGrowthStep * kListGrowthStep;
    auto items = std::make_unique<void*[]>(static_cast<size_t>(capacity));
    std::copy(items_.get(), items_.get() + count_, items.get());
    items_ = std::move(items);
    capacity_ = capacity;
}

int PtrList::Add(void* p) {
    GrowToHold(count_ + 1);
    items_[count_] = p;
    return count_++;
}

void PtrList::InsertAt(int index, void* p) {
    index = std::clamp(index, 0, count_);
    GrowToHold(count_ + 1);
    std::copy_backward(items_.get() + index, items_.get() + count_, items_.get() + count_ + 1);
    items_[index] = p;
    ++count_;
}

void PtrList::AddAll(const PtrList& list) {
    // Counted first so that adding a list to itself copies each entry once.
    const int added = list.count_;
    GrowToHold(count_ + added);
    for (int i = 0; i < added; ++i) {
        items_[count_ + i] = list.items_[i];
    }
    count_ += added;
}

void PtrList::RemoveAt(int index) {
    if (!IsValidIndex(index)) {
        return;
    }
    std::copy(items_.get() + index + 1, items_.get() + count_, items_.get() + index);
    --count_;
}

void PtrList::DeleteAt(int index) {
    if (!IsValidIndex(index)) {
        return;
    }
    // Taken out first, so the list never holds a pointer to a deleted element.
    void* element = items_[index];
    RemoveAt(index);
    ReleaseElement(element);
}

int PtrList::Remove(void* p) {
    const int index = IndexOf(p);
    if (index < 0) {
        return count_;
    }
    RemoveAt(index);
    return index;
}

// Releases p even when the list does not hold it: callers use it to dispose of an element they
// may already have taken out.
void PtrList::Delete(void* p) {
    Remove(p);
    ReleaseElement(p);
}

void PtrList::RemoveAll(void* p) {
    void** end = std::remove(items_.get(), items_.get() + count_, p);
    count_ = static_cast<int>(end - items_.get());
}

void PtrList::DeleteAll() {
    while (count_ > 0) {
        void* element = items_[0];
        RemoveAll(element);
        ReleaseElement(element);
    }
}

int PtrList::IndexOf(const void* p, int start) const {
    for (int i = std::max(start, 0); i < count_; ++i) {
        if (items_[i] == p) {
            return i;
        }
    }
    return -1;
}

void PtrList::Move(int from, int to) {
    if (!IsValidIndex(from)) {
        return;
    }
    void* element = items_[from];
    RemoveAt(from);
    InsertAt(to, element);
}

void PtrList::ReleaseElement(void*) {}
