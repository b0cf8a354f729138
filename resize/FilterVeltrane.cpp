/*
 * Runs the Veltrane resize. Settings and presets are defined once, GetCoreSettings turns the
 * setting values into the core's weights, and Apply drives VeltraneCore::Run through a MyParams
 * block. That block reads source rows of 16-bit channels and packs their high bytes into 32-bit
 * pixel words. It then widens each word the core writes back and hands the row to the unsharp-mask
 * stage. Apply publishes the block in params_ under paramsLock_, so GetProgress and
 * GetOutputProgress, which take the same lock, read its atomic counters only while it exists.
 * After the run Apply stores the finished rows in the preview cache, then frees the core tables,
 * the stage and the block in that order.
 */
#include "resize/FilterVeltrane.h"

#include "framework/Translations.h"
#include "imagelib/ImageAccessorBase.h"
#include "imagelib/IxaPoint.h"
#include "imagelib/PreviewCache.h"
#include "resize/CheckedArray.h"
#include "resize/ResizeBase.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/UnsharpMaskPostProcess.h"
#include "resize/VeltraneCore.h"
#include "resize/VeltraneCoreTables.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Pixel words hold one byte per channel.
constexpr int kMaxWordChannels = 4;
// Channel c of a pixel word sits in bits 8c to 8c+7.
constexpr int kBitsPerChannel8 = 8;
constexpr uint32_t kChannelMask8 = 0xFF;
// Multiplying a byte by 257 repeats it in both bytes of a 16-bit channel, so 0xFF becomes 0xFFFF
// and 0x80 becomes 0x8080.
constexpr uint16_t kWiden8To16 = 257;

// Anti-aliasing prepares its window before the first row; that share of the run comes first.
constexpr float kAntiAliasingProgressBase = 0.08f;

constexpr float kDetailScale = 0.4f;
constexpr float kPercent = 0.01f;

// Rounding to float after every step makes the setting formulas below keep single-precision
// intermediate results instead of double ones.
float Single(double value) {
    return static_cast<float>(value);
}

} // namespace

// destinationRow_ is allocated only for a non-empty destination whose channel count equals the
// source's; without it every WriteRow returns false.
FilterVeltrane::MyParams::MyParams(ImageAccessorBase& source, const IxaRectF& sourceRect,
                                   ImageAccessorBase& destination, const IxaRect& destRect,
                                   UnsharpMaskPostProcess& stage, ResizeBase& job)
    : source_(source), stage_(stage), job_(job) {
    channels = source.GetChannelCount();
    sourceX = sourceRect.x;
    sourceY = sourceRect.y;
    sourceWidth = sourceRect.width;
    sourceHeight = sourceRect.height;
    destinationX = destRect.x;
    destinationY = destRect.y;
    destinationWidth = destRect.width;
    destinationHeight = destRect.height;
    if (destRect.width > 0 && destination.GetChannelCount() == channels)
        destinationRow_ = MakeCheckedArray<uint16_t>(static_cast<size_t>(destRect.width) *
                                                     static_cast<size_t>(channels));
}

// Each call replaces the source row buffer with one of width × channels 16-bit entries. A zero
// width or channel count leaves it empty, and ReadRow then returns false.
void FilterVeltrane::MyParams::SetRegion(int32_t x, int32_t y, int32_t width, int32_t height) {
    region_ = IxaRect(x, y, width, height);
    sourceRow_.reset();
    if (width > 0 && channels > 0)
        sourceRow_ =
            MakeCheckedArray<uint16_t>(static_cast<size_t>(width) * static_cast<size_t>(channels));
}

