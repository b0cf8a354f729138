/*
 * Runs VeltraneXlCore::Run on small painted images and compares every destination byte with
 * RunXlModel, the plain model of the same resize, across pixel formats, source rectangles, zooms
 * and tunings. An ExactBufferAccessor serves as both views. It copies each requested window row
 * into a heap block of exactly that row's size and hands out exactly sized write buffers, so the
 * sanitizers see any access past them. It can also refuse rows or buffers after a set number of
 * calls. Further tests cover empty rectangles, refused views and formats, the abort callback,
 * resuming from a pixel count, and a margin around the destination rectangle that must stay zero.
 */
#include "resize/VeltraneXlCore.h"

#include "MemoryImageAccessor.h"
#include "VeltraneXlModel.h"
#include "imagelib/IxaRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Hands out every window row and every write buffer in a heap block of exactly its size, so that
// the sanitizers see any access past a row; it can also refuse rows or buffers after a number of
// calls.
class ExactBufferAccessor : public MemoryImageAccessor {
public:
    using MemoryImageAccessor::MemoryImageAccessor;

    // Records the rectangle, then copies the base accessor's rows one at a time into fresh blocks.
    // The previous call's copies are freed first, so the rows stay valid only until the next
    // GetRows call. They are copies, so writing into them leaves the image unchanged.
    uint8_t** GetRows(const IxaRect& rectangle, int32_t key) override {
        windows.push_back(rectangle);
        // A negative count only falls further when decremented and never reaches 0, so -1 means
        // rows are never refused. A refused call is still recorded in windows.
        if (rowsLeft == 0) {
            return nullptr;
        }
        --rowsLeft;
        uint8_t** rows = MemoryImageAccessor::GetRows(rectangle, key);
        if (rows == nullptr) {
            return nullptr;
        }
        // The size is exactly width × bytes per pixel with no padding, so a read one byte past the
        // row leaves the block.
        const size_t rowBytes = static_cast<size_t>(rectangle.width) * GetBytesPerPixel();
        exactRows_.clear();
        rowPointers_.clear();
        for (int r = 0; r < rectangle.height; ++r) {
            exactRows_.push_back(std::make_unique<uint8_t[]>(rowBytes));
            std::copy(rows[r], rows[r] + rowBytes, exactRows_.back().get());
            rowPointers_.push_back(exactRows_.back().get());
        }
        return rowPointers_.data();
    }

    // A count below 1 gets null without using up a lock. Each lock allocates a new zero-filled
    // block of count pixels and remembers where it belongs. A second lock before a commit drops
    // the first buffer unwritten.
    uint8_t* LockWriteBuffer(int x, int y, int count) override {
        if (locksLeft == 0 || count < 1) {
            return nullptr;
        }
        --locksLeft;
        lockedX_ = x;
        lockedY_ = y;
        lockedCount_ = count;
        buffer_ = std::make_unique<uint8_t[]>(static_cast<size_t>(count) * GetBytesPerPixel());
        return buffer_.get();
    }

    // Writes the locked buffer back at its remembered position and frees it. A commit with no open
    // buffer does nothing.
    void CommitWriteBuffer() override {
        if (buffer_) {
            WriteRaw(lockedX_, lockedY_, lockedCount_, buffer_.get());
            buffer_.reset();
        }
    }

    // Holds every rectangle passed to GetRows, refused ones included.
    std::vector<IxaRect> windows;
    // Calls left before GetRows or LockWriteBuffer answers null; -1: never.
    int rowsLeft = -1;
    int locksLeft = -1;

private:
    // These own the exact-size row copies of the latest GetRows call; rowPointers_ is the array
    // handed out.
    std::vector<std::unique_ptr<uint8_t[]>> exactRows_;
    std::vector<uint8_t*> rowPointers_;
    std::unique_ptr<uint8_t[]> buffer_;
    int lockedX_ = 0;
    int lockedY_ = 0;
    int lockedCount_ = 0;
};

