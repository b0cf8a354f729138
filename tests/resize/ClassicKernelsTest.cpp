#include "resize/FilterBSpline.h"
#include "resize/FilterBell.h"
#include "resize/FilterBicubic.h"
#include "resize/FilterBilinear.h"
#include "resize/FilterCatmullRom.h"
#include "resize/FilterHermite.h"
#include "resize/FilterLanczos.h"
#include "resize/FilterMitchell.h"
#include "resize/FilterNearest.h"

#include "ResizeTestSupport.h"
#include "imagelib/IxaRect.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Row = std::vector<uint16_t>;

struct KernelCase {
    const char* name;
    std::function<std::unique_ptr<FilterGeneralInterpolation>()> make;
    const char* id;
    const char* key;
    const char* displayName;
    int taps;
    // Kernel values at chosen distances.
    std::vector<std::pair<double, double>> samples;
    // One-row results for the source row kSource: enlarged to 8, reduced from kRamp to 3,
    // at equal size, from the fractional rectangle (0.3, 2.6) to 5 pixels, and from the
    // rectangle (0, 3.75) to 8 pixels, whose last pixels read the span's last column.
    Row enlarge, reduce, identity, fraction, fractionToEdge;
    // A black-to-white step of 6 pixels enlarged to 11.
    Row step;
};

const Row kSource = {1000, 9000, 60000, 30000, 200};
const Row kRamp = {0, 8000, 16000, 24000, 32000, 40000, 48000, 65535};
const Row kStep = {0, 0, 0, 65535, 65535, 65535};

template <class T> std::unique_ptr<FilterGeneralInterpolation> Make() {
    return std::make_unique<T>();
}

