/*
 * Checks that each of nine classic kernels, on every row path this machine offers, produces
 * exactly the samples of a plain reference model. Every source image is painted twice, into a
 * MemoryAccessor for the engine and into a ClassicModelImage for RunClassicModel, so both see the
 * same samples in the same y, x, channel order. Each kernel is run over a table of enlargements,
 * reductions, fractional and out-of-range rectangles in four 16-bit formats, then over tall
 * sources that split the work into many bands, and finally with cancellations at chosen rows. The
 * engine always gets the cache flag false and key 0, so every run computes its rows.
 */
#include "ClassicEngineModel.h"
#include "ResizeTestMethods.h"
#include "ResizeTestSupport.h"
#include "resize/FilterGeneralInterpolation.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// Builds new instances on every call, so a row path selected on a kernel in one test does not
// carry into the next test.
std::vector<std::unique_ptr<FilterGeneralInterpolation>> AllClassicKernels() {
    std::vector<std::unique_ptr<FilterGeneralInterpolation>> kernels;
    kernels.push_back(std::make_unique<FilterNearest>());
    kernels.push_back(std::make_unique<FilterBilinear>());
    kernels.push_back(std::make_unique<FilterHermite>());
    kernels.push_back(std::make_unique<FilterBell>());
    kernels.push_back(std::make_unique<FilterMitchell>());
    kernels.push_back(std::make_unique<FilterCatmullRom>());
    kernels.push_back(std::make_unique<FilterBSpline>());
    kernels.push_back(std::make_unique<FilterBicubic>());
    kernels.push_back(std::make_unique<FilterLanczos>());
    return kernels;
}

// One resize case: a floating-point rectangle on the source, the destination size in whole pixels,
// and a label that goes into the failure trace.
struct Geometry {
    IxaRectF source;
    int width;
    int height;
    const char* what;
};

// Sources are 23 x 17.
const Geometry kGeometries[] = {
    {{0.0f, 0.0f, 23.0f, 17.0f}, 46, 34, "enlarged 2x"},
    {{0.0f, 0.0f, 23.0f, 17.0f}, 92, 68, "enlarged 4x"},
    {{0.0f, 0.0f, 23.0f, 17.0f}, 11, 8, "reduced about 2x"},
    {{0.0f, 0.0f, 22.0f, 16.0f}, 11, 8, "reduced exactly 2x"},
    {{0.0f, 0.0f, 23.0f, 17.0f}, 23, 17, "the same size"},
    {{0.0f, 0.0f, 23.0f, 17.0f}, 85, 31, "enlarged 3.7x and 1.8x"},
    {{0.0f, 0.0f, 23.0f, 17.0f}, 9, 6, "reduced 0.37x and 0.35x"},
    {{1.3f, 0.6f, 7.2f, 5.1f}, 33, 19, "a fractional rectangle enlarged"},
    {{2.75f, 3.5f, 15.5f, 11.25f}, 6, 5, "a fractional rectangle reduced"},
    {{-3.5f, -2.25f, 30.0f, 22.0f}, 41, 29, "a rectangle beyond every edge"},
    {{20.9f, 15.9f, 0.3f, 0.2f}, 7, 5, "a fraction of a pixel at the corner"},
    {{0.0f, 0.0f, 23.0f, 17.0f}, 1, 1, "one pixel"},
    {{0.0f, 0.0f, 23.0f, 17.0f}, 257, 3, "wide and low"},
};

// Every kernel is tried on each of these formats, so the same code is checked at each channel
// count they carry.
const PixelFormat kFormats[] = {PF_GRAY_16, PF_GRAY_ALPHA_16, PF_RGB_48, PF_ARGB_64};

// Noise over the full range, with runs of black and white so that the lobes clamp.
void PaintRandom(MemoryAccessor& image, ClassicModelImage& model, unsigned seed) {
    // A seeded generator makes a failing image reproducible; callers pass a different seed for
    // each kernel and format.
    std::mt19937 random(seed);
    // The model is reset to the image's size with no samples, then filled in the same loop order
    // that ExpectEngineMatchesModel walks the expected vector in.
    model = {image.GetWidth(), image.GetHeight(), image.GetChannelCount(), {}};
    for (int y = 0; y < model.height; ++y) {
        for (int x = 0; x < model.width; ++x) {
            for (int c = 0; c < model.channels; ++c) {
                const uint32_t draw = random();
                // The top 16 bits of the draw become the sample, and the low three bits force
                // about one sample in four to an extreme: for draw 0x12345678 the low bits are 0,
                // so 0 is stored instead of 0x1234.
                uint16_t value = static_cast<uint16_t>(draw >> 16);
                if ((draw & 7) == 0)
                    value = 0;
                else if ((draw & 7) == 1)
                    value = 65535;
                image.At(x, y, c) = value;
                model.samples.push_back(value);
            }
        }
    }
}