// A source with something in every byte: diagonal hard edges, a disc, a ramp with grain, fine
// checks, and in its lower right part colours close to the chromaticity the core treats as flat
// more often, with small steps.
void PaintTexture(MemoryImageAccessor& image) {
    // A fixed seed and a linear congruential step paint the same grain on every run.
    uint32_t grain = 12345;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            grain = grain * 1103515245u + 12345u;
            const int dx = x - image.GetWidth() / 3;
            const int dy = y - image.GetHeight() / 2;
            // There is one value per byte position, and formats with fewer bytes per pixel use
            // only the leading entries. Byte 0 makes diagonal bands and byte 1 a disc centred a
            // third across and half down. Byte 2 is a ramp of 9 per column plus 0 to 15 of grain
            // from the top four bits, capped at 255. Byte 3 makes two-by-two checks.
            const uint8_t values[4] = {
                static_cast<uint8_t>(((x * 3 + y * 2) / 7) % 2 != 0 ? 230 : 20),
                static_cast<uint8_t>(dx * dx + dy * dy < 30 ? 200 : 40),
                static_cast<uint8_t>(std::min(255u, x * 9u + (grain >> 28))),
                static_cast<uint8_t>(((x / 2 + y / 2) % 2) != 0 ? 160 : 96),
            };
            for (int b = 0; b < image.GetBytesPerPixel(); ++b) {
                image.Set(x, y, b, values[b]);
            }
            // Only formats of three or more bytes get these colours, and only right of and below
            // the centre. Two diagonals in every five are raised by 14.
            if (image.GetBytesPerPixel() >= 3 && x > image.GetWidth() / 2 &&
                y > image.GetHeight() / 2) {
                // B, G, R near 130, 160, 210 (R and B change places in the BGR layout).
                const uint8_t step = ((x + y) % 5) < 2 ? 14 : 0;
                // BGR formats put the 210 in byte 0 and the 130 in byte 2; every other format does
                // the reverse.
                const bool bgr = GetPixelFormatInfo(image.GetFormat()).colorModel == kColorModelBgr;
                image.Set(x, y, bgr ? 2 : 0, static_cast<uint8_t>(130 + step));
                image.Set(x, y, 1, static_cast<uint8_t>(160 + step));
                image.Set(x, y, bgr ? 0 : 2, static_cast<uint8_t>(210 + step));
            }
        }
    }
}

XlModelImage ModelImageOf(const MemoryImageAccessor& image) {
    // Copies the source into the model's flat byte vector, row by row and pixel by pixel, with all
    // bytes of a pixel together.
    XlModelImage model{image.GetWidth(), image.GetHeight(), image.GetBytesPerPixel(), {}};
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            for (int b = 0; b < image.GetBytesPerPixel(); ++b) {
                model.bytes.push_back(image.At(x, y, b));
            }
        }
    }
    return model;
}

struct Geometry {
    IxaRectF source;
    int width;
    int height;
    const char* what;
};

// These cover enlarging, zoom 1, reducing and different zooms on the two axes. Some rectangles
// have fractional origins or sizes, one reaches 2.5 columns left of and 1.5 rows above the image,
// and one destination is a single pixel. The source painted for them is 24 × 20.
const Geometry kGeometries[] = {
    {{0.0f, 0.0f, 9.0f, 7.0f}, 18, 14, "enlarged twice"},
    {{1.3f, 0.6f, 5.2f, 4.1f}, 17, 13, "enlarged from a fractional rectangle"},
    {{2.0f, 1.0f, 8.0f, 6.0f}, 8, 6, "zoom 1 at a whole origin"},
    {{0.0f, 0.0f, 24.0f, 18.0f}, 8, 6, "reduced by 3"},
    {{0.5f, 0.25f, 20.0f, 15.0f}, 8, 6, "reduced by 2.5 from a fractional rectangle"},
    {{0.0f, 0.0f, 10.0f, 20.0f}, 25, 7, "wider and lower"},
    {{-2.5f, -1.5f, 12.0f, 9.0f}, 16, 12, "partly outside the source"},
    {{3.0f, 3.0f, 0.5f, 0.5f}, 6, 6, "half a pixel enlarged"},
    {{0.0f, 0.0f, 24.0f, 20.0f}, 1, 1, "one pixel"},
};

struct Tuning {
    float sharpness;
    float edgeBoost;
    float detailBoost;
    bool chromaticity;
};

// Each entry gives sharpness, edge boost, detail boost and whether the chromaticity test is on.
const Tuning kTunings[] = {
    {1.5f, 0.4f, 0.3f, true},  {0.0f, 0.0f, 0.6f, true},   {0.75f, 1.0f, 1.0f, true},
    {1.2f, 0.8f, 0.0f, false}, {1.423f, 0.4f, 0.3f, true},
};

const PixelFormat kViewFormats[] = {PF_GRAY_8, PF_GRAY_ALPHA_8, PF_BGR_24, PF_RGB_24,
                                    PF_RGB_32, PF_ARGB_32,      PF_CMYK_32};

