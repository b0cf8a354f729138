#include "resize/amMethodSettingValue.h"

amMethodSettingValue::amMethodSettingValue(const FilterSettingInfo* descriptor, float value,
                                           bool enabled)
    : enabled_(enabled ? 1 : 0), value_(value), descriptor_(descriptor) {}

void amMethodSettingValue::OnEnabledChanged(bool) {}

void amMethodSettingValue::Set(bool enabled, float value) {
    enabled_ = enabled ? 1 : 0;
    value_ = value;
    OnEnabledChanged(enabled);
}

bool amMethodSettingValue::operator==(const amMethodSettingValue& other) const {
    if (!IsEnabled() && !other.IsEnabled())
        return true;
    return enabled_ == other.enabled_ && value_ == other.value_;
}
