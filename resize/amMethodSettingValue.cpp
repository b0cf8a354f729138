/*
 * Pairs one setting's enabled flag and float with its descriptor; Set writes both, then calls the
 * virtual OnEnabledChanged hook, which does nothing here.
 */
#include "resize/amMethodSettingValue.h"

#include "resize/FilterSettingInfo.h"

amMethodSettingValue::amMethodSettingValue(const FilterSettingInfo* descriptor, float value,
                                           bool enabled)
    : enabled_(enabled ? 1 : 0), value_(value), descriptor_(descriptor) {}

void amMethodSettingValue::OnEnabledChanged(bool) {}

void amMethodSettingValue::Set(bool enabled, float value) {
    enabled_ = enabled ? 1 : 0;
    value_ = value;
    OnEnabledChanged(enabled);
}

bool amMethodSettingValue::IsHeading() const {
    return descriptor_ != nullptr && descriptor_->kind == SettingHeading;
}

bool amMethodSettingValue::operator==(const amMethodSettingValue& other) const {
    // Past that shortcut both the flag and the exact float must match: an enabled 0.5 differs from
    // an enabled 0.5001, and an enabled value never equals a disabled one.
    if ((!IsEnabled() && !other.IsEnabled()) || (IsHeading() && other.IsHeading()))
        return true;
    return enabled_ == other.enabled_ && value_ == other.value_;
}
