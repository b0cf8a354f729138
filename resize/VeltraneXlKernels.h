#pragma once

#include <cstdint>

// Kernels, weights and curves of the Veltrane XL core. Distances are in source pixels and all
// arithmetic is single precision, so that every machine computes the same weights.

constexpr int kXlWeightShift10 = 10;
constexpr int32_t kXlWeightOne10 = 1 << kXlWeightShift10;
// Entries of the Lanczos table: distances 0 .. 3 in steps of 1/256.
constexpr int kLanczosTableSize = 768;
constexpr float kLanczosTableSteps = 256.0f;

// The cubic of adjustable sharpness, a = sharpness / 3 in 0..0.5: the cubic B-spline at 0, the
// Catmull-Rom cubic at 0.5.
float SharpCubic(float t, float a);
float CubicBSpline(float t);
float QuadraticBSpline(float t);
// A kernel value as a weight in 1/1024: floor(w × 1024 + 0.5).
int32_t QuantizeXlWeight(float w);

// The Lanczos kernel with three lobes.
float Lanczos3(float x);
// Table entry i: Lanczos3(i / 256) in 1/1024; built once per process on first use.
int32_t LanczosTableEntry(int index);
// The tabled Lanczos weight at a distance, 0 from distance 3 on.
int32_t LanczosWeight(float distance);

// sin(x) in double precision rounded to single: for x from π/2 to 3π/2 rounded to single
// precision, the arguments of the smoothstep, from a series instead of the library's sine, to
// the same bits.
float SmoothstepSine(float x);
// (1 - cos(πa)) / 2 applied b times to a, the fractional part of b as a blend.
float RepeatSmoothstep(float a, float b);
// How much to raise the edge threshold for a colour (1 .. 3): most for colours near a fixed
// chromaticity, 1 for dark, bright and distant colours.
float ChromaticityFactor(int32_t red, int32_t green, int32_t blue);
