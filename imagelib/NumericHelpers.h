#pragma once

#include <cstddef>

// Floor of a float, as a float.
float FloorF(float x);
// Floor of a float taken from its exponent and mantissa; exact for every float in int range,
// saturated outside it, 0 for NaN.
int FloorFloatToInt(float x);
float MinFloat(float a, float b);

// The run-time allocation and copies; MemAlloc returns null when memory is short.
void* MemAlloc(size_t bytes);
void MemFree(void* data);
void MemCopy(void* destination, const void* source, size_t bytes);
void MemMove(void* destination, const void* source, size_t bytes);
