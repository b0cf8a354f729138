#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Colour table of a paletted pixel format: entries of blue, green, red and a
// fourth byte that is 0.
class ImagePalette {
public:
    static constexpr int kBytesPerEntry = 4;

    explicit ImagePalette(int entryCount);

    int GetEntryCount() const { return entryCount_; }
    int GetBytesPerEntry() const { return kBytesPerEntry; }
    uint8_t* GetEntries() { return entries_.data(); }
    const uint8_t* GetEntries() const { return entries_.data(); }
    // Sets one entry; the fourth byte becomes 0.
    void SetEntry(int index, uint8_t red, uint8_t green, uint8_t blue);
    // The entries as opaque ARGB values, the form the row converter takes.
    std::vector<uint32_t> ToArgbValues() const;

private:
    int entryCount_;
    std::vector<uint8_t> entries_;
};
