/*
 * Keeps one method's values in descriptor order, in a list it owns and deletes, and turns them
 * into and out of the option string in which they are stored. A switch or heading governs the
 * plain settings after it, up to the next switch or heading. When a read string names a switch,
 * that switch is turned off and its run is disabled with it. Copying and resetting ask the
 * registry for the method's prototype, default preset and descriptors, and both append to the
 * values already held.
 */
#include "resize/amMethodSettings.h"

#include "framework/CommandLineArguments.h"
#include "framework/DecimalNumber.h"
#include "framework/SilentMessageScope.h"
#include "framework/Units.h"
#include "imagelib/Hash.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/amMethodPreset.h"

#include <cmath>
#include <cstring>
#include <wx/cmdline.h>

amMethodSettings::~amMethodSettings() {
    values_.DeleteAll();
}

amMethodSettingValue* amMethodSettings::GetValueAt(int index) const {
    // An index out of range gives null, which GetValue, IsEnabled, IsOn and SetValue turn into
    // 0.0, false or no change.
    if (index < 0 || index >= values_.GetCount())
        return nullptr;
    return values_.GetAt(index);
}

void amMethodSettings::AddValue(amMethodSettingValue* value) {
    values_.Add(value);
}

float amMethodSettings::GetValue(int index) const {
    const amMethodSettingValue* value = GetValueAt(index);
    return value ? value->GetValue() : 0.0f;
}

bool amMethodSettings::IsEnabled(int index) const {
    const amMethodSettingValue* value = GetValueAt(index);
    return value && value->IsEnabled();
}

bool amMethodSettings::IsOn(int index) const {
    // Example: an enabled 1.7 truncates to 1 and is on; 0.9 and 2.0 are not on, and neither is a
    // disabled 1.0.
    return IsEnabled(index) && std::trunc(GetValue(index)) == 1.0f;
}

void amMethodSettings::SetValue(int index, const amMethodSettingValue& value) {
    amMethodSettingValue* target = GetValueAt(index);
    // Only the flag and the float are copied; the target keeps its own descriptor, and Set fires
    // its OnEnabledChanged.
    if (target)
        target->Set(value.IsEnabled(), value.GetValue());
}

int amMethodSettings::FindDescriptorByKey(const wxString& shortKey) const {
    for (int i = 0; i < GetCount(); ++i) {
        const FilterSettingInfo* descriptor = GetValueAt(i)->GetDescriptor();
        // Keys are matched without regard to case, and a descriptor without a short key is
        // skipped; when nothing matches, IsOnByKey gives false and GetValueByKey gives 0.0.
        if (descriptor && !descriptor->shortKey.empty() &&
            descriptor->shortKey.IsSameAs(shortKey, false))
            return i;
    }
    return -1;
}

bool amMethodSettings::IsOnByKey(const wxString& shortKey) const {
    const int index = FindDescriptorByKey(shortKey);
    return index >= 0 && IsOn(index);
}

float amMethodSettings::GetValueByKey(const wxString& shortKey) const {
    const int index = FindDescriptorByKey(shortKey);
    return index >= 0 ? GetValue(index) : 0.0f;
}

static bool GovernsFollowingSettings(const FilterSettingInfo* descriptor) {
    return descriptor && (descriptor->kind == SettingSwitch || descriptor->kind == SettingHeading);
}

int amMethodSettings::GetGovernedCount(int index) const {
    const amMethodSettingValue* value = GetValueAt(index);
    // Example: kinds Switch, Float, OnOff, Heading, Float give 2 for index 0, 1 for index 3, and 0
    // for either float.
    if (!value || !GovernsFollowingSettings(value->GetDescriptor()))
        return 0;
    int count = 0;
    for (int i = index + 1; i < GetCount(); ++i) {
        if (GovernsFollowingSettings(GetValueAt(i)->GetDescriptor()))
            break;
        ++count;
    }
    return count;
}

bool amMethodSettings::HasSameValues(const DynList<amMethodSettingValue>& values) const {
    if (values.GetCount() != GetCount())
        return false;
    for (int i = 0; i < GetCount(); ++i) {
        // Compared through operator==, so lists that differ only in the floats of disabled values,
        // or in what headings hold, still count as the same.
        if (*values.GetAt(i) != *GetValueAt(i))
            return false;
    }
    return true;
}

uint32_t amMethodSettings::GetHash() const {
    uint32_t key = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const amMethodSettingValue* value = GetValueAt(i);
        // Disabled values and headings are skipped, so a disabled value's float never moves the
        // key, in line with operator==. The rest feed their raw float bytes in index order.
        if (!value->IsEnabled() || value->IsHeading())
            continue;
        const float number = value->GetValue();
        uint8_t bytes[sizeof(float)];
        std::memcpy(bytes, &number, sizeof bytes);
        key = HashAccumulate(key, bytes, sizeof bytes);
    }
    return key;
}

std::unique_ptr<Filter> amMethodSettings::Clone() const {
    const Filter* prototype = GetResizeMethod(methodIndex_);
    // Null when the registry has no prototype for the method index, or when the prototype makes no
    // empty object.
    if (!prototype)
        return nullptr;
    std::unique_ptr<Filter> copy = prototype->CreateEmpty();
    if (copy)
        CopyValuesTo(*copy);
    return copy;
}

