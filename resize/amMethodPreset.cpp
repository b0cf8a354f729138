/*
 * Keeps each resize method's list of presets and mirrors its user presets in the configuration,
 * one group per preset named by an escaped form of the preset's name with the option string under
 * "Settings". RegisterSettings builds the list once: built-in presets from DefineSettings, then
 * the user presets read from the configuration, then "Custom-made", which the code keeps last.
 * AddCustomPreset, SaveCustomPreset and DeleteCustomPreset change one user preset in the list and
 * in the configuration. TakeInCustomPresets brings an existing list into line with the
 * configuration again, keeping the objects of presets whose names still match.
 */
#include "resize/amMethodPreset.h"

#include "framework/Config.h"
#include "framework/Translations.h"
#include "platform/Registry.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include <wx/config.h>

// A new preset takes its method's index and a blank value for each setting; FromOptionString or
// SetValue fill them in later.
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

// A leading '.' is escaped along with the path separators and the escape sign itself, so that no
// decoded name can change the configuration path it is stored under.
static bool NeedsEscape(wxUniChar c, size_t position) {
    return c == '/' || c == '\\' || c == kGroupNameEscape || (position == 0 && c == '.');
}

// Each escaped character is ASCII, so its code always takes exactly two hex digits: ".a/b" becomes
// "%2Ea%2Fb".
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

