#include "resize/DirectionTable.h"

#include "platform/CRuntimeRandom.h"
#include "resize/VeltraneArithmetic.h"

#include <cmath>
#include <new>

namespace {

constexpr int32_t kDrawModulus = 10000;
constexpr double kDrawHalfRange = 5000.0;

// A coordinate in -1..1 in steps of 0.0002, kept in single precision.
float DrawCoordinate() {
    return static_cast<float>((CRuntimeRandom::Next() % kDrawModulus) / kDrawHalfRange - 1.0);
}

int32_t ScaleUnit(float component) {
    return static_cast<int32_t>(
        RoundHalfAway(static_cast<double>(kFixedOne14) * static_cast<double>(component)));
}

} // namespace

std::unique_ptr<DirectionTable> DirectionTable::Create() {
    std::unique_ptr<DirectionTable> table(new (std::nothrow) DirectionTable());
    if (table) {
        table->Fill();
    }
    return table;
}

void DirectionTable::Fill() {
    for (Direction& entry : entries_) {
        float u = 0.0f;
        float v = 0.0f;
        float lengthSquared = 0.0f;
        // Points outside the unit disc are drawn again, and so is the centre, which has no
        // direction.
        do {
            u = DrawCoordinate();
            v = DrawCoordinate();
            lengthSquared = u * u + v * v;
        } while (lengthSquared > 1.0f || lengthSquared == 0.0f);
        const float length = std::sqrt(lengthSquared);
        const float unitX = u / length;
        const float unitY = v / length;
        entry = {ScaleUnit(unitX), ScaleUnit(unitY)};
    }
}