// Expected rows: positions from the 16.16 steps of the rectangles, the weights from the kernel
// table normalised to a sum of 1, w = trunc(8192 x wy x wx) per tap pair with wy = the row
// weights at fraction 0, results >> 13 and clamped. Nearest and Bilinear are worked by hand in
// the comments; the cubic kernels follow the same arithmetic with their own weights.
const KernelCase kKernels[] = {
    {"Nearest",
     Make<FilterNearest>,
     "nn  ",
     "nn",
     "Nearest Neighbour",
     2,
     {{-0.5, 1.0}, {0.49, 1.0}, {0.5, 0.0}, {-0.51, 0.0}, {0.0, 1.0}},
     // step 40960, start -12288: pixel k samples column (53248 + 40960 k) >> 16 - 1 when its
     // fraction is below one half, else the next one.
     {1000, 1000, 9000, 60000, 60000, 30000, 200, 200},
     {8000, 24000, 48000},
     {1000, 9000, 60000, 30000, 200},
     {1000, 9000, 9000, 60000, 60000},
     {1000, 1000, 9000, 9000, 60000, 60000, 30000, 30000},
     {0, 0, 0, 0, 0, 0, 65535, 65535, 65535, 65535, 65535}},
    {"Bilinear",
     Make<FilterBilinear>,
     "bili",
     "bilinear",
     "Bilinear",
     2,
     {{0.0, 1.0}, {0.25, 0.75}, {-0.75, 0.25}, {1.0, 0.0}},
     // pixel 1: fraction 0.4375 between 1000 and 9000: (1000 x 4608 + 9000 x 3584) >> 13 = 4500.
     {1000, 4500, 12187, 44062, 50625, 31875, 13237, 200},
     {6666, 27996, 50915},
     {1000, 9000, 60000, 30000, 200},
     {1479, 5639, 14091, 40612, 55795},
     {1000, 2625, 6375, 16171, 40078, 57656, 43593, 29534},
     // trunc(8192 w0) + trunc(8192 w1) = 8191 at most fractions, so white reads 65527.
     {0, 0, 0, 0, 0, 32759, 65527, 65527, 65527, 65527, 65527}},
    {"Hermite",
     Make<FilterHermite>,
     "hrmt",
     "hermite",
     "Hermite",
     2,
     {{0.0, 1.0}, {0.5, 0.5}, {-0.5, 0.5}, {1.0, 0.0}},
     {1000, 4253, 9572, 48171, 53041, 30336, 12320, 200},
     {7407, 27996, 49291},
     {1000, 9000, 60000, 30000, 200},
     {1081, 5951, 10424, 43494, 58395},
     {999, 1855, 6980, 11738, 42729, 59472, 42890, 29978},
     {0, 0, 0, 0, 0, 32759, 65527, 65527, 65527, 65527, 65527}},
    {"Bell",
     Make<FilterBell>,
     "bell",
     "bell",
     "Bell",
     4,
     {{0.0, 0.75}, {0.5, 0.5}, {-1.0, 0.125}, {1.5, 0.0}},
     {1390, 4515, 16302, 42638, 49201, 31894, 13295, 1655},
     {6661, 27988, 51421},
     // A smoothing kernel blurs even at equal size.
     {2000, 14375, 49875, 30025, 3925},
     {2252, 5767, 17526, 40024, 50526},
     {1218, 2976, 7000, 18938, 39574, 50428, 43579, 29543},
     {0, 0, 0, 0, 6751, 32743, 58735, 65511, 65487, 65495, 65511}},
    {"Mitchell",
     Make<FilterMitchell>,
     "mtch",
     "mitchell",
     "Mitchell",
     4,
     {{0.0, 16.0 / 18.0}, {1.0, 1.0 / 18.0}, {-1.0, 1.0 / 18.0}, {2.0, 0.0}},
     {909, 2872, 13466, 45680, 53120, 31970, 12154, 0},
     {6610, 28006, 50987},
     {1442, 11378, 55481, 29996, 1851},
     {1666, 3846, 14912, 42330, 55720},
     {795, 2068, 4815, 16638, 41778, 55901, 46191, 29525},
     {0, 0, 0, 0, 2247, 32775, 63247, 65535, 65487, 65535, 65527}},
    {"CatmullRom",
     Make<FilterCatmullRom>,
     "ctmr",
     "catmullrom",
     "Catmull-Rom",
     4,
     {{0.0, 1.0}, {0.5, 0.5625}, {1.0, 0.0}, {-1.5, -0.0625}},
     {504, 1631, 11154, 48601, 56600, 32017, 11164, 0},
     {6573, 28000, 50573},
     {1000, 9000, 60000, 30000, 200},
     {1200, 2197, 12717, 44605, 59987},
     {427, 1406, 2906, 14623, 43950, 60338, 48122, 29529},
     // The negative lobes undershoot below 0 and overshoot above 65535: both clamped.
     {0, 0, 0, 0, 0, 32767, 65535, 65535, 65535, 65535, 65535}},
    {"BSpline",
     Make<FilterBSpline>,
     "bspl",
     "bspline",
     "B-Spline",
     4,
     {{0.0, 2.0 / 3.0}, {1.0, 1.0 / 6.0}, {-1.0, 1.0 / 6.0}, {2.0, 0.0}},
     {1714, 5332, 18070, 39864, 46210, 31880, 14113, 2862},
     {6666, 27979, 51798},
     {2331, 16155, 46483, 30018, 5161},
     {2584, 7123, 19284, 37774, 47197},
     {1526, 3339, 8593, 20668, 37429, 47060, 42327, 29555},
     {0, 0, 0, 735, 9479, 32743, 55999, 64743, 65487, 65503, 65487}},
    {"Bicubic",
     Make<FilterBicubic>,
     "bicu",
     "bicubic",
     "Bicubic",
     4,
     {{0.0, 1.0}, {0.5, 0.5625}, {1.0, 0.0}, {1.5, -0.0625}},
     {631, 1452, 12214, 46936, 55510, 32711, 11315, 0},
     {6451, 28000, 50982},
     {1000, 9000, 60000, 30000, 200},
     {909, 2422, 14203, 43433, 58814},
     {549, 847, 3344, 16418, 42875, 59516, 48435, 29460},
     {0, 0, 0, 0, 0, 32767, 65535, 65535, 65535, 65535, 65535}},
    {"Lanczos",
     Make<FilterLanczos>,
     "lanc",
     "lanczos",
     "Lanczos",
     6,
     // sinc(1/2) sinc(1/6) = (2 / pi) x (3 / pi)
     {{0.0, 1.0},
      {0.5, 6.0 / (3.14159265358979323846 * 3.14159265358979323846)},
      {1.0, 0.0},
      {3.01, 0.0}},
     {1654, 0, 11838, 48896, 59448, 33018, 8737, 0},
     {6527, 27993, 50691},
     {1000, 9000, 60000, 30000, 200},
     {639, 0, 13702, 45222, 61239},
     {1705, 0, 0, 15846, 44619, 60991, 51916, 29260},
     {0, 759, 1423, 0, 0, 32759, 65535, 65535, 64103, 64767, 65535}},
};

