#pragma once

#include <memory>

// Growable array of untyped pointers. Only the delete operations release an element (and only a
// DynList deletes it); removing or clearing never does, and neither does the list's destruction,
// so an owner empties it with DeleteAll first.
class PtrList {
public:
    PtrList();
    virtual ~PtrList();
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;

    int GetCount() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    int GetCapacity() const { return capacity_; }
    // The entry at index, or null outside 0..count-1.
    void* GetAt(int index) const;

    // Appends p and returns its index.
    int Add(void* p);
    // Stores p at index (clamped to 0..count), moving the entries from there one place up.
    void InsertAt(int index, void* p);
    void AddAll(const PtrList& list);

    void RemoveAt(int index);
    void DeleteAt(int index);
    // Removes the first occurrence; returns its index, or the count when p is absent.
    int Remove(void* p);
    // Removes p and releases it.
    void Delete(void* p);
    void RemoveAll(void* p);
    // Releases every distinct entry once, even when it occurs several times.
    void DeleteAll();
    void Clear() { count_ = 0; }

    // First index from start holding p; -1 when absent or start is past the end.
    int IndexOf(const void* p, int start = 0) const;
    // Takes the entry out at from and inserts it at to, clamped to the last position.
    void Move(int from, int to);

protected:
    virtual void ReleaseElement(void* element);

private:
    void GrowToHold(int entries);
    bool IsValidIndex(int index) const { return index >= 0 && index < count_; }

    int count_ = 0;
    int capacity_ = 0;
    std::unique_ptr<void*[]> items_;
};

// A PtrList over one element type; releasing an element deletes it.
template <class T> class DynList : public PtrList {
public:
    T* GetAt(int index) const { return static_cast<T*>(PtrList::GetAt(index)); }
    T* operator[](int index) const { return GetAt(index); }

    int Add(T* p) { return PtrList::Add(p); }
    void InsertAt(int index, T* p) { PtrList::InsertAt(index, p); }
    void AddAll(const DynList<T>& list) { PtrList::AddAll(list); }

protected:
    void ReleaseElement(void* element) override { delete static_cast<T*>(element); }
};