// With unequal margins, x and y offsets mixed up move bytes out of the rectangle, where the
// comparison expects 0.
constexpr int kMarginX = 1;
constexpr int kMarginY = 2;

struct CoreRun {
    VeltraneXlResult result;
    std::unique_ptr<ExactBufferAccessor> destination;
};

// Runs the core into a destination with a margin around the rectangle, which must stay empty.
CoreRun RunCore(ExactBufferAccessor& source, const IxaRectF& sourceRectangle, int width, int height,
                const Tuning& tuning) {
    CoreRun run;
    // A fresh destination for each run, larger than the rectangle by the margins on every side.
    run.destination = std::make_unique<ExactBufferAccessor>(
        width + 2 * kMarginX, height + 2 * kMarginY, source.GetFormat());
    VeltraneXlArguments arguments;
    arguments.source = &source;
    arguments.destination = run.destination.get();
    arguments.sourceRectangle = sourceRectangle;
    // The rectangle is offset by the margins, so any write outside it lands in bytes that must
    // stay 0.
    arguments.destinationRectangle = IxaRect(kMarginX, kMarginY, width, height);
    arguments.chromaticityTest = tuning.chromaticity;
    arguments.sharpness = tuning.sharpness;
    arguments.edgeBoost = tuning.edgeBoost;
    arguments.detailBoost = tuning.detailBoost;
    run.result = VeltraneXlCore::Run(arguments);
    return run;
}