bool FilterVeltrane::MyParams::ReadRow(int32_t row, uint32_t* pixels) {
    if (!sourceRow_)
        return false;
    // Rows are relative to the region and clamped to 0 through floor(sourceY + sourceHeight). With
    // sourceY 10.5 and sourceHeight 20 the limit is 30, so region y 28 and row 5 read source row
    // 30.
    const auto lastRow = static_cast<int64_t>(std::floor(sourceY + sourceHeight));
    const int64_t sourceRow = std::clamp<int64_t>(int64_t{region_.y} + row, 0, lastRow);
    source_.ReadRow(region_.x, region_.width, static_cast<int>(sourceRow), sourceRow_.get());
    const uint16_t* channel = sourceRow_.get();
    // Only the high byte of each channel survives: three channels 0x1234, 0xABCD, 0xFF00 pack to
    // the word 0xFFAB12.
    for (int32_t i = 0; i < region_.width; ++i) {
        uint32_t word = 0;
        for (int c = 0; c < channels; ++c, ++channel)
            word |= static_cast<uint32_t>(*channel >> kBitsPerChannel8) << (kBitsPerChannel8 * c);
        pixels[i] = word;
    }
    // The row is read and converted even when the job is cancelled; the false result is what tells
    // the caller to stop.
    return !IsAborted();
}

bool FilterVeltrane::MyParams::WriteRow(int32_t row, const uint32_t* pixels) {
    if (!destinationRow_)
        return false;
    // The share is taken before the row is written, so row 0 reports 0 and the last of 100 rows
    // reports 0.99.
    outputProgress.store(static_cast<float>(row) / static_cast<float>(destinationHeight),
                         std::memory_order_relaxed);
    uint16_t* channel = destinationRow_.get();
    for (int32_t i = 0; i < destinationWidth; ++i) {
        for (int c = 0; c < channels; ++c, ++channel) {
            const uint32_t value = (pixels[i] >> (kBitsPerChannel8 * c)) & kChannelMask8;
            *channel = static_cast<uint16_t>(value * kWiden8To16);
        }
    }
    // The stage gets the absolute destination row and the widened channels. With unsharp masking
    // off, Apply gave it zero intensity and radius, and it still receives every row.
    stage_.ProcessRow(destinationY + row, destinationWidth, destinationRow_.get());
    return !IsAborted();
}

// Only cancellation of the job makes this true; a missing row buffer shows up as a false ReadRow
// or WriteRow instead.
bool FilterVeltrane::MyParams::IsAborted() {
    return job_.IsCancelled();
}

FilterVeltrane::FilterVeltrane() = default;

FilterVeltrane::~FilterVeltrane() = default;

// The descriptor table is static, built on the first call only and reused by later calls.
void FilterVeltrane::DefineSettings() {
    AppendUnsharpMaskingDescriptors();
    static std::vector<FilterSettingInfo> table;
    if (table.empty()) {
        table = {
            {1, translate("Fine-tuning"), SettingHeading, -1.0f, 1.0f, "", ""},
            {1, translate("Artificial detail"), SettingFloat, 0.0f, 100.0f, "de", "detail"},
            {1, translate("Strength"), SettingFloat, 0.0f, 100.0f, "st", "strength"},
            {1, translate("Sensitivity"), SettingFloat, 0.0f, 100.0f, "se", "sensitivity"},
            {1, translate("Use anti-aliasing"), SettingOnOff, 0.0f, 1.0f, "aa", "anti-aliasing"},
        };
    }
    AppendDescriptors(table);

    struct BuiltInPreset {
        const char* name;
        float intensity;
        float radius;
        float detail;
        float strength;
        float sensitivity;
        float antiAliasing;
    };
    static const BuiltInPreset kPresets[] = {
        {"Generic", 1.0f, 2.5f, 5.0f, 50.0f, 40.0f, 0.0f},
        {"Photo - Regular", 2.0f, 2.0f, 10.0f, 50.0f, 40.0f, 0.0f},
        {"Photo - Detailed", 2.5f, 3.0f, 5.0f, 65.0f, 60.0f, 0.0f},
        {"Photo - Soft", 1.0f, 2.0f, 5.0f, 30.0f, 35.0f, 0.0f},
        {"Photo - Portrait", 2.25f, 2.75f, 15.0f, 75.0f, 65.0f, 0.0f},
        {"Photo - Grained", 1.5f, 1.75f, 30.0f, 40.0f, 25.0f, 0.0f},
        {"Graphics - Regular", 1.0f, 2.5f, 10.0f, 75.0f, 70.0f, 0.0f},
        {"Graphics - Strong Edges", 2.25f, 2.75f, 10.0f, 90.0f, 85.0f, 0.0f},
        {"Text", 3.0f, 3.5f, 0.0f, 100.0f, 100.0f, 1.0f},
    };
    // The eight values follow the order in which the descriptors were appended: the
    // unsharp-masking switch, intensity and radius first, then 1 for the fourth entry and the four
    // fine-tuning values in table order. Every preset stores all of them enabled.
    for (const BuiltInPreset& preset : kPresets) {
        AddBuiltInPreset(preset.name, {{true, 1.0f},
                                       {true, preset.intensity},
                                       {true, preset.radius},
                                       {true, 1.0f},
                                       {true, preset.detail},
                                       {true, preset.strength},
                                       {true, preset.sensitivity},
                                       {true, preset.antiAliasing}});
    }
}

