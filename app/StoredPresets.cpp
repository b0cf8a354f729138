/*
 * Rereads each resize method's stored presets and collects the indexes of the methods whose list
 * or hidden presets changed.
 */
#include "app/StoredPresets.h"

#include "app/Preferences.h"
#include "framework/Config.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"

#include <memory>
#include <wx/confbase.h>

std::vector<int> ReadStoredPresetsAgain() {
    std::vector<int> changed;
    const std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    for (int index = 0; index < GetResizeMethodCount(); ++index) {
        Filter& method = *GetResizeMethod(index);
        // Computed first so that LoadDisabledPresets runs for every method; placed after || it
        // would be skipped whenever the list changed.
        const bool listChanged = method.TakeInCustomPresets(*config);
        // Presets read anew are shown: the stored names hide them again.
        if (LoadDisabledPresets(method, *config) || listChanged)
            changed.push_back(index);
    }
    return changed;
}