// Reverses EncodePresetGroupName; a '%' without two hex digits after it is kept as it stands, so
// "%2" and "%zz" come back unchanged.
wxString DecodePresetGroupName(const wxString& groupName) {
    wxString decoded;
    const size_t length = groupName.length();
    for (size_t i = 0; i < length; ++i) {
        const wxUniChar c = groupName[i];
        // i + 2 < length makes sure both digits are present: in "%2F", of length 3, i = 0 passes
        // and yields '/'.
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

namespace {

// A user preset as the configuration holds it.
struct StoredPreset {
    wxString groupName;
    wxString text; // the option string
};

// The user presets stored for the method, in the configuration's order; a group without a
// readable "Settings" entry holds none.
std::vector<StoredPreset> ReadStoredPresets(wxConfigBase& config, const wxString& methodKey) {
    // The path is absolute, so the read does not depend on where earlier calls left the
    // configuration.
    config.SetPath("/Custom presets/" + methodKey);
    // Collected first: reading an entry below a group moves the enumeration's path.
    std::vector<wxString> groups;
    wxString group;
    long cookie = 0;
    for (bool more = config.GetFirstGroup(group, cookie); more;
         more = config.GetNextGroup(group, cookie))
        groups.push_back(group);
    std::vector<StoredPreset> stored;
    for (const wxString& groupName : groups) {
        wxString text;
        // A group whose "Settings" entry cannot be read is skipped rather than turned into a blank
        // preset.
        if (config.Read(groupName + "/Settings", &text))
            stored.push_back({groupName, text});
    }
    return stored;
}

std::unique_ptr<amMethodPreset> MakeUserPreset(const amMethodSettings& method,
                                               const StoredPreset& stored) {
    auto preset = std::make_unique<amMethodPreset>(method, DecodePresetGroupName(stored.groupName));
    // The flags are set after the values are parsed, and the stored text is kept so that
    // TakeInStoredValues can see later whether the entry changed.
    preset->FromOptionString(stored.text);
    preset->SetFlags(amMethodPreset::kUserFlags);
    preset->SetStoredText(stored.text);
    return preset;
}

// Gives the preset the values of its stored option string when that is not the one read last;
// true when a value changed.
bool TakeInStoredValues(amMethodPreset& preset, const wxString& text) {
    // Comparing the raw text first skips the parse when the entry has not changed since it was
    // last read.
    if (text == preset.GetStoredText())
        return false;
    preset.SetStoredText(text);
    // A blank copy of the same method parses the text, so the preset is left untouched when the
    // parsed values turn out to be the same.
    amMethodPreset stored(preset, preset.GetName());
    stored.FromOptionString(text);
    if (preset.HasSameValues(stored.GetValues()))
        return false;
    for (int i = 0; i < preset.GetCount(); ++i)
        preset.SetValue(i, *stored.GetValueAt(i));
    return true;
}

// A preset's name as the settings compare the names of their groups.
std::string FoldedName(const wxString& name) {
    return RegistryFoldedName(std::string(name.utf8_str()));
}

} // namespace

void amMethodSettings::RegisterSettings(Filter& prototype, wxConfigBase& config) {
    const int methodIndex = AddResizeMethodLists();
    // The index has to be set before any AddPreset call, because AddPreset finds the list through
    // it and deletes the preset when there is none.
    prototype.SetMethodIndex(methodIndex);
    ResizeMethodLists* lists = GetResizeMethodLists(methodIndex);

    config.SetPath("/Resize Methods/" + prototype.GetKey());
    lists->defaultPresetName = config.Read("DefaultPreset", wxString());

    prototype.DefineSettings();

    // "Custom-made" starts from the values and enabled states of the first enabled preset; if no
    // preset is enabled, it keeps its blank values.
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
    // The insertion point starts at the index of "Custom-made" and moves up with each insert: with
    // three built-ins, the first user preset goes to 3, the second to 4, and "Custom-made" ends at
    // 5.
    for (const StoredPreset& stored : ReadStoredPresets(config, prototype.GetKey()))
        prototype.AddPreset(MakeUserPreset(prototype, stored).release(), userPresetIndex++);
}

void amMethodSettings::AddPreset(amMethodPreset* preset, int index) {
    ResizeMethodLists* lists = GetResizeMethodLists(methodIndex_);
    // AddPreset takes ownership of the preset, so when no list exists it frees the preset instead
    // of leaking it.
    if (!lists) {
        delete preset;
        return;
    }
    // A negative or past-the-end index appends the preset.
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
            // Only the bits in the mask are compared, so a zero mask matches every preset.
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
        // The names are compared without regard to case, and the first match in list order wins.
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
    // The default is looked up by stored name among enabled presets only; if it is missing or
    // disabled, the first enabled preset is used, and null is returned when none is enabled.
    if (!name.empty()) {
        if (amMethodPreset* preset = FindEnabledPreset(name, false))
            return preset;
    }
    const std::vector<amMethodPreset*> enabled = GetEnabledPresets();
    return enabled.empty() ? nullptr : enabled.front();
}

void amMethodSettings::AddCustomPreset(amMethodPreset* preset) {
    // Clearing the translated flag makes the display name the name as it was given.
    preset->SetFlags((preset->GetFlags() | PresetUserDefined) & ~PresetNameTranslated);
    const int count = static_cast<int>(GetAllPresets().size());
    // Inserting at count - 1 keeps "Custom-made" last; an empty list simply appends.
    AddPreset(preset, count > 0 ? count - 1 : -1);
}

bool amMethodSettings::SaveCustomPreset(const amMethodPreset& preset) const {
    const Filter* method = GetResizeMethod(methodIndex_);
    if (!method)
        return false;
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    if (!config)
        return false;
    // The group name is escaped the same way DeleteCustomPreset and ReadStoredPresets expect, so
    // the three agree on where each preset lives.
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
    // Built-in presets have no group in the configuration and are never removed.
    if (!preset->IsUserDefined())
        return;
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    // When no configuration can be created, the preset is taken out of the list anyway; a failed
    // delete of the group keeps it listed instead.
    if (config) {
        config->SetPath("Custom presets/" + method->GetKey());
        // Listed as long as the settings hold it, as it will be at the next start.
        if (!config->DeleteGroup(EncodePresetGroupName(preset->GetName())))
            return;
    }
    lists->presets.DeleteAt(index);
}

bool amMethodSettings::TakeInCustomPresets(wxConfigBase& config) {
    ResizeMethodLists* lists = GetResizeMethodLists(methodIndex_);
    const Filter* method = GetResizeMethod(methodIndex_);
    if (!lists || !method || lists->presets.IsEmpty())
        return false;
    DynList<amMethodPreset>& presets = lists->presets;
    // This assumes "Custom-made" is the last preset, as RegisterSettings and AddCustomPreset
    // arrange.
    const int customMadeIndex = presets.GetCount() - 1;
    std::vector<amMethodPreset*> builtIn;
    std::vector<amMethodPreset*> before;
    // Names repeat only in a file edited by hand; each stored one then takes the next preset.
    std::unordered_map<std::string, std::deque<amMethodPreset*>> byName;
    for (int i = 0; i < customMadeIndex; ++i) {
        amMethodPreset* preset = presets.GetAt(i);
        if (!preset->IsUserDefined()) {
            builtIn.push_back(preset);
            continue;
        }
        before.push_back(preset);
        byName[FoldedName(preset->GetName())].push_back(preset);
    }
    std::vector<amMethodPreset*> after;
    bool valuesChanged = false;
    for (const StoredPreset& stored : ReadStoredPresets(config, method->GetKey())) {
        // Existing presets are matched by folded name, each stored entry taking the next unmatched
        // preset of that name, so duplicates pair off in order and any extra entries become new
        // presets.
        const auto same = byName.find(FoldedName(DecodePresetGroupName(stored.groupName)));
        if (same == byName.end() || same->second.empty()) {
            after.push_back(MakeUserPreset(*this, stored).release());
            continue;
        }
        amMethodPreset* preset = same->second.front();
        same->second.pop_front();
        valuesChanged = TakeInStoredValues(*preset, stored.text) || valuesChanged;
        after.push_back(preset);
    }
    // The lists hold pointers, so equality means the same presets in the same order; then only the
    // value changes are reported.
    if (after == before)
        return valuesChanged;
    amMethodPreset* customMade = presets.GetAt(customMadeIndex);
    // The list is rebuilt with the built-ins first, then the user presets in configuration order,
    // then "Custom-made". For example, [A, B, u1, u2, Custom] with u2 and u3 stored becomes [A, B,
    // u2, u3, Custom].
    presets.Clear();
    for (amMethodPreset* preset : builtIn)
        presets.Add(preset);
    for (amMethodPreset* preset : after)
        presets.Add(preset);
    presets.Add(customMade);
    // What is no longer stored goes.
    for (auto& [name, left] : byName) {
        for (amMethodPreset* preset : left)
            delete preset;
    }
    return true;
}