// Smooth ramps crossed by hard edges, as in a photograph of objects.
void PaintScene(MemoryAccessor& image, ClassicModelImage& model) {
    model = {image.GetWidth(), image.GetHeight(), image.GetChannelCount(), {}};
    for (int y = 0; y < model.height; ++y) {
        for (int x = 0; x < model.width; ++x) {
            for (int c = 0; c < model.channels; ++c) {
                // A diagonal ramp wrapping at 60000, inverted and compressed inside a disc around
                // (11, 8) whose radius grows with the channel: at (11, 8) in channel 0 the ramp is
                // 41100, and being inside gives 65535 - 13700 = 51835.
                const int ramp = (x * 2500 + y * 1700 + c * 9000) % 60000;
                const bool inside = (x - 11) * (x - 11) + (y - 8) * (y - 8) < 30 + 6 * c;
                const auto value = static_cast<uint16_t>(inside ? 65535 - ramp / 3 : ramp);
                image.At(x, y, c) = value;
                model.samples.push_back(value);
            }
        }
    }
}

// Names for SCOPED_TRACE, with a fallback for values outside the two enumerators.
const char* RowPathName(FilterGeneralInterpolation::RowPath path) {
    switch (path) {
    case FilterGeneralInterpolation::RowPath::Baseline:
        return "baseline rows";
    case FilterGeneralInterpolation::RowPath::Avx2:
        return "AVX2 rows";
    }
    return "unknown rows";
}