void amMethodSettings::CopyValuesTo(amMethodSettings& target) const {
    // Appends after whatever the target already holds, so the target must start empty to keep one
    // value per descriptor.
    for (int i = 0; i < GetCount(); ++i)
        target.AddValue(new amMethodSettingValue(*GetValueAt(i)));
    target.methodIndex_ = methodIndex_;
}

void amMethodSettings::ResetToDefaults() {
    // Both paths append, so reset gives one value per descriptor only on an object that holds no
    // values yet.
    if (const amMethodPreset* preset = GetDefaultPreset()) {
        preset->CopyValuesTo(*this);
        return;
    }
    // With every preset hidden the settings still need one value per descriptor.
    AppendBlankValues();
}

void amMethodSettings::AppendBlankValues() {
    if (const ResizeMethodLists* lists = GetResizeMethodLists(methodIndex_)) {
        for (const FilterSettingInfo* descriptor : lists->descriptors)
            AddValue(new amMethodSettingValue(descriptor, 0.0f, true));
    }
}

// The option string.

wxString amMethodSettings::ToOptionString() const {
    constexpr int kOptionDecimals = 4;
    wxString text;
    for (int i = 0; i < GetCount(); ++i) {
        const FilterSettingInfo* descriptor = GetValueAt(i)->GetDescriptor();
        if (!descriptor)
            continue;
        switch (descriptor->kind) {
        case SettingSwitch:
            // A switch that is not on, whether disabled or not at 1, is written as a bare flag. An
            // on switch leaves no trace, and FromOptionString reads an absent switch as on.
            if (!IsOn(i))
                text << "-" << descriptor->shortKey << " ";
            break;
        case SettingHeading:
            break;
        case SettingFloat:
            text << "-" << descriptor->shortKey << " "
                 << FormatNumber(GetValue(i), 0, 0, kOptionDecimals) << " ";
            break;
        case SettingOnOff:
            // Always written as 1 or 0: an enabled 1.0 gives 1, and a disabled 1.0 gives 0.
            text << "-" << descriptor->shortKey << " " << (IsOn(i) ? 1 : 0) << " ";
            break;
        }
    }
    text.Trim(true);
    return text;
}

namespace {

float ClampToDescriptor(double number, const FilterSettingInfo& descriptor) {
    double clamped = number;
    // Example with min 0 and max 1: an on-off 0.7 truncates to 0 and gives 0.0, and 3.0 clamps to
    // 1.0. A float of 5.25 under a max of 4 gives 4.
    if (clamped < descriptor.min)
        clamped = descriptor.min;
    if (clamped > descriptor.max)
        clamped = descriptor.max;
    if (descriptor.kind == SettingOnOff)
        return std::trunc(clamped) != 0.0 ? 1.0f : 0.0f;
    return static_cast<float>(clamped);
}

} // namespace

void amMethodSettings::FromOptionString(const wxString& text) {
    const wxArrayString arguments = wxCmdLineParser::ConvertStringToArgs(text);
    // When FindUnreadableArgument reports an index, the whole string is dropped and no value
    // changes.
    if (FindUnreadableArgument(arguments) >= 0)
        return;
    wxCmdLineParser parser;
    // Options come only from this method's descriptors: switches take no value and the rest take
    // strings, so a key of another method makes Parse fail.
    for (int i = 0; i < GetCount(); ++i) {
        const FilterSettingInfo* descriptor = GetValueAt(i)->GetDescriptor();
        if (!descriptor || descriptor->kind == SettingHeading)
            continue;
        if (descriptor->kind == SettingSwitch)
            parser.AddSwitch(descriptor->shortKey, descriptor->longKey, "Switch");
        else
            parser.AddOption(descriptor->shortKey, descriptor->longKey, "Param",
                             wxCMD_LINE_VAL_STRING);
    }
    SetParserArguments(parser, arguments);
    {
        SilentMessageScope silent;
        // A failed parse returns before any value is touched.
        if (parser.Parse(false) != 0)
            return;
    }

    for (int i = 0; i < GetCount(); ++i) {
        amMethodSettingValue* value = GetValueAt(i);
        const FilterSettingInfo* descriptor = value->GetDescriptor();
        if (!descriptor)
            continue;
        switch (descriptor->kind) {
        case SettingSwitch:
            if (parser.Found(descriptor->shortKey)) {
                // A switch given in the string is set off at 0.0, and its governed run is disabled
                // with its floats kept. An absent switch is set on at 1.0 and leaves that run's
                // flags as they were.
                value->Set(false, 0.0f);
                const int governed = GetGovernedCount(i);
                for (int k = i + 1; k <= i + governed; ++k)
                    GetValueAt(k)->Set(false, GetValueAt(k)->GetValue());
            } else {
                value->Set(true, 1.0f);
            }
            break;
        case SettingHeading:
            break;
        case SettingFloat:
        case SettingOnOff: {
            wxString found;
            double number = 0.0;
            // A value is taken only when it is present and reads as a decimal, and it is then
            // clamped; otherwise it stays as it was. The enabled flag is never changed here.
            if (parser.Found(descriptor->shortKey, &found) && ReadDecimalNumber(found, number))
                value->SetValue(ClampToDescriptor(number, *descriptor));
            break;
        }
        }
    }
}