// The lock keeps Apply from resetting params_ during the read. With anti-aliasing the pixel share
// fills the remaining 92 %: 500 of 1000 pixels reports 0.08 + 0.5 × 0.92 = 0.54, and 0.5 without
// it. With no total yet it reports 0.
float FilterVeltrane::GetProgress() const {
    std::lock_guard<std::mutex> lock(paramsLock_);
    if (!params_)
        return 0.0f;
    const auto done = static_cast<uint64_t>(params_->pixelsDone.load(std::memory_order_relaxed));
    const auto total = static_cast<uint64_t>(params_->pixelsTotal.load(std::memory_order_relaxed));
    if (total == 0)
        return 0.0f;
    const float base = params_->antiAliasing ? kAntiAliasingProgressBase : 0.0f;
    return base + static_cast<float>(done) / static_cast<float>(total) * (1.0f - base);
}

// Takes the same lock as GetProgress and reports 0 while no block is published.
float FilterVeltrane::GetOutputProgress() const {
    std::lock_guard<std::mutex> lock(paramsLock_);
    if (!params_)
        return 0.0f;
    return params_->outputProgress.load(std::memory_order_relaxed);
}

// The estimate adds three parts. The first is the core's own rows, which depend on anti-aliasing
// and on whether detail is non-zero. The second is the block's source row, as wide as the core's
// window, and its destination row, at 2 bytes per channel. The third is the unsharp stage's rows
// when its switch is on. With 3 channels the block's rows take 6 bytes per pixel.
uint64_t FilterVeltrane::GetRowMemoryBytes(int sourceWidth, int destinationWidth,
                                           int channels) const {
    if (sourceWidth <= 0 || destinationWidth <= 0 || channels <= 0)
        return 0;
    const CoreSettings core = GetCoreSettings();
    uint64_t bytes = VeltraneCore::RowMemoryBytes(sourceWidth, destinationWidth, core.antiAliasing,
                                                  core.detail != 0);
    // The parameter block's rows in 16-bit channels: a source row as wide as the core's window,
    // and a destination row.
    const uint64_t pixelBytes = static_cast<uint64_t>(channels) * sizeof(uint16_t);
    bytes += (static_cast<uint64_t>(VeltraneCore::WindowWidth(sourceWidth)) +
              static_cast<uint64_t>(destinationWidth)) *
             pixelBytes;
    // The switch keyed "nousm" is the one Apply reads to run the stage with real intensity and
    // radius, so the stage's memory counts only then.
    if (IsOnByKey("nousm"))
        bytes += UnsharpMaskPostProcess::RowMemoryBytes(GetValueByKey("ra"), GetValueByKey("in"),
                                                        destinationWidth, channels);
    return bytes;
}

std::unique_ptr<Filter> FilterVeltrane::NewInstance() const {
    return std::make_unique<FilterVeltrane>();
}

wxString FilterVeltrane::GetDisplayName() const {
    return "Veltrane"; // the method's name in every language
}

