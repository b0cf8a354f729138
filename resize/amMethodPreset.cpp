#include "resize/amMethodPreset.h"

#include "framework/Config.h"
#include "framework/Translations.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"

#include <memory>
#include <wx/config.h>

amMethodPreset::amMethodPreset(const amMethodSettings& method, const wxString& name) : name_(name) {
    SetMethodIndex(method.GetMethodIndex());
    AppendBlankValues();
}

wxString amMethodPreset::GetDisplayName() const {
    if (flags_ & PresetNameTranslated)
        return translate(name_.utf8_str());
    return name_;
}

// Group names of user presets.

static constexpr wxChar kGroupNameEscape = '%';

static bool NeedsEscape(wxUniChar c, size_t position) {
    return c == '/' || c == '\\' || c == kGroupNameEscape || (position == 0 && c == '.');
}

wxString EncodePresetGroupName(const wxString& name) {
    wxString encoded;
    size_t position = 0;
    for (wxUniChar c : name) {
        if (NeedsEscape(c, position))
            encoded << wxString::Format("%%%02X", static_cast<unsigned>(c.GetValue()));
        else
            encoded << c;
        ++position;
    }
    return encoded;
}

static int HexDigitValue(wxUniChar c) {
    if (c >= '0' && c <= '9')
        return static_cast<int>(c.GetValue() - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c.GetValue() - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c.GetValue() - 'a' + 10);
    return -1;
}

wxString DecodePresetGroupName(const wxString& groupName) {
    wxString decoded;
    const size_t length = groupName.length();
    for (size_t i = 0; i < length; ++i) {
        const wxUniChar c = groupName[i];
        if (c == kGroupNameEscape && i + 2 < length) {
            const int high = HexDigitValue(groupName[i + 1]);
            const int low = HexDigitValue(groupName[i + 2]);
            if (high >= 0 && low >= 0) {
                decoded << wxUniChar(high * 16 + low);
                i += 2;
                continue;
            }
        }
        decoded << c;
    }
    return decoded;
}

// The preset operations of a method's settings.

void amMethodSettings::RegisterSettings(Filter& prototype, wxConfigBase& config) {
    const int methodIndex = AddResizeMethodLists();
    prototype.SetMethodIndex(methodIndex);
    ResizeMethodLists* lists = GetResizeMethodLists(methodIndex);

    config.SetPath("/Resize Methods/" + prototype.GetKey());
    lists->defaultPresetName = config.Read("DefaultPreset", wxString());

    prototype.DefineSettings();

    auto customMade = std::make_unique<amMethodPreset>(prototype, "Custom-made");
    customMade->SetFlags(amMethodPreset::kCustomMadeFlags);
    const std::vector<amMethodPreset*> enabled = prototype.GetEnabledPresets();
    if (!enabled.empty()) {
        for (int i = 0; i < customMade->GetCount(); ++i) {
            amMethodSettingValue* value = customMade->GetValueAt(i);
            value->SetEnabled(enabled.front()->IsEnabled(i));
            value->SetValue(enabled.front()->GetValue(i));
        }
    }
    prototype.AddPreset(customMade.release());

    // User presets go before "Custom-made", the last one, in the configuration's order.
    int userPresetIndex = static_cast<int>(prototype.GetAllPresets().size()) - 1;
    config.SetPath("/Custom presets/" + prototype.GetKey());
    // Collected first: reading an entry below a group moves the enumeration's path.
    std::vector<wxString> groups;
    wxString group;
    long cookie = 0;
    for (bool more = config.GetFirstGroup(group, cookie); more;
         more = config.GetNextGroup(group, cookie))
        groups.push_back(group);
    for (const wxString& groupName : groups) {
        wxString optionString;
        if (!config.Read(groupName + "/Settings", &optionString))
            continue;
        auto preset = std::make_unique<amMethodPreset>(prototype, DecodePresetGroupName(groupName));
        preset->FromOptionString(optionString);
        preset->SetFlags(amMethodPreset::kUserFlags);
        prototype.AddPreset(preset.release(), userPresetIndex++);
    }
}

