/*
 * Converts between the selected documents' resize-method settings and the panel's control values.
 * ReadMethodSelection checks whether every document uses one method and marks each value where a
 * document differs from the first. ControlValuesForSettings turns that copy and its mixed flags
 * into control states. ApplyControlEdit writes one edited control back into every document.
 * BuildSettingsFromControls makes fresh settings of a chosen method, filling gaps from a preset or
 * from the first document. Switches rule the values that follow them, and the number they govern
 * is always taken from the first document.
 */
#include "app/MethodPanelValues.h"

#include "document/FilterDoc.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"

#include <cmath>

namespace {

// Null when the settings have no value at that index or the value has no descriptor.
const FilterSettingInfo* DescriptorOf(const amMethodSettings& settings, int index) {
    const amMethodSettingValue* value = settings.GetValueAt(index);
    return value != nullptr ? value->GetDescriptor() : nullptr;
}

// The value is truncated toward zero, so 1.0 and 1.7 count as on, while 0.9, 2.0 and -1.0 count as
// off.
bool IsSwitchOn(float value) {
    return std::trunc(value) == 1.0f;
}

// Only the method ids are compared; the setting values may differ.
bool HasSameMethod(const Filter& a, const Filter& b) {
    return a.GetMethodId() == b.GetMethodId();
}

// A switch edit never leaves a box undetermined in the documents: a box the program set to
// mixed stands for the first document's own switch.
int SwitchStateAfterEdit(const ControlValue& control, const FilterDoc& first, int index) {
    // A non-mixed state that is not kControlEnabled, kNoControl included, becomes disabled.
    if (control.state != kControlMixed)
        return control.state == kControlEnabled ? kControlEnabled : kControlDisabled;
    // When the box is mixed, the first document's switch float decides; with no settings in that
    // document, the result is disabled.
    const Filter* settings = first.GetMethodSettings();
    return settings != nullptr && IsSwitchOn(settings->GetValue(index)) ? kControlEnabled
                                                                        : kControlDisabled;
}

// The switch's flag goes to the settings it rules in every document, which keep their own
// numbers; their controls show the first document's, or mixed where the documents differ.
void ApplySwitchEdit(std::vector<ControlValue>& controls, int index, int state,
                     const std::vector<FilterDoc*>& documents) {
    // Example: a switch at index 3 that governs 2 settings gives last = 5, so settings 4 and 5
    // follow the new flag.
    const bool on = state == kControlEnabled;
    const float value = on ? 1.0f : 0.0f;
    controls[index] = {state, value};
    const Filter* first = documents.front()->GetMethodSettings();
    const int last = index + first->GetGovernedCount(index);
    for (FilterDoc* document : documents) {
        Filter* settings = document->GetMethodSettings();
        // A document whose settings end before last is skipped entirely, and its switch stays
        // unchanged.
        if (settings == nullptr || settings->GetValueAt(last) == nullptr)
            continue;
        settings->GetValueAt(index)->Set(on, value);
        // Governed values keep their numbers; only their enabled flags follow the switch.
        for (int g = index + 1; g <= last; ++g)
            settings->GetValueAt(g)->SetEnabled(on);
    }
    // The loop is also bounded by the number of controls, so a governed count from the documents
    // never writes past the end of the controls.
    for (int g = index + 1; g <= last && g < static_cast<int>(controls.size()); ++g) {
        bool mixed = false;
        for (const FilterDoc* document : documents) {
            const Filter* settings = document->GetMethodSettings();
            if (settings != nullptr && settings->GetValue(g) != first->GetValue(g))
                mixed = true;
        }
        // When the switch is turned off, every governed control shows disabled even where the
        // documents disagree. When it is on, a control shows mixed where they disagree and enabled
        // otherwise, and the value shown is always the first document's.
        controls[g] = {on && mixed ? kControlMixed : state, first->GetValue(g)};
    }
}

// A null preset, or an index past the preset's count, leaves the new settings' own value in place.
void TakePresetValue(Filter& settings, int index, const amMethodSettings* preset) {
    if (preset != nullptr && index < preset->GetCount())
        settings.SetValue(index, *preset->GetValueAt(index));
}

} // namespace

// Returns kNoDocument for an empty list or when the first document has no settings. It returns
// kSeveralMethods as soon as any document has no settings or has another method id.
MethodSelection ReadMethodSelection(const std::vector<FilterDoc*>& documents) {
    MethodSelection selection;
    if (documents.empty() || documents.front()->GetMethodSettings() == nullptr)
        return selection;
    const Filter& first = *documents.front()->GetMethodSettings();
    for (const FilterDoc* document : documents) {
        const Filter* settings = document->GetMethodSettings();
        if (settings == nullptr || !HasSameMethod(*settings, first)) {
            selection.kind = MethodSelectionKind::kSeveralMethods;
            return selection;
        }
    }
    selection.kind = MethodSelectionKind::kOneMethod;
    selection.settings = first.Clone();
    // There is one flag per value of the first document; a shorter document is compared only up to
    // its own count, so its missing values are never marked mixed.
    selection.mixed.assign(static_cast<size_t>(first.GetCount()), false);
    for (const FilterDoc* document : documents) {
        const Filter& settings = *document->GetMethodSettings();
        for (int j = 0; j < first.GetCount() && j < settings.GetCount(); ++j) {
            if (settings.GetValue(j) != first.GetValue(j))
                selection.mixed[static_cast<size_t>(j)] = true;
        }
    }
    return selection;
}