// Artificial detail is scaled to an integer: 100 gives 40 and 12 gives trunc(4.8) = 4.
FilterVeltrane::CoreSettings FilterVeltrane::GetCoreSettings() const {
    CoreSettings core{};
    core.detail = static_cast<int32_t>(std::trunc(GetValueByKey("de") * kDetailScale));

    // Strength is (s + s²) / 2 of its fraction s. At 50 it is 0.5 + (0.25 − 0.5) / 2 = 0.375, and
    // the gradient weight is (√0.375 + 0.375) / 2 ≈ 0.494; settings 0 and 100 map to 0 and 1.
    const float s = Single(GetValueByKey("st") * kPercent);
    const float strength = Single(s + Single(Single(s * s) - s) / 2.0f);
    core.laplacianWeight = strength;
    core.gradientWeight = Single(Single(Single(std::sqrt(strength)) + strength) / 2.0f);

    // Sensitivity runs the same curve on its complement and is then squared. At 40, q = 0.6 gives
    // 0.48 and then 0.2304; a setting of 100 gives 0 and 0 gives 1.
    const float q = Single(1.0f - Single(GetValueByKey("se") * kPercent));
    const float sensitivity = Single(q + Single(Single(q * q) - q) / 2.0f);
    core.sensitivity = Single(sensitivity * sensitivity);

    core.antiAliasing = IsOnByKey("aa");
    return core;
}

void FilterVeltrane::Apply(ImageAccessorBase& source, const IxaRectF& sourceRect,
                           ImageAccessorBase& destination, const IxaRect& destRect, FilterDoc*,
                           ResizeBase& job, bool useCache, uint32_t cacheKey) {
    const int channels = source.GetChannelCount();
    if (destRect.width <= 0 || destRect.height <= 0)
        return;
    // Pixel words carry the source's channels, which the destination must take as they are.
    if (channels < 1 || channels > kMaxWordChannels || destination.GetChannelCount() != channels ||
        destination.GetFormat16() == PixelFormat(0))
        return;
    // Every return after this point frees the core tables again, on a failed allocation as well as
    // after the run.
    if (!CreateCoreTables())
        return;

    // The stage lives on this frame and the block holds a reference to it, so params_ is reset
    // before the function returns and the stage goes away.
    UnsharpMaskPostProcess stage(destination);
    // nothrow turns a failed allocation into a null block and a quiet return instead of an
    // exception.
    auto params = std::unique_ptr<MyParams>(
        new (std::nothrow) MyParams(source, sourceRect, destination, destRect, stage, job));
    if (!params) {
        FreeCoreTables();
        return;
    }

    // With the switch off the stage still processes every row, with intensity and radius 0.
    const bool unsharpOn = IsOnByKey("nousm");
    stage.SetIntensity(unsharpOn ? GetValueByKey("in") : 0.0);
    stage.SetRadius(unsharpOn ? GetValueByKey("ra") : 0.0);
    stage.Prepare(destRect, destination.GetFormat16());

    const CoreSettings core = GetCoreSettings();
    params->detail = core.detail;
    params->laplacianWeight = core.laplacianWeight;
    params->gradientWeight = core.gradientWeight;
    params->sensitivity = core.sensitivity;
    params->antiAliasing = core.antiAliasing;

    // The cache's answer for this destination, clamped to 0 through the destination height, is
    // handed to the core as startRow; after the run the block's startRow is read back as the end
    // row.
    PreviewCache* previewCache = useCache ? GetPreviewCache() : nullptr;
    int32_t startRow = 0;
    if (previewCache)
        startRow =
            std::clamp(previewCache->Get(destination, IxaPoint(destRect.x, destRect.y), cacheKey),
                       0, destRect.height);
    params->startRow = startRow;

    // The raw pointer stays valid after the move because params_ owns the block until the reset at
    // the end.
    MyParams* run = params.get();
    {
        std::lock_guard<std::mutex> lock(paramsLock_);
        params_ = std::move(params);
    }
    VeltraneCore::Run(*run, VeltraneMode::EdgeAdaptive);

    const int32_t endRow = run->startRow;
    // Rows are stored only if the run got past startRow. With unsharp masking on, only the full
    // height is stored; with it off, any finished prefix is. With height 100, start 0 and end 60,
    // unsharp on stores nothing and unsharp off stores rows 0 to 59.
    if (previewCache && endRow > startRow && (endRow == destRect.height || !unsharpOn))
        previewCache->Put(destination, IxaRect(destRect.x, destRect.y, destRect.width, endRow),
                          cacheKey);

    // params_ goes last and under the lock, so a progress query sees either the whole block or
    // none.
    FreeCoreTables();
    stage.Free();
    std::lock_guard<std::mutex> lock(paramsLock_);
    params_.reset();
}