// Runs the core and the plain model on the same source and compares every destination byte; the
// margin around the rectangle stays empty and no view is read or written outside its rows.
void ExpectCoreMatchesModel(ExactBufferAccessor& source, const XlModelImage& model,
                            const Geometry& geometry, const Tuning& tuning) {
    const CoreRun run = RunCore(source, geometry.source, geometry.width, geometry.height, tuning);
    ASSERT_EQ(run.result, VeltraneXlResult::Completed);

    // The model takes the same rectangle and tuning as plain values. It returns only the
    // rectangle's bytes, row by row with each pixel's bytes together.
    XlModelRun modelRun;
    modelRun.format = source.GetFormat();
    modelRun.sourceX = geometry.source.x;
    modelRun.sourceY = geometry.source.y;
    modelRun.sourceWidth = geometry.source.width;
    modelRun.sourceHeight = geometry.source.height;
    modelRun.destinationWidth = geometry.width;
    modelRun.destinationHeight = geometry.height;
    modelRun.chromaticityTest = tuning.chromaticity;
    modelRun.sharpness = tuning.sharpness;
    modelRun.edgeBoost = tuning.edgeBoost;
    modelRun.detailBoost = tuning.detailBoost;
    const std::vector<uint8_t> expected = RunXlModel(model, modelRun);

    const ExactBufferAccessor& out = *run.destination;
    const int bpp = out.GetBytesPerPixel();
    // Every mismatch is counted, but only the first five are reported.
    int mismatches = 0;
    for (int y = 0; y < out.GetHeight(); ++y) {
        for (int x = 0; x < out.GetWidth(); ++x) {
            const int i = y - kMarginY;
            const int j = x - kMarginX;
            const bool inside = i >= 0 && i < geometry.height && j >= 0 && j < geometry.width;
            for (int b = 0; b < bpp; ++b) {
                const uint8_t want =
                    inside ? expected[(static_cast<size_t>(i) * geometry.width + j) * bpp + b] : 0;
                // The short-circuit increments mismatches only when the bytes differ.
                if (out.At(x, y, b) != want && ++mismatches <= 5) {
                    ADD_FAILURE() << "pixel " << j << "," << i << " byte " << b << ": "
                                  << int{out.At(x, y, b)} << " instead of " << int{want};
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The destination must report as many written rows as the rectangle is high, and neither view
    // may access anything outside its rows.
    EXPECT_EQ(out.rowsWritten, geometry.height);
    EXPECT_EQ(source.outsideAccesses, 0);
    EXPECT_EQ(out.outsideAccesses, 0);
}

TEST(VeltraneXlCoreTest, MatchesThePlainModelForEveryFormatGeometryAndTuning) {
    // 7 formats × 9 geometries × 5 tunings make 315 comparisons. The source and model are built
    // once per format because nothing repaints them.
    for (const PixelFormat format : kViewFormats) {
        ExactBufferAccessor source(24, 20, format);
        PaintTexture(source);
        const XlModelImage model = ModelImageOf(source);
        for (const Geometry& geometry : kGeometries) {
            for (const Tuning& tuning : kTunings) {
                SCOPED_TRACE(::testing::Message()
                             << "format " << format << ", " << geometry.what << ", sharpness "
                             << tuning.sharpness << ", edge boost " << tuning.edgeBoost
                             << ", detail boost " << tuning.detailBoost);
                ExpectCoreMatchesModel(source, model, geometry, tuning);
            }
        }
    }
}

// Rows are computed in bands on several threads from copies of the source rows; tall sources
// make long runs of bands, and strong reductions make bands that hold many source rows.
TEST(VeltraneXlCoreTest, MatchesThePlainModelAcrossManyBandsOfRows) {
    // The source is 16 × 300. Reducing its 300 rows to 6 puts 50 source rows behind each
    // destination row, and enlarging rows 10 to 50 threefold makes 120 destination rows.
    const Geometry geometries[] = {
        {{0.0f, 0.0f, 16.0f, 300.0f}, 5, 23, "reduced 13x"},
        {{0.0f, 0.0f, 16.0f, 300.0f}, 3, 6, "reduced 50x"},
        {{0.0f, 10.0f, 16.0f, 40.0f}, 48, 120, "enlarged 3x"},
        {{0.5f, 3.25f, 15.0f, 200.0f}, 7, 31, "a fractional rectangle reduced"},
    };
    // This is the last tuning of kTunings.
    const Tuning tuning{1.423f, 0.4f, 0.3f, true};
    // One format each with one, three and four bytes per pixel.
    for (const PixelFormat format : {PF_GRAY_8, PF_RGB_24, PF_ARGB_32}) {
        ExactBufferAccessor source(16, 300, format);
        PaintTexture(source);
        const XlModelImage model = ModelImageOf(source);
        for (const Geometry& geometry : geometries) {
            SCOPED_TRACE(::testing::Message() << "format " << format << ", " << geometry.what);
            ExpectCoreMatchesModel(source, model, geometry, tuning);
        }
    }
}

// Every kernel's weights sum to 1024 or 1025 at the positions of these geometries (fractions 0,
// 1/4, 1/2 and 3/4), so a flat field keeps its value exactly: 1025² × v / 2^20 < v + 1 for v up
// to 255, and the range of a flat field is 0, so nothing but the cubic sample is used.
TEST(VeltraneXlCoreTest, FlatFieldsKeepTheirValueInEveryFormat) {
    const Geometry geometries[] = {
        {{0.0f, 0.0f, 8.0f, 6.0f}, 16, 12, "enlarged twice"},
        {{1.5f, 0.25f, 4.0f, 3.0f}, 8, 6, "enlarged twice from a fractional rectangle"},
        {{0.0f, 0.0f, 12.0f, 9.0f}, 4, 3, "reduced by 3"},
        {{0.0f, 0.0f, 12.0f, 10.0f}, 6, 5, "reduced by 2"},
        {{2.0f, 1.0f, 5.0f, 4.0f}, 5, 4, "zoom 1"},
        {{0.0f, 0.0f, 12.0f, 3.0f}, 4, 6, "narrower and higher"},
    };
    // One value per byte position; only the 4-byte formats use the 255 in byte 3.
    const uint8_t colour[4] = {200, 17, 90, 255};
    for (const PixelFormat format : kViewFormats) {
        ExactBufferAccessor source(12, 10, format);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 12; ++x) {
                for (int b = 0; b < source.GetBytesPerPixel(); ++b) {
                    source.Set(x, y, b, colour[b]);
                }
            }
        }
        for (const Geometry& geometry : geometries) {
            // Both a sharpness of 0 and one of 1.5 must keep the colour.
            for (const float sharpness : {0.0f, 1.5f}) {
                SCOPED_TRACE(::testing::Message() << "format " << format << ", " << geometry.what
                                                  << ", sharpness " << sharpness);
                const CoreRun run = RunCore(source, geometry.source, geometry.width,
                                            geometry.height, {sharpness, 1.0f, 1.0f, true});
                ASSERT_EQ(run.result, VeltraneXlResult::Completed);
                for (int i = 0; i < geometry.height; ++i) {
                    for (int j = 0; j < geometry.width; ++j) {
                        for (int b = 0; b < source.GetBytesPerPixel(); ++b) {
                            ASSERT_EQ(run.destination->At(j + kMarginX, i + kMarginY, b), colour[b])
                                << "pixel " << j << "," << i << " byte " << b;
                        }
                    }
                }
            }
        }
    }
}

// At zoom 1 the Catmull-Rom weights are 1024, 0, 0, 0, so the sharp sample is the source pixel.
// Beside a black/white step the edge stage pushes the value past the range and the limits bring
// it back to 0 or 255; the detail boost keeps 0 and 255 whatever its strength.
TEST(VeltraneXlCoreTest, AHardStepAtZoomOneStaysAsItIs) {
    // vertical puts the step between columns 4 and 5; otherwise it lies between rows 3 and 4.
    for (const bool vertical : {true, false}) {
        for (const Tuning& tuning : {Tuning{1.5f, 0.0f, 0.0f, true}, Tuning{1.5f, 1.0f, 1.0f, true},
                                     Tuning{1.5f, 0.5f, 0.4f, false}}) {
            ExactBufferAccessor source(10, 8, PF_RGB_24);
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 10; ++x) {
                    const uint8_t value = (vertical ? x >= 5 : y >= 4) ? 255 : 0;
                    for (int b = 0; b < 3; ++b) {
                        source.Set(x, y, b, value);
                    }
                }
            }
            // Same rectangle and same size, so the zoom is 1 on both axes.
            const CoreRun run = RunCore(source, {0.0f, 0.0f, 10.0f, 8.0f}, 10, 8, tuning);
            ASSERT_EQ(run.result, VeltraneXlResult::Completed);
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 10; ++x) {
                    // Only byte 1 is compared, since all three bytes hold the same value.
                    EXPECT_EQ(run.destination->At(x + kMarginX, y + kMarginY, 1),
                              source.At(x, y, 1))
                        << (vertical ? "vertical" : "horizontal") << " step at " << x << "," << y
                        << " edge boost " << tuning.edgeBoost << " detail boost "
                        << tuning.detailBoost;
                }
            }
        }
    }
}

