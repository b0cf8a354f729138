#include "resize/amMethodSettingValue.h"

amMethodSettingValue::amMethodSettingValue(const FilterSettingInfo* descriptor, float value,
                                           bool enabled)
    : m_enabled(enabled ? 1 : 0), m_value(value), m_descriptor(descriptor) {}

void amMethodSettingValue::OnEnabledChanged(bool) {}

void amMethodSettingValue::Set(bool enabled, float value) {
    m_enabled = enabled ? 1 : 0;
    m_value = value;
    OnEnabledChanged(enabled);
}

bool amMethodSettingValue::operator==(const amMethodSettingValue& other) const {
    if (!IsEnabled() && !other.IsEnabled())
        return true;
    return m_enabled == other.m_enabled && m_value == other.m_value;
}
