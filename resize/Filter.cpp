/*
 * Shared behaviour of the resize methods: Run settles the preview cache key before handing over to
 * the method's Apply, CreateEmpty makes a blank object of the same method, and the setting helpers
 * called from DefineSettings file descriptor tables in the method's registry lists and build
 * presets.
 */
#include "resize/Filter.h"

#include "framework/Translations.h"
#include "resize/ResizeBase.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/amMethodPreset.h"

std::unique_ptr<Filter> Filter::CreateEmpty() const {
    std::unique_ptr<Filter> empty = NewInstance();
    if (empty)
        empty->SetMethodIndex(GetMethodIndex());
    return empty;
}

void Filter::Run(ImageAccessorBase& source, const IxaRectF& sourceRect,
                 ImageAccessorBase& destination, const IxaRect& destRect, FilterDoc* document,
                 ResizeBase& job) {
    const bool useCache = job.UseResultCache();
    // Without the cache the key stays 0 and GetPreviewKey is not called.
    const uint32_t cacheKey = useCache ? job.GetPreviewKey(sourceRect, destRect) : 0;
    Apply(source, sourceRect, destination, destRect, document, job, useCache, cacheKey);
}

void Filter::AppendDescriptors(const std::vector<FilterSettingInfo>& table) {
    ResizeMethodLists* lists = GetResizeMethodLists(GetMethodIndex());
    if (!lists)
        return;
    for (const FilterSettingInfo& descriptor : table)
        lists->descriptors.push_back(&descriptor);
}

void Filter::AppendUnsharpMaskingDescriptors() {
    // Static so that the pointers AppendDescriptors stores stay valid; it is filled on the first
    // call only.
    static std::vector<FilterSettingInfo> table;
    if (table.empty()) {
        table = {
            {1, translate("Unsharp masking"), SettingSwitch, -1.0f, 1.0f, "nousm",
             "disable-unsharpmasking"},
            {1, translate("Intensity"), SettingFloat, 0.0f, 5.0f, "in", "intensity"},
            {1, translate("Radius"), SettingFloat, 0.0f, 10.0f, "ra", "radius"},
        };
    }
    AppendDescriptors(table);
}

void Filter::AddBuiltInPreset(const char* name, std::initializer_list<PresetValue> values) {
    auto preset = std::make_unique<amMethodPreset>(*this, name);
    int index = 0;
    for (const PresetValue& value : values) {
        // Values match the preset's settings by position; a position without a setting is skipped.
        if (amMethodSettingValue* target = preset->GetValueAt(index++)) {
            target->SetEnabled(value.enabled);
            target->SetValue(value.value);
        }
    }
    AddPreset(preset.release());
}
