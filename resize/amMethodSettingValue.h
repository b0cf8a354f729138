#pragma once

#include <cstdint>

struct FilterSettingInfo;

// One value of a method's settings: an enabled flag and a float, tied to its descriptor.
class amMethodSettingValue {
public:
    amMethodSettingValue() = default;
    amMethodSettingValue(const amMethodSettingValue& other) = default;
    amMethodSettingValue(const FilterSettingInfo* descriptor, float value, bool enabled);
    amMethodSettingValue& operator=(const amMethodSettingValue& other) = default;
    virtual ~amMethodSettingValue() = default;

    // Called by Set; the method panel's value controls follow the flag here.
    virtual void OnEnabledChanged(bool enabled);

    void Set(bool enabled, float value);
    void SetValue(float value) { value_ = value; }
    void SetEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }
    float GetValue() const { return value_; }
    bool IsEnabled() const { return enabled_ != 0; }
    const FilterSettingInfo* GetDescriptor() const { return descriptor_; }
    // A heading only groups the settings after it and is never stored, so what it holds means
    // nothing: built-in presets give it one value, a preset read back from the settings another.
    bool IsHeading() const;

    // Two disabled values are equal whatever their floats, and so are two headings.
    bool operator==(const amMethodSettingValue& other) const;
    bool operator!=(const amMethodSettingValue& other) const { return !(*this == other); }

private:
    int32_t enabled_ = 0;
    float value_ = 0.0f;
    const FilterSettingInfo* descriptor_ = nullptr;
};
