/*
 * Runs the Veltrane XL resize. The setting values become core arguments plus either an unsharp
 * stage or a noise amplitude. Apply wraps source and destination in MphViewImageAccessor views and
 * calls VeltraneXlCore::Run. The core reports finished pixels through pixelsDone_, which
 * GetProgress reads against pixelsTotal_, and asks MustStop whether to give up. With the preview
 * cache in use, the destination view calls OnRowWritten after each row, reading destRect_,
 * cacheKey_, cacheDestination_, cacheMark_ and unsharpOn_ as Apply set them before the run.
 */
#include "resize/FilterVeltraneXl.h"

#include "framework/Translations.h"
#include "imagelib/ImageAccessorBase.h"
#include "imagelib/IxaPoint.h"
#include "imagelib/PreviewCache.h"
#include "resize/MphViewImageAccessor.h"
#include "resize/ResizeBase.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/UnsharpMaskPostProcess.h"
#include "resize/VeltraneXlCore.h"

#include <algorithm>
#include <cmath>

namespace {

// Sharpness is √(value) × 0.15: 100 gives 1.5, 25 gives 0.75.
constexpr float kSharpnessScale = 0.15f;
constexpr float kPercent = 0.01f;
// These presets' intensity and radius act at three quarters of their face value.
constexpr float kUnsharpScale = 0.75f;
// Artificial detail 20 gives a noise amplitude of trunc(0.2 × 256.9) = 51.
constexpr double kNoiseAmplitudeScale = 256.9;
// Rows between two partial results stored in the preview cache.
constexpr uint32_t kCacheRowStep = 16;

// What the core's abort test asks: the job, and whether a view ran out of memory for a row.
struct RunState {
    ResizeBase* job;
    const MphViewImageAccessor* sourceView;
    const MphViewImageAccessor* destinationView;
};

// The core passes back the RunState it was given as a void pointer. The answer is true as soon as
// either view is no longer usable or the job is cancelled.
bool MustStop(void* state) {
    const auto* run = static_cast<const RunState*>(state);
    return !run->sourceView->IsUsable() || !run->destinationView->IsUsable() ||
           run->job->IsCancelled();
}

} // namespace

FilterVeltraneXl::~FilterVeltraneXl() = default;

void FilterVeltraneXl::DefineSettings() {
    AppendUnsharpMaskingDescriptors();
    // Built on the first call only and reused afterwards.
    static std::vector<FilterSettingInfo> table;
    if (table.empty()) {
        table = {
            {1, translate("Fine-tuning"), SettingHeading, -1.0f, 1.0f, "", ""},
            {1, translate("Sharpness"), SettingFloat, 0.0f, 100.0f, "sh", "sharpness"},
            {1, translate("Artificial detail"), SettingFloat, 0.0f, 100.0f, "de", "detail"},
            {1, translate("Edge boost"), SettingFloat, 0.0f, 100.0f, "eb", "edgeboost"},
            {1, translate("Detail boost"), SettingFloat, 0.0f, 100.0f, "db", "detailboost"},
        };
    }
    AppendDescriptors(table);

    struct BuiltInPreset {
        const char* name;
        bool unsharpMasking; // off: the switch, intensity and radius are stored disabled
        float sharpness;
        float detail;
        float edgeBoost;
        float detailBoost;
    };
    static const BuiltInPreset kPresets[] = {
        {"Generic", false, 90.0f, 20.0f, 40.0f, 30.0f},
        {"Photo - Soft", true, 75.0f, 20.0f, 10.0f, 10.0f},
        {"Photo - Detailed", true, 95.0f, 20.0f, 35.0f, 45.0f},
        {"Graphics", false, 100.0f, 0.0f, 80.0f, 10.0f},
        {"Reduce noise/artifacts", false, 0.0f, 15.0f, 0.0f, 60.0f},
        {"Text", false, 100.0f, 0.0f, 100.0f, 0.0f},
        {"Downsize", false, 10.0f, 0.0f, 0.0f, 0.0f},
    };
    // Presets without unsharp masking store the switch as 0 and intensity and radius as disabled.
    // The others store 1, intensity 1 and radius 2.5, which GetCoreSettings scales to 0.75 and
    // 1.875.
    for (const BuiltInPreset& preset : kPresets) {
        const bool on = preset.unsharpMasking;
        AddBuiltInPreset(preset.name, {{on, on ? 1.0f : 0.0f},
                                       {on, 1.0f},
                                       {on, 2.5f},
                                       {true, 1.0f},
                                       {true, preset.sharpness},
                                       {true, preset.detail},
                                       {true, preset.edgeBoost},
                                       {true, preset.detailBoost}});
    }
}