void amMethodSettings::AddPreset(amMethodPreset* preset, int index) {
    ResizeMethodLists* lists = GetResizeMethodLists(methodIndex_);
    if (!lists) {
        delete preset;
        return;
    }
    if (index < 0 || index >= lists->presets.GetCount())
        lists->presets.Add(preset);
    else
        lists->presets.InsertAt(index, preset);
}

std::vector<amMethodPreset*> amMethodSettings::FilterPresets(int32_t value, int32_t mask) const {
    std::vector<amMethodPreset*> presets;
    if (const ResizeMethodLists* lists = GetResizeMethodLists(methodIndex_)) {
        for (int i = 0; i < lists->presets.GetCount(); ++i) {
            amMethodPreset* preset = lists->presets.GetAt(i);
            if ((preset->GetFlags() & mask) == (value & mask))
                presets.push_back(preset);
        }
    }
    return presets;
}

std::vector<amMethodPreset*> amMethodSettings::GetAllPresets() const {
    return FilterPresets(0, 0);
}

std::vector<amMethodPreset*> amMethodSettings::GetBuiltInPresets() const {
    return FilterPresets(0, PresetUserDefined);
}

std::vector<amMethodPreset*> amMethodSettings::GetEnabledPresets() const {
    return FilterPresets(PresetEnabled, PresetEnabled);
}

static amMethodPreset* FindPresetIn(const std::vector<amMethodPreset*>& presets,
                                    const wxString& name, bool byDisplayName) {
    for (amMethodPreset* preset : presets) {
        const wxString candidate = byDisplayName ? preset->GetDisplayName() : preset->GetName();
        if (candidate.IsSameAs(name, false))
            return preset;
    }
    return nullptr;
}

amMethodPreset* amMethodSettings::FindPreset(const wxString& name, bool byDisplayName) const {
    return FindPresetIn(GetAllPresets(), name, byDisplayName);
}

amMethodPreset* amMethodSettings::FindEnabledPreset(const wxString& name,
                                                    bool byDisplayName) const {
    return FindPresetIn(GetEnabledPresets(), name, byDisplayName);
}

wxString amMethodSettings::GetDefaultPresetName() const {
    const ResizeMethodLists* lists = GetResizeMethodLists(methodIndex_);
    return lists ? lists->defaultPresetName : wxString();
}

void amMethodSettings::SetDefaultPresetName(const wxString& name) {
    if (ResizeMethodLists* lists = GetResizeMethodLists(methodIndex_))
        lists->defaultPresetName = name;
}

amMethodPreset* amMethodSettings::GetDefaultPreset() const {
    const wxString name = GetDefaultPresetName();
    if (!name.empty()) {
        if (amMethodPreset* preset = FindEnabledPreset(name, false))
            return preset;
    }
    const std::vector<amMethodPreset*> enabled = GetEnabledPresets();
    return enabled.empty() ? nullptr : enabled.front();
}

void amMethodSettings::AddCustomPreset(amMethodPreset* preset) {
    preset->SetFlags((preset->GetFlags() | PresetUserDefined) & ~PresetNameTranslated);
    const int count = static_cast<int>(GetAllPresets().size());
    AddPreset(preset, count > 0 ? count - 1 : -1);
}

bool amMethodSettings::SaveCustomPreset(const amMethodPreset& preset) const {
    const Filter* method = GetResizeMethod(methodIndex_);
    if (!method)
        return false;
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    if (!config)
        return false;
    config->SetPath("Custom presets/" + method->GetKey() + "/" +
                    EncodePresetGroupName(preset.GetName()));
    return config->Write("Settings", preset.ToOptionString());
}

void amMethodSettings::DeleteCustomPreset(int index) {
    ResizeMethodLists* lists = GetResizeMethodLists(methodIndex_);
    const Filter* method = GetResizeMethod(methodIndex_);
    if (!lists || !method || index < 0 || index >= lists->presets.GetCount())
        return;
    const amMethodPreset* preset = lists->presets.GetAt(index);
    if (!preset->IsUserDefined())
        return;
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    if (config) {
        config->SetPath("Custom presets/" + method->GetKey());
        // Listed as long as the settings hold it, as it will be at the next start.
        if (!config->DeleteGroup(EncodePresetGroupName(preset->GetName())))
            return;
    }
    lists->presets.DeleteAt(index);
}