// Enlarging a vertical step twice puts every destination column at a source fraction of 1/4 or
// 3/4, where the Catmull-Rom taps are -24, 232, 888, -72 (fraction 3/4) and -72, 888, 232, -24
// (fraction 1/4), so the sharp sample of column j is Σ weight × value / 1024, truncated.
int32_t SharpSampleOfStep(const int32_t* rowValues, int width, int j) {
    // Both tap rows sum to 1024, so a flat row keeps its value.
    static const int32_t kThreeQuarters[4] = {-24, 232, 888, -72};
    static const int32_t kOneQuarter[4] = {-72, 888, 232, -24};
    // For j = 2 this gives fraction 3/4 with taps on source columns -1 to 2. For j = 3 it gives
    // fraction 1/4 with taps on columns 0 to 3. Columns outside the row are clamped to its first
    // or last column.
    const int first = j % 2 == 0 ? j / 2 - 2 : j / 2 - 1;
    const int32_t* weights = j % 2 == 0 ? kThreeQuarters : kOneQuarter;
    int32_t sum = 0;
    for (int k = 0; k < 4; ++k) {
        sum += weights[k] * rowValues[std::clamp(first + k, 0, width - 1)];
    }
    // Integer division truncates toward zero, and the result is then clamped to 0 to 255.
    return std::clamp(sum / 1024, 0, 255);
}

// red and blue are byte indices in the format; test turns the chromaticity test on;
// keepsSharpSample is what the case expects.
struct ChromaCase {
    PixelFormat format;
    int red; // byte of red in the format
    int blue;
    bool nearChromaticity; // R, G, B around 210, 160, 130 rather than 130, 160, 210
    bool test;
    bool keepsSharpSample;
    const char* what;
};