// Both counters are atomic members, read without a lock. Before the first run the total is 1 and
// progress 0; a run resuming from 40 cached rows of a 100-row destination starts at 0.4.
float FilterVeltraneXl::GetProgress() const {
    const uint64_t total = pixelsTotal_.load(std::memory_order_relaxed);
    if (total == 0)
        return 0.0f;
    const uint64_t done = pixelsDone_.load(std::memory_order_relaxed);
    return static_cast<float>(done) / static_cast<float>(total);
}

std::unique_ptr<Filter> FilterVeltraneXl::NewInstance() const {
    return std::make_unique<FilterVeltraneXl>();
}

wxString FilterVeltraneXl::GetDisplayName() const {
    return "Veltrane XL"; // the method's name in every language
}

// The percentages become fractions, and intensity and radius take three quarters of their setting.
FilterVeltraneXl::CoreSettings FilterVeltraneXl::GetCoreSettings() const {
    CoreSettings core{};
    core.sharpness = std::sqrt(GetValueByKey("sh")) * kSharpnessScale;
    core.detailAmount = GetValueByKey("de") * kPercent;
    core.edgeBoost = GetValueByKey("eb") * kPercent;
    core.detailBoost = GetValueByKey("db") * kPercent;
    core.unsharpMasking = IsOnByKey("nousm");
    core.unsharpIntensity = GetValueByKey("in") * kUnsharpScale;
    core.unsharpRadius = GetValueByKey("ra") * kUnsharpScale;
    // Noise on the destination view is used only without unsharp masking; with it, Apply hands
    // detailAmount to the stage instead and noiseAmplitude stays 0.
    if (!core.unsharpMasking && core.detailAmount > 0.0f)
        core.noiseAmplitude = static_cast<int32_t>(
            std::trunc(static_cast<double>(core.detailAmount) * kNoiseAmplitudeScale));
    return core;
}

uint64_t FilterVeltraneXl::GetRowMemoryBytes(int sourceWidth, int destinationWidth,
                                             int channels) const {
    if (sourceWidth <= 0 || destinationWidth <= 0 || channels <= 0)
        return 0;
    // The views' pixels have a byte for each of the job's channels; each view holds a row of its
    // side in the job's 16-bit channels and one in its own format.
    const uint64_t viewPixelBytes = static_cast<uint64_t>(channels) * (sizeof(uint16_t) + 1);
    uint64_t bytes =
        VeltraneXlCore::RowMemoryBytes(sourceWidth, destinationWidth, channels) +
        (static_cast<uint64_t>(sourceWidth) + static_cast<uint64_t>(destinationWidth)) *
            viewPixelBytes;
    // The stage's rows count only when unsharp masking is on, with the same scaled radius and
    // intensity Apply gives it.
    const CoreSettings core = GetCoreSettings();
    if (core.unsharpMasking)
        bytes += UnsharpMaskPostProcess::RowMemoryBytes(core.unsharpRadius, core.unsharpIntensity,
                                                        destinationWidth, channels);
    return bytes;
}

