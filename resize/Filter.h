#pragma once

#include "resize/amMethodSettings.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>
#include <wx/string.h>

class FilterDoc;
class ImageAccessorBase;
struct IxaRect;
struct IxaRectF;
class ResizeBase;

// A resize method together with its settings. One prototype per method class is registered;
// every other object of a method is made from it.
class Filter : public amMethodSettings {
public:
    ~Filter() override = default;

    // Appends the method's descriptors and built-in presets; called once by the registry.
    virtual void DefineSettings() = 0;
    virtual uint32_t GetMethodId() const = 0; // four characters, the first most significant
    virtual float GetProgress() const = 0;    // 0 to 1, read from the GUI thread while running
    virtual float GetOutputProgress() const { return GetProgress(); }
    virtual std::unique_ptr<Filter> CreateEmpty() const; // same method index, no values
    virtual std::unique_ptr<Filter> NewInstance() const = 0;
    // Resamples the source rectangle into the destination rectangle, writing every destination
    // row once in increasing order, until done or the job is cancelled.
    virtual void Apply(ImageAccessorBase& source, const IxaRectF& sourceRect,
                       ImageAccessorBase& destination, const IxaRect& destRect, FilterDoc* document,
                       ResizeBase& job, bool useCache, uint32_t cacheKey) = 0;
    virtual wxString GetDisplayName() const = 0;
    virtual wxString GetKey() const = 0; // used in configuration paths and command lines
    // The bytes a run holds besides the source image it reads: its buffers and tables for
    // source rows of sourceWidth and destination rows of destinationWidth pixels of `channels`
    // 16-bit channels, on all its threads, unsharp masking included when it is on. They grow
    // with the widths, never with the heights, so that a save writes any number of rows.
    virtual uint64_t GetRowMemoryBytes(int sourceWidth, int destinationWidth,
                                       int channels) const = 0;

    // Asks the job whether the preview cache takes part, then applies the method.
    void Run(ImageAccessorBase& source, const IxaRectF& sourceRect, ImageAccessorBase& destination,
             const IxaRect& destRect, FilterDoc* document, ResizeBase& job);

protected:
    struct PresetValue {
        bool enabled;
        float value;
    };

    // For DefineSettings: the class's table goes into the method's descriptor list.
    void AppendDescriptors(const std::vector<FilterSettingInfo>& table);
    // The unsharp masking switch, intensity and radius that lead every method's settings.
    void AppendUnsharpMaskingDescriptors();
    void AddBuiltInPreset(const char* name, std::initializer_list<PresetValue> values);
};

// Method ids are four characters packed with the first in the most significant byte.
constexpr uint32_t MakeMethodId(char a, char b, char c, char d) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(d));
}
