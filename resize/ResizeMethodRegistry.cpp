/*
 * Keeps the process-wide registry of resize methods: owned prototypes in registration order,
 * per-method lists filled separately, a preview cache and a settings-change watch. The cache and
 * watch are created lazily by the first registration and dropped by UnregisterResizeMethods, so a
 * later registration creates them again. Lookups work by index or by method id. Registration reads
 * a method's stored settings and then resets the prototype to its defaults.
 */
#include "resize/ResizeMethodRegistry.h"

#include "framework/Config.h"
#include "framework/SettingsChangeWatch.h"
#include "imagelib/PreviewCache.h"
#include "resize/Filter.h"
#include "resize/amMethodPreset.h"

#include <wx/config.h>

namespace {

// Touched on the GUI thread only, while no job runs.
DynList<Filter> g_methods;
// Indexed by the values AddResizeMethodLists returns; it grows apart from g_methods, so its size
// need not equal the method count.
std::vector<std::unique_ptr<ResizeMethodLists>> g_methodLists;
std::unique_ptr<PreviewCache> g_previewCache;
// Made before the first method reads its presets.
std::unique_ptr<SettingsChangeWatch> g_presetsWatch;

// FindResizeMethodById answers -1 for this id at once, even if a registered method carries it.
constexpr uint32_t kNoMethodId = MakeMethodId(' ', ' ', ' ', ' ');
constexpr uint32_t kVeltraneXlId = MakeMethodId('v', 'l', 'x', 'l');
constexpr uint32_t kVeltraneId = MakeMethodId('v', 'l', 't', 'r');

// Searches from the end so that, among methods sharing an id, the latest registration wins.
int FindLastMethodWithId(uint32_t methodId) {
    for (int i = g_methods.GetCount() - 1; i >= 0; --i) {
        if (g_methods.GetAt(i)->GetMethodId() == methodId)
            return i;
    }
    return -1;
}

} // namespace

// Only the presets are deleted here; the descriptors are not owned.
ResizeMethodLists::~ResizeMethodLists() {
    presets.DeleteAll();
}

void RegisterResizeMethod(Filter* prototype, wxConfigBase& config) {
    if (!prototype)
        return;
    // The cache is created only when the registry is empty, so it exists from the first
    // registration until UnregisterResizeMethods.
    if (g_methods.GetCount() == 0 && !g_previewCache)
        g_previewCache = std::make_unique<PreviewCache>();
    // A prototype already held returns without reading its settings again and without being added
    // twice.
    if (g_methods.IndexOf(prototype, 0) >= 0)
        return;
    if (!g_presetsWatch)
        g_presetsWatch = std::make_unique<SettingsChangeWatch>();
    // The stored settings are registered before the reset, so the prototype ends up holding its
    // default values.
    amMethodSettings::RegisterSettings(*prototype, config);
    prototype->ResetToDefaults();
    g_methods.Add(prototype);
}

int GetResizeMethodCount() {
    return g_methods.GetCount();
}

Filter* GetResizeMethod(int index) {
    if (index < 0 || index >= g_methods.GetCount())
        return nullptr;
    return g_methods.GetAt(index);
}

// Scans from the front, so with duplicate ids this returns the earliest method while
// GetDefaultResizeMethodIndex prefers the latest.
int FindResizeMethodById(uint32_t methodId) {
    if (methodId == kNoMethodId)
        return -1;
    for (int i = 0; i < g_methods.GetCount(); ++i) {
        if (g_methods.GetAt(i)->GetMethodId() == methodId)
            return i;
    }
    return -1;
}

int GetDefaultResizeMethodIndex() {
    int index = FindLastMethodWithId(kVeltraneXlId);
    if (index < 0)
        index = FindLastMethodWithId(kVeltraneId);
    // With neither id present the last method is the default: nine registered methods give 8, and
    // an empty registry gives 0 - 1 = -1.
    if (index < 0)
        index = g_methods.GetCount() - 1;
    return index;
}

std::unique_ptr<Filter> CreateResizeMethodSettings(int index) {
    // When the default index is itself -1 (no methods), GetResizeMethod returns null and so does
    // this function.
    const Filter* prototype = GetResizeMethod(index == -1 ? GetDefaultResizeMethodIndex() : index);
    if (!prototype)
        return nullptr;
    // The new object comes from the prototype's CreateEmpty and is reset to defaults only when
    // that call returns something.
    std::unique_ptr<Filter> settings = prototype->CreateEmpty();
    if (settings)
        settings->ResetToDefaults();
    return settings;
}

void SaveDefaultPresetNames() {
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    if (!config)
        return;
    for (int i = 0; i < g_methods.GetCount(); ++i) {
        const Filter* method = g_methods.GetAt(i);
        // Each method writes under its own key group; an empty default name removes an existing
        // entry, and the group goes too if that leaves it empty.
        config->SetPath("/Resize Methods/" + method->GetKey());
        const wxString name = method->GetDefaultPresetName();
        if (!name.empty())
            config->Write("DefaultPreset", name);
        else if (config->HasEntry("DefaultPreset"))
            config->DeleteEntry("DefaultPreset", true);
    }
}

void UnregisterResizeMethods() {
    // The lists go first, each destructor deleting its presets, before the prototypes themselves
    // are deleted.
    while (!g_methodLists.empty())
        g_methodLists.pop_back();
    g_methods.DeleteAll();
    // Dropping the cache and watch lets the next RegisterResizeMethod create fresh ones.
    g_previewCache.reset();
    g_presetsWatch.reset();
}

bool StoredPresetsChanged() {
    // False when no watch exists, that is before any registration or after unregistering.
    return g_presetsWatch && g_presetsWatch->Changed();
}

PreviewCache* GetPreviewCache() {
    return g_previewCache.get();
}

ResizeMethodLists* GetResizeMethodLists(int methodIndex) {
    if (methodIndex < 0 || methodIndex >= static_cast<int>(g_methodLists.size()))
        return nullptr;
    return g_methodLists[static_cast<size_t>(methodIndex)].get();
}

int AddResizeMethodLists() {
    g_methodLists.push_back(std::make_unique<ResizeMethodLists>());
    // The new entry is the last one, so its index is the new size minus one.
    return static_cast<int>(g_methodLists.size()) - 1;
}