void FilterVeltraneXl::Apply(ImageAccessorBase& source, const IxaRectF& sourceRect,
                             ImageAccessorBase& destination, const IxaRect& destRect, FilterDoc*,
                             ResizeBase& job, bool useCache, uint32_t cacheKey) {
    if (destRect.width <= 0 || destRect.height <= 0)
        return;
    // A source or destination without a 16-bit format is left untouched.
    if (source.GetFormat16() == PixelFormat(0) || destination.GetFormat16() == PixelFormat(0))
        return;
    const CoreSettings core = GetCoreSettings();
    // Kept for OnRowWritten, which stores no partial result while the stage runs.
    unsharpOn_ = core.unsharpMasking;

    std::unique_ptr<UnsharpMaskPostProcess> stage;
    if (core.unsharpMasking) {
        stage = std::make_unique<UnsharpMaskPostProcess>(destination);
        stage->SetIntensity(core.unsharpIntensity);
        stage->SetRadius(core.unsharpRadius);
        stage->SetNoise(core.detailAmount);
        stage->Prepare(destRect, destination.GetFormat16());
    } else if (core.noiseAmplitude != 0) {
        // The noise table is fetched here, before the run, whenever the destination view will add
        // noise.
        GetNoiseTable();
    }

    MphViewImageAccessor sourceView(source);
    MphViewImageAccessor destinationView(destination);
    // On this failure the progress counters and cache fields are still as the last run left them;
    // only the stage needs freeing.
    if (!sourceView.IsUsable() || !destinationView.IsUsable() ||
        !destinationView.ReserveRow(destRect.width)) {
        if (stage)
            stage->Free();
        return;
    }
    if (stage)
        destinationView.SetUnsharpMask(stage.get());
    else if (core.noiseAmplitude != 0)
        destinationView.SetNoise(core.noiseAmplitude);

    const int64_t width = destRect.width;
    const int64_t height = destRect.height;
    PreviewCache* previewCache = useCache ? GetPreviewCache() : nullptr;
    // Without the cache, cacheDestination_ stays null and no hook is set, so OnRowWritten never
    // stores.
    cacheMark_ = 0;
    cacheDestination_ = nullptr;
    if (previewCache) {
        destRect_ = destRect;
        cacheKey_ = cacheKey;
        cacheDestination_ = &destination;
        // cacheMark_ starts at the rows the cache already holds for this destination and key,
        // clamped to the destination height.
        cacheMark_ = static_cast<uint32_t>(
            std::clamp(previewCache->Get(destination, IxaPoint(destRect.x, destRect.y), cacheKey),
                       0, destRect.height));
        destinationView.SetRowWrittenHook(this);
    }
    // Progress starts at the cached rows: 40 cached rows of a 200-pixel-wide destination count as
    // 8000 pixels done.
    pixelsDone_.store(uint64_t{cacheMark_} * static_cast<uint64_t>(width),
                      std::memory_order_relaxed);
    pixelsTotal_.store(static_cast<uint64_t>(height * width), std::memory_order_relaxed);

    VeltraneXlArguments arguments;
    arguments.source = &sourceView;
    arguments.destination = &destinationView;
    arguments.sourceRectangle = sourceRect;
    arguments.destinationRectangle = destRect;
    // The chromaticity test is always on for this method.
    arguments.chromaticityTest = true;
    arguments.sharpness = core.sharpness;
    arguments.edgeBoost = core.edgeBoost;
    arguments.detailBoost = core.detailBoost;
    arguments.pixelsDone = &pixelsDone_;
    RunState state{&job, &sourceView, &destinationView};
    arguments.abortTest = MustStop;
    arguments.job = &state;
    VeltraneXlCore::Run(arguments);

    if (stage)
        stage->Free();
    // Cleared so a row reported after the run stores nothing.
    cacheDestination_ = nullptr;
}

void FilterVeltraneXl::OnRowWritten(int y) {
    PreviewCache* previewCache = GetPreviewCache();
    if (!cacheDestination_ || !previewCache)
        return;
    // written counts rows from the top of the destination: y 27 with destRect_.y 10 is 18 rows.
    const int64_t written = int64_t{y} - destRect_.y + 1;
    // Rows up to cacheMark_ are skipped. After a store at 1 row the mark is 17, so the next store
    // comes at 18 rows, then at 35.
    if (written <= int64_t{cacheMark_})
        return;
    // With unsharp masking only the full height is stored.
    if (written != destRect_.height && unsharpOn_)
        return;
    previewCache->Put(*cacheDestination_,
                      IxaRect(destRect_.x, destRect_.y, destRect_.width, static_cast<int>(written)),
                      cacheKey_);
    // The next store waits for at least 17 more rows.
    cacheMark_ = static_cast<uint32_t>(written) + kCacheRowStep;
}