// A small step (amplitude 20) between colours near R:G:B = 0.42:0.32:0.26 has a local range of
// 20, below the raised threshold 8c = 24 (c = 3 at the chromaticity), so every pixel keeps its
// sharp sample. With red and blue exchanged, or without the test, the threshold is 8 and the
// detail boost moves some values off the sharp sample.
TEST(VeltraneXlCoreTest, TreatsColoursNearTheChromaticityAsFlat) {
    const ChromaCase cases[] = {
        {PF_RGB_24, 2, 0, true, true, true, "RGB near the chromaticity"},
        {PF_ARGB_32, 2, 0, true, true, true, "ARGB near the chromaticity"},
        {PF_BGR_24, 0, 2, true, true, true, "BGR near the chromaticity"},
        {PF_RGB_24, 2, 0, false, true, false, "RGB with red and blue exchanged"},
        {PF_ARGB_32, 2, 0, false, true, false, "ARGB with red and blue exchanged"},
        {PF_BGR_24, 0, 2, false, true, false, "BGR with red and blue exchanged"},
        {PF_RGB_24, 2, 0, true, false, false, "RGB without the test"},
    };
    constexpr int kWidth = 12;
    constexpr int kHeight = 6;
    for (const ChromaCase& c : cases) {
        ExactBufferAccessor source(kWidth, kHeight, c.format);
        // These are the R, G and B values left of the step: 210, 160 and 130 near the
        // chromaticity, or with red and blue exchanged. From column 6 on, every channel is 20
        // higher.
        const int low[3] = {c.nearChromaticity ? 210 : 130, 160, c.nearChromaticity ? 130 : 210};
        int32_t columns[3][kWidth];
        for (int x = 0; x < kWidth; ++x) {
            const int step = x >= kWidth / 2 ? 20 : 0;
            const int byteValues[3] = {low[0] + step, low[1] + step, low[2] + step}; // R, G, B
            // Maps each channel to its byte in the format, so columns is indexed by byte, the way
            // the destination is read.
            const int bytes[3] = {c.red, 1, c.blue};
            for (int channel = 0; channel < 3; ++channel) {
                columns[bytes[channel]][x] = byteValues[channel];
            }
        }
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                for (int b = 0; b < 3; ++b) {
                    source.Set(x, y, b, static_cast<uint8_t>(columns[b][x]));
                }
                // The 4-byte formats get 255 in byte 3 of every pixel.
                if (source.GetBytesPerPixel() == 4) {
                    source.Set(x, y, 3, 255);
                }
            }
        }
        // Enlarged twice on both axes, with edge boost 0 and detail boost 1.
        const CoreRun run = RunCore(source, {0.0f, 0.0f, float{kWidth}, float{kHeight}}, 2 * kWidth,
                                    2 * kHeight, {1.5f, 0.0f, 1.0f, c.test});
        ASSERT_EQ(run.result, VeltraneXlResult::Completed) << c.what;
        int offSharp = 0;
        for (int i = 0; i < 2 * kHeight; ++i) {
            for (int j = 0; j < 2 * kWidth; ++j) {
                for (int b = 0; b < 3; ++b) {
                    const int32_t sharp = SharpSampleOfStep(columns[b], kWidth, j);
                    const int32_t got = run.destination->At(j + kMarginX, i + kMarginY, b);
                    // Counted in every case, but checked only for cases expected to move off the
                    // sharp sample.
                    offSharp += got != sharp ? 1 : 0;
                    if (c.keepsSharpSample) {
                        EXPECT_EQ(got, sharp)
                            << c.what << " pixel " << j << "," << i << " byte " << b;
                    }
                }
            }
        }
        if (!c.keepsSharpSample) {
            EXPECT_GT(offSharp, 0) << c.what;
        }
    }
}

struct EmptyCase {
    IxaRectF source;
    IxaRect destination;
    const char* what;
};

TEST(VeltraneXlCoreTest, EmptyRectanglesReturnAtOnce) {
    // A NaN width must count as empty too, although it fails every comparison.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const EmptyCase cases[] = {
        {{0, 0, 4, 4}, {0, 0, 0, 4}, "no destination width"},
        {{0, 0, 4, 4}, {0, 0, 4, 0}, "no destination height"},
        {{0, 0, 4, 4}, {0, 0, -3, 4}, "negative destination width"},
        {{0, 0, 0, 4}, {0, 0, 4, 4}, "no source width"},
        {{0, 0, 4, 1e-13f}, {0, 0, 4, 4}, "source height below 1e-12"},
        {{0, 0, -1, 4}, {0, 0, 4, 4}, "negative source width"},
        {{0, 0, nan, 4}, {0, 0, 4, 4}, "source width not a number"},
    };
    for (const EmptyCase& c : cases) {
        ExactBufferAccessor source(4, 4, PF_ARGB_32);
        ExactBufferAccessor destination(4, 4, PF_ARGB_32);
        // The pixel count is passed so the test can see that it stays 0.
        std::atomic<uint64_t> done{0};
        VeltraneXlArguments arguments;
        arguments.source = &source;
        arguments.destination = &destination;
        arguments.sourceRectangle = c.source;
        arguments.destinationRectangle = c.destination;
        arguments.pixelsDone = &done;
        EXPECT_EQ(VeltraneXlCore::Run(arguments), VeltraneXlResult::NothingToResize) << c.what;
        // No window requested and no pixel read: the rectangles are rejected before either view is
        // touched.
        EXPECT_TRUE(source.windows.empty()) << c.what;
        EXPECT_TRUE(source.reads.empty()) << c.what;
        EXPECT_EQ(destination.rowsWritten, 0) << c.what;
        EXPECT_EQ(done.load(), 0u) << c.what;
    }
}

