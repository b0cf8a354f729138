#pragma once

// The four toolbar sizes the user chooses from, and how the choice is stored as "ViewToolbar".

constexpr int kToolbarSizeCount = 4; // Off, Small, Medium, Large
constexpr int kToolbarSizeMedium = 2;

// 0 (no toolbar), 16, 32 or 64 pixels; Medium for an index out of range.
int ToolbarPixelSize(int index);
// The index a stored value means: the current form is the negated index, and older versions
// stored 1 for a toolbar that was on; anything unknown means Medium.
int ToolbarSizeIndexOf(long storedValue);
long StoredToolbarValueOf(int index);

// The stored choice, Medium when there is none.
int ReadToolbarSizeIndex();
bool WriteToolbarSizeIndex(int index);