// Every row path this machine has must give the model's bits.
void ExpectEngineMatchesModel(FilterGeneralInterpolation& kernel, MemoryAccessor& source,
                              const ClassicModelImage& model, const Geometry& geometry) {
    // Expected samples come from the model using the kernel's own tap count and weight function,
    // so model and engine share the weight curve but not the resampling code; they are computed
    // once and compared against every row path.
    const std::vector<uint16_t> expected =
        RunClassicModel(model, geometry.source, geometry.width, geometry.height, kernel.GetTaps(),
                        [&kernel](double x) { return kernel.Kernel(x); });
    // Each available path gets its own destination and job, so output left by one path cannot pass
    // for another's.
    for (const FilterGeneralInterpolation::RowPath path :
         FilterGeneralInterpolation::AvailableRowPaths()) {
        SCOPED_TRACE(RowPathName(path));
        // Only paths listed by AvailableRowPaths are selected here, so SetRowPath must accept each
        // of them.
        ASSERT_TRUE(kernel.SetRowPath(path));
        MemoryAccessor destination(source.GetFormat(), geometry.width, geometry.height);
        TestJob job;
        kernel.Apply(source, geometry.source, destination,
                     IxaRect(0, 0, geometry.width, geometry.height), nullptr, job, false, 0);
        // Every destination row has to be written before the samples are compared.
        ASSERT_EQ(destination.writtenRows.size(), static_cast<size_t>(geometry.height));
        int mismatches = 0;
        size_t i = 0;
        for (int y = 0; y < geometry.height; ++y) {
            for (int x = 0; x < geometry.width; ++x) {
                for (int c = 0; c < model.channels; ++c, ++i) {
                    // Every mismatch is counted but only the first three are printed; the final
                    // count check fails the run whatever its size.
                    if (destination.At(x, y, c) != expected[i] && ++mismatches <= 3) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": "
                                      << destination.At(x, y, c) << " instead of " << expected[i];
                    }
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

} // namespace

// The baseline path must always be listed first, and SetRowPath must accept the AVX2 path exactly
// when the compiler builtin reports that the CPU has AVX2.
TEST(FilterGeneralInterpolationModelTest, TheBaselinePathIsAlwaysThereAndComesFirst) {
    const auto paths = FilterGeneralInterpolation::AvailableRowPaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), FilterGeneralInterpolation::RowPath::Baseline);
    FilterLanczos kernel;
    EXPECT_EQ(kernel.SetRowPath(FilterGeneralInterpolation::RowPath::Avx2),
              __builtin_cpu_supports("avx2") != 0);
}

// The seed grows per kernel and format, so the 36 kernel and format pairs each get their own noise
// image, each run through all thirteen geometries.
TEST(FilterGeneralInterpolationModelTest, EveryKernelMatchesThePlainModelOnRandomImages) {
    unsigned seed = 1;
    for (const auto& kernel : AllClassicKernels()) {
        for (const PixelFormat format : kFormats) {
            MemoryAccessor source(format, 23, 17);
            ClassicModelImage model;
            PaintRandom(source, model, seed++);
            for (const Geometry& geometry : kGeometries) {
                SCOPED_TRACE(::testing::Message() << kernel->GetKey().ToStdString() << ", format "
                                                  << format << ", " << geometry.what);
                ExpectEngineMatchesModel(*kernel, source, model, geometry);
            }
        }
    }
}

// One deterministic scene for every kernel and format, so smooth areas and hard edges are checked
// alongside the noise.
TEST(FilterGeneralInterpolationModelTest, EveryKernelMatchesThePlainModelOnAScene) {
    for (const auto& kernel : AllClassicKernels()) {
        for (const PixelFormat format : kFormats) {
            MemoryAccessor source(format, 23, 17);
            ClassicModelImage model;
            PaintScene(source, model);
            for (const Geometry& geometry : kGeometries) {
                SCOPED_TRACE(::testing::Message() << kernel->GetKey().ToStdString() << ", format "
                                                  << format << ", " << geometry.what);
                ExpectEngineMatchesModel(*kernel, source, model, geometry);
            }
        }
    }
}

// Rows are computed in bands on several threads from copies of the source lines; tall sources
// make long runs of bands, and strong reductions make bands that hold many source lines.
TEST(FilterGeneralInterpolationModelTest, EveryKernelMatchesThePlainModelAcrossManyBands) {
    // All four cases read a 9 x 400 source: 400 rows into 29 is about 14 source rows per
    // destination row, into 5 is 80, and the enlargement takes a 30-row strip to 120.
    const Geometry geometries[] = {
        {{0.0f, 0.0f, 9.0f, 400.0f}, 4, 29, "reduced 14x"},
        {{0.0f, 0.0f, 9.0f, 400.0f}, 2, 5, "reduced 80x"},
        {{0.0f, 20.0f, 9.0f, 30.0f}, 36, 120, "enlarged 4x"},
        {{0.5f, 3.25f, 8.0f, 300.0f}, 7, 45, "a fractional rectangle reduced"},
    };
    unsigned seed = 100;
    for (const auto& kernel : AllClassicKernels()) {
        for (const PixelFormat format : {PF_GRAY_16, PF_RGB_48}) {
            MemoryAccessor source(format, 9, 400);
            ClassicModelImage model;
            PaintRandom(source, model, seed++);
            for (const Geometry& geometry : geometries) {
                SCOPED_TRACE(::testing::Message() << kernel->GetKey().ToStdString() << ", format "
                                                  << format << ", " << geometry.what);
                ExpectEngineMatchesModel(*kernel, source, model, geometry);
            }
        }
    }
}

// Rows run ahead on the helpers, but a cancellation still leaves exactly the rows before the
// pixel where it was noticed written, with the progress of the pixels counted before it.
TEST(FilterGeneralInterpolationModelTest, ACancellationInALaterBandKeepsTheRowsBeforeIt) {
    MemoryAccessor source(PF_RGB_48, 9, 12);
    ClassicModelImage model;
    PaintRandom(source, model, 7);
    const Geometry geometry{{0.0f, 0.0f, 9.0f, 12.0f}, 5, 40, "enlarged"};
    FilterLanczos kernel;
    const std::vector<uint16_t> expected =
        RunClassicModel(model, geometry.source, geometry.width, geometry.height, kernel.GetTaps(),
                        [&kernel](double x) { return kernel.Kernel(x); });
    // Cancellation is tried in the first row, in the last row and at points between.
    for (const int rowsBefore : {0, 15, 16, 20, 33, 39}) {
        SCOPED_TRACE(::testing::Message() << "cancelled in row " << rowsBefore);
        MemoryAccessor destination(PF_RGB_48, geometry.width, geometry.height);
        TestJob job;
        // With width 5 and rowsBefore 15, 78 polls pass and the 79th, at the fourth pixel of row
        // 15, cancels; rows 0 to 14 stay written and progress is 78 / 200 = 0.39.
        job.CancelAfterPolls(geometry.width * rowsBefore + 3);
        kernel.Apply(source, geometry.source, destination,
                     IxaRect(0, 0, geometry.width, geometry.height), nullptr, job, false, 0);
        std::vector<int> rows;
        for (int y = 0; y < rowsBefore; ++y)
            rows.push_back(y);
        EXPECT_EQ(destination.writtenRows, rows);
        EXPECT_EQ(job.GetPolls(), geometry.width * rowsBefore + 4);
        EXPECT_FLOAT_EQ(kernel.GetProgress(), static_cast<float>(geometry.width * rowsBefore + 3) /
                                                  static_cast<float>(geometry.width * 40));
        // The rows kept before the cancellation must still match the model sample for sample.
        size_t i = 0;
        for (int y = 0; y < rowsBefore; ++y)
            for (int x = 0; x < geometry.width; ++x)
                for (int c = 0; c < 3; ++c, ++i)
                    ASSERT_EQ(destination.At(x, y, c), expected[i]) << x << "," << y << "," << c;
    }
}