std::vector<ControlValue> ControlValuesForSettings(const amMethodSettings& settings,
                                                   const std::vector<bool>& mixed) {
    std::vector<ControlValue> controls(static_cast<size_t>(settings.GetCount()));
    // group holds the state of the latest switch or heading; it starts enabled, so values before
    // any switch show their own state.
    int group = kControlEnabled;
    for (int j = 0; j < settings.GetCount(); ++j) {
        const bool isMixed = static_cast<size_t>(j) < mixed.size() && mixed[static_cast<size_t>(j)];
        // A mixed value shows mixed whatever its own enabled flag is.
        const int own = isMixed                 ? kControlMixed
                        : settings.IsEnabled(j) ? kControlEnabled
                                                : kControlDisabled;
        ControlValue& control = controls[static_cast<size_t>(j)];
        control.value = settings.GetValue(j);
        const FilterSettingInfo* descriptor = DescriptorOf(settings, j);
        // A value without a descriptor is treated as a float.
        const SettingKind kind = descriptor != nullptr ? descriptor->kind : SettingFloat;
        switch (kind) {
        case SettingSwitch:
            control.state = own;
            // Example: a mixed or disabled switch makes the floats after it show disabled, because
            // only an enabled group lets them show their own state.
            group = own;
            break;
        case SettingHeading:
            control.state = kControlEnabled;
            group = kControlEnabled;
            break;
        case SettingFloat:
        case SettingOnOff:
            control.state = group == kControlEnabled ? own : kControlDisabled;
            break;
        }
    }
    return controls;
}

void ApplyControlEdit(std::vector<ControlValue>& controls, int index,
                      const std::vector<FilterDoc*>& documents) {
    // An index outside the controls, or an empty document list, changes nothing.
    if (index < 0 || index >= static_cast<int>(controls.size()) || documents.empty())
        return;
    const Filter* first = documents.front()->GetMethodSettings();
    const FilterSettingInfo* descriptor = first != nullptr ? DescriptorOf(*first, index) : nullptr;
    if (descriptor == nullptr)
        return;
    if (descriptor->kind == SettingSwitch) {
        const int state = SwitchStateAfterEdit(controls[index], *documents.front(), index);
        ApplySwitchEdit(controls, index, state, documents);
        return;
    }
    // A heading has no value to write.
    if (descriptor->kind == SettingHeading)
        return;
    // For a float or on-off setting, only the control's number is passed to each document that has
    // that index.
    for (FilterDoc* document : documents) {
        Filter* settings = document->GetMethodSettings();
        if (settings != nullptr && settings->GetValueAt(index) != nullptr)
            settings->GetValueAt(index)->SetValue(controls[index].value);
    }
}

std::unique_ptr<Filter> BuildSettingsFromControls(int methodIndex,
                                                  const std::vector<ControlValue>& controls,
                                                  const amMethodSettings* selectedPreset,
                                                  const amMethodSettings* firstDocument) {
    // Returns null when the method index yields no settings.
    std::unique_ptr<Filter> settings = CreateResizeMethodSettings(methodIndex);
    if (!settings)
        return nullptr;
    // The first document's floats fill mixed controls only when that document uses this same
    // method.
    const bool firstHasMethod =
        firstDocument != nullptr && firstDocument->GetMethodIndex() == methodIndex;
    for (int i = 0; i < settings->GetCount(); ++i) {
        const FilterSettingInfo* descriptor = DescriptorOf(*settings, i);
        // Headings keep the defaults of the new settings.
        if (descriptor == nullptr || descriptor->kind == SettingHeading)
            continue;
        const bool hasControl =
            i < static_cast<int>(controls.size()) && controls[i].state != kNoControl;
        if (!hasControl) {
            TakePresetValue(*settings, i, selectedPreset);
            continue;
        }
        const ControlValue& control = controls[i];
        // A control that is not mixed sets its enabled flag and its value directly; any state
        // other than kControlEnabled counts as disabled.
        if (control.state != kControlMixed) {
            settings->GetValueAt(i)->Set(control.state == kControlEnabled, control.value);
        } else if (firstHasMethod && i < firstDocument->GetCount()) {
            const float value = firstDocument->GetValue(i);
            // A mixed non-switch value is written enabled; a mixed switch is on only when the
            // first document's float truncates to 1.
            const bool enabled = descriptor->kind != SettingSwitch || IsSwitchOn(value);
            settings->GetValueAt(i)->Set(enabled, value);
        } else {
            TakePresetValue(*settings, i, selectedPreset);
        }
    }
    return settings;
}