Row ResizeRow(FilterGeneralInterpolation& filter, const Row& source, const IxaRectF& sourceRect,
              int destWidth) {
    MemoryAccessor in(PF_GRAY_16, static_cast<int>(source.size()), 1);
    in.SetRow(0, source);
    MemoryAccessor out(PF_GRAY_16, destWidth, 1);
    TestJob job;
    filter.Apply(in, sourceRect, out, IxaRect(0, 0, destWidth, 1), nullptr, job, false, 0);
    EXPECT_EQ(out.writtenRows, std::vector<int>{0});
    return out.Row(0);
}

void PrintTo(const KernelCase& c, std::ostream* os) {
    *os << c.name;
}

class ClassicKernelTest : public ::testing::TestWithParam<KernelCase> {};

} // namespace

TEST_P(ClassicKernelTest, NamesAndTaps) {
    const KernelCase& c = GetParam();
    auto filter = c.make();
    const uint32_t id = (static_cast<uint32_t>(c.id[0]) << 24) |
                        (static_cast<uint32_t>(c.id[1]) << 16) |
                        (static_cast<uint32_t>(c.id[2]) << 8) | static_cast<uint32_t>(c.id[3]);
    EXPECT_EQ(filter->GetMethodId(), id);
    EXPECT_EQ(filter->GetKey(), wxString(c.key));
    EXPECT_EQ(filter->GetDisplayName(), wxString(c.displayName));
    EXPECT_EQ(filter->GetTaps(), c.taps);
    auto copy = filter->NewInstance();
    EXPECT_EQ(copy->GetMethodId(), id);
    EXPECT_EQ(copy->GetCount(), 0);
}

TEST_P(ClassicKernelTest, KernelValues) {
    const KernelCase& c = GetParam();
    auto filter = c.make();
    for (const auto& [x, weight] : c.samples)
        EXPECT_NEAR(filter->Kernel(x), weight, 1e-12) << "x = " << x;
}

TEST_P(ClassicKernelTest, ResamplesRowsAsWorkedOut) {
    const KernelCase& c = GetParam();
    auto filter = c.make();
    EXPECT_EQ(ResizeRow(*filter, kSource, IxaRectF(0, 0, 5, 1), 8), c.enlarge) << "enlarge";
    EXPECT_EQ(ResizeRow(*filter, kRamp, IxaRectF(0, 0, 8, 1), 3), c.reduce) << "reduce";
    EXPECT_EQ(ResizeRow(*filter, kSource, IxaRectF(0, 0, 5, 1), 5), c.identity) << "identity";
    EXPECT_EQ(ResizeRow(*filter, kSource, IxaRectF(0.3f, 0, 2.6f, 1), 5), c.fraction)
        << "fractional rectangle";
    EXPECT_EQ(ResizeRow(*filter, kSource, IxaRectF(0, 0, 3.75f, 1), 8), c.fractionToEdge)
        << "fractional rectangle read to its last column";
    EXPECT_EQ(ResizeRow(*filter, kStep, IxaRectF(0, 0, 6, 1), 11), c.step) << "step";
}

INSTANTIATE_TEST_SUITE_P(Kernels, ClassicKernelTest, ::testing::ValuesIn(kKernels),
                         [](const ::testing::TestParamInfo<KernelCase>& info) {
                             return std::string(info.param.name);
                         });