struct RefusalCase {
    int rowsLeft;
    int locksLeft;
    int rowsWritten;
    const char* what;
};

TEST(VeltraneXlCoreTest, EndsEarlyWhenAViewGivesNoRowsOrBuffer) {
    // rowsLeft 3 lets three GetRows calls through and locksLeft 5 lets five buffers through. The
    // cases expect exactly that many rows written, with the done count covering 16 pixels per
    // written row.
    const RefusalCase cases[] = {
        {0, -1, 0, "no rows for the first row"},
        {3, -1, 3, "no rows for the fourth row"},
        {-1, 0, 0, "no buffer for the first row"},
        {-1, 5, 5, "no buffer for the sixth row"},
    };
    for (const RefusalCase& c : cases) {
        ExactBufferAccessor source(8, 8, PF_RGB_24);
        PaintTexture(source);
        ExactBufferAccessor destination(16, 16, PF_RGB_24);
        source.rowsLeft = c.rowsLeft;
        destination.locksLeft = c.locksLeft;
        std::atomic<uint64_t> done{0};
        VeltraneXlArguments arguments;
        arguments.source = &source;
        arguments.destination = &destination;
        arguments.sourceRectangle = IxaRectF(0, 0, 8, 8);
        arguments.destinationRectangle = IxaRect(0, 0, 16, 16);
        arguments.sharpness = 1.5f;
        arguments.pixelsDone = &done;
        EXPECT_EQ(VeltraneXlCore::Run(arguments), VeltraneXlResult::Failed) << c.what;
        EXPECT_EQ(destination.rowsWritten, c.rowsWritten) << c.what;
        EXPECT_EQ(done.load(), static_cast<uint64_t>(c.rowsWritten) * 16) << c.what;
    }
}

TEST(VeltraneXlCoreTest, RefusesViewsItCannotWorkIn) {
    // Each pair must be refused before any row is written.
    const struct {
        PixelFormat source;
        PixelFormat destination;
        const char* what;
    } cases[] = {
        {PF_RGB_24, PF_ARGB_32, "pixel sizes differ"},
        {PF_RGB_48, PF_RGB_48, "16-bit channels"},
        {PF_RGB_565, PF_RGB_565, "channels narrower than a byte"},
    };
    for (const auto& c : cases) {
        ExactBufferAccessor source(4, 4, c.source);
        ExactBufferAccessor destination(4, 4, c.destination);
        VeltraneXlArguments arguments;
        arguments.source = &source;
        arguments.destination = &destination;
        arguments.sourceRectangle = IxaRectF(0, 0, 4, 4);
        arguments.destinationRectangle = IxaRect(0, 0, 4, 4);
        EXPECT_EQ(VeltraneXlCore::Run(arguments), VeltraneXlResult::Failed) << c.what;
        EXPECT_EQ(destination.rowsWritten, 0) << c.what;
    }
}

// calls counts callback invocations, and stopAtCall is the call that asks for a stop.
struct AbortProbe {
    int calls = 0;
    int stopAtCall = 0;
};

// The job pointer carries the probe. The callback returns true only on the chosen call.
bool StopAtChosenCall(void* job) {
    AbortProbe& probe = *static_cast<AbortProbe*>(job);
    return ++probe.calls == probe.stopAtCall;
}

TEST(VeltraneXlCoreTest, AsksTheAbortTestBeforeEveryRow) {
    for (const int stopAt : {1, 3, 7}) {
        ExactBufferAccessor source(6, 6, PF_GRAY_8);
        PaintTexture(source);
        ExactBufferAccessor destination(12, 12, PF_GRAY_8);
        AbortProbe probe;
        probe.stopAtCall = stopAt;
        VeltraneXlArguments arguments;
        arguments.source = &source;
        arguments.destination = &destination;
        arguments.sourceRectangle = IxaRectF(0, 0, 6, 6);
        arguments.destinationRectangle = IxaRect(0, 0, 12, 12);
        arguments.abortTest = StopAtChosenCall;
        arguments.job = &probe;
        EXPECT_EQ(VeltraneXlCore::Run(arguments), VeltraneXlResult::Aborted);
        // The test is asked before each row, so a stop on call n leaves n - 1 rows written and
        // makes no further calls.
        EXPECT_EQ(destination.rowsWritten, stopAt - 1);
        EXPECT_EQ(probe.calls, stopAt);
    }
}

