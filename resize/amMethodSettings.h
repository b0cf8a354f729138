#pragma once

#include "imagelib/PtrList.h"
#include "resize/FilterSettingInfo.h"
#include "resize/amMethodSettingValue.h"

#include <cstdint>
#include <memory>
#include <vector>
#include <wx/string.h>

class Filter;
class amMethodPreset;
class wxConfigBase;

// The values of one method, one per descriptor of the method in descriptor order, and the
// operations on the method's presets. Documents, presets, the method panel and the resize job
// each hold their own settings objects.
class amMethodSettings {
public:
    amMethodSettings() = default;
    amMethodSettings(const amMethodSettings&) = delete;
    amMethodSettings& operator=(const amMethodSettings&) = delete;
    virtual ~amMethodSettings();

    int GetMethodIndex() const { return methodIndex_; }
    void SetMethodIndex(int methodIndex) { methodIndex_ = methodIndex; }

    // The values; index = position in descriptor order.
    int GetCount() const { return values_.GetCount(); }
    amMethodSettingValue* GetValueAt(int index) const;
    const DynList<amMethodSettingValue>& GetValues() const { return values_; }
    void AddValue(amMethodSettingValue* value); // the settings own it
    float GetValue(int index) const;
    bool IsEnabled(int index) const;
    bool IsOn(int index) const;
    void SetValue(int index, const amMethodSettingValue& value);
    bool IsOnByKey(const wxString& shortKey) const;
    float GetValueByKey(const wxString& shortKey) const;
    int GetGovernedCount(int index) const;
    bool HasSameValues(const DynList<amMethodSettingValue>& values) const;
    uint32_t GetHash() const; // part of a document's preview-cache key

    // Copies: a new object of the method's class, and the values appended to another object.
    std::unique_ptr<Filter> Clone() const;
    virtual void CopyValuesTo(amMethodSettings& target) const;
    void ResetToDefaults();

    // The option string in which settings are stored: "-key value" items.
    wxString ToOptionString() const;
    void FromOptionString(const wxString& text);

    // Presets of this object's method (kept per method by the registry).
    static void RegisterSettings(Filter& prototype, wxConfigBase& config);
    // Takes in the user presets as the configuration holds them now, in its order, before
    // "Custom-made": those saved elsewhere are added, those no longer stored are deleted, and
    // values stored elsewhere replace their own. True when the list or a preset changed.
    bool TakeInCustomPresets(wxConfigBase& config);
    void AddPreset(amMethodPreset* preset, int index = -1); // the method's list owns it
    std::vector<amMethodPreset*> FilterPresets(int32_t value, int32_t mask) const;
    std::vector<amMethodPreset*> GetAllPresets() const;
    std::vector<amMethodPreset*> GetBuiltInPresets() const;
    std::vector<amMethodPreset*> GetEnabledPresets() const;
    amMethodPreset* FindPreset(const wxString& name, bool byDisplayName) const;
    amMethodPreset* FindEnabledPreset(const wxString& name, bool byDisplayName) const;
    wxString GetDefaultPresetName() const;
    void SetDefaultPresetName(const wxString& name);
    amMethodPreset* GetDefaultPreset() const;
    void AddCustomPreset(amMethodPreset* preset); // before "Custom-made"; not stored
    // False when the settings did not take it: RegistryLastRefusal says why.
    bool SaveCustomPreset(const amMethodPreset& preset) const;
    // A user preset only; one the settings refuse to give up stays.
    void DeleteCustomPreset(int index);

protected:
    // One value per descriptor of the method, each enabled with 0.0.
    void AppendBlankValues();

private:
    int FindDescriptorByKey(const wxString& shortKey) const;

    int32_t methodIndex_ = -1;
    DynList<amMethodSettingValue> values_;
};
