#pragma once

#include <array>
#include <cstdint>
#include <memory>

// Unit gradient directions of the artificial-detail noise, 16384 = 1.0, drawn from the calling
// thread's C-runtime random sequence so that every run on a fresh thread gets the same table.
class DirectionTable {
public:
    static constexpr int32_t kEntries = 4051;

    struct Direction {
        int32_t x;
        int32_t y;
    };

    // Builds the table from the calling thread's sequence; nullptr when memory runs out.
    static std::unique_ptr<DirectionTable> Create();

    const Direction& At(int32_t index) const { return entries_[index]; }

private:
    DirectionTable() = default;
    void Fill();

    std::array<Direction, kEntries> entries_;
};