TEST(VeltraneXlCoreTest, ResumesAtTheRowThePixelCountNamesAndKeepsItCurrent) {
    ExactBufferAccessor source(8, 6, PF_RGB_24);
    PaintTexture(source);
    const Tuning tuning{1.2f, 0.5f, 0.5f, true};
    // The uninterrupted run gives the expected bytes for the resumed one.
    const CoreRun whole = RunCore(source, {0, 0, 8, 6}, 13, 9, tuning);
    ASSERT_EQ(whole.result, VeltraneXlResult::Completed);

    ExactBufferAccessor destination(13, 9, PF_RGB_24);
    // Three whole rows and five pixels of the fourth are counted as done.
    std::atomic<uint64_t> done{3 * 13 + 5};
    VeltraneXlArguments arguments;
    arguments.source = &source;
    arguments.destination = &destination;
    arguments.sourceRectangle = IxaRectF(0, 0, 8, 6);
    arguments.destinationRectangle = IxaRect(0, 0, 13, 9);
    arguments.chromaticityTest = tuning.chromaticity;
    arguments.sharpness = tuning.sharpness;
    arguments.edgeBoost = tuning.edgeBoost;
    arguments.detailBoost = tuning.detailBoost;
    arguments.pixelsDone = &done;
    // done starts at 44 = 3 × 13 + 5, so the run starts at row 44 / 13 = 3 and writes that row
    // whole.
    ASSERT_EQ(VeltraneXlCore::Run(arguments), VeltraneXlResult::Completed);
    // Each of the six rows written adds 13: 44 + 78 = 122 = 9 × 13 + 5, so the five extra pixels
    // stay in the count.
    EXPECT_EQ(done.load(), 9u * 13u + 5u);
    EXPECT_EQ(destination.rowsWritten, 6);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 13; ++x) {
            for (int b = 0; b < 3; ++b) {
                const uint8_t expected =
                    y < 3 ? 0 : whole.destination->At(x + kMarginX, y + kMarginY, b);
                ASSERT_EQ(destination.At(x, y, b), expected) << x << "," << y << " byte " << b;
            }
        }
    }

    // A count past 32 bits names a row far below the rectangle: nothing is left to do.
    ExactBufferAccessor untouched(13, 9, PF_RGB_24);
    arguments.destination = &untouched;
    // Cut to its low 32 bits this count would be 13, naming row 1. The full value names row
    // 330382100, beyond the last row 8, so the run completes with nothing written and the count
    // unchanged.
    done = (uint64_t{1} << 32) + 13;
    EXPECT_EQ(VeltraneXlCore::Run(arguments), VeltraneXlResult::Completed);
    EXPECT_EQ(untouched.rowsWritten, 0);
    EXPECT_EQ(done.load(), (uint64_t{1} << 32) + 13);
}

// Positions at whole source columns put the far Lanczos tap of the last column three columns
// past its source position; the rows handed out are exactly as wide as the core asked, so the
// sanitizers catch any read beyond them.
TEST(VeltraneXlCoreTest, ReadsOnlyInsideTheFetchedRowsAtWholePositions) {
    const Geometry geometries[] = {
        {{0.0f, 0.0f, 10.0f, 8.0f}, 10, 8, "zoom 1"},
        {{3.0f, 2.0f, 5.0f, 4.0f}, 5, 4, "zoom 1 inside the image"},
        {{0.0f, 0.0f, 9.0f, 9.0f}, 3, 3, "reduced by 3"},
        {{0.0f, 0.0f, 10.0f, 10.0f}, 2, 2, "reduced by 5"},
    };
    for (const Geometry& geometry : geometries) {
        // With four bytes per pixel, each window row is an exact block of width × 4 bytes.
        ExactBufferAccessor source(10, 10, PF_ARGB_32);
        PaintTexture(source);
        const CoreRun run = RunCore(source, geometry.source, geometry.width, geometry.height,
                                    {1.5f, 1.0f, 1.0f, true});
        EXPECT_EQ(run.result, VeltraneXlResult::Completed) << geometry.what;
        EXPECT_EQ(run.destination->rowsWritten, geometry.height) << geometry.what;
        EXPECT_EQ(source.outsideAccesses, 0) << geometry.what;
    }
}

} // namespace
