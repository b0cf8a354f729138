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
    void SetValue(float value) { m_value = value; }
    void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
    float GetValue() const { return m_value; }
    bool IsEnabled() const { return m_enabled != 0; }
    const FilterSettingInfo* GetDescriptor() const { return m_descriptor; }

    // Two disabled values are equal whatever their floats.
    bool operator==(const amMethodSettingValue& other) const;
    bool operator!=(const amMethodSettingValue& other) const { return !(*this == other); }

private:
    int32_t m_enabled = 0;
    float m_value = 0.0f;
    const FilterSettingInfo* m_descriptor = nullptr;
};
