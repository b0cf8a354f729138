#pragma once

#include "imagelib/PtrList.h"

#include <cstdint>
#include <memory>
#include <vector>
#include <wx/string.h>

class Filter;
class PreviewCache;
class amMethodPreset;
class wxConfigBase;
struct FilterSettingInfo;

// The registered methods. A method's index is its position in registration order.
// The registry takes ownership of the prototype; registering it again changes nothing.
void RegisterResizeMethod(Filter* prototype, wxConfigBase& config);
int GetResizeMethodCount();
Filter* GetResizeMethod(int index); // null out of range
int FindResizeMethodById(uint32_t methodId);
// The last registered "vlxl", else the last "vltr", else the last method; -1 when none.
int GetDefaultResizeMethodIndex();
// New settings of the method (-1: the default method) holding its default preset's values.
std::unique_ptr<Filter> CreateResizeMethodSettings(int index);
void SaveDefaultPresetNames(); // at exit
// Whether another copy of the program changed the settings since the methods read their
// presets, at registration or when this last answered true; a look costs little.
bool StoredPresetsChanged();
void UnregisterResizeMethods();

// The process-wide preview cache, present while methods are registered.
PreviewCache* GetPreviewCache();

// What the registry keeps per method besides its prototype.
struct ResizeMethodLists {
    ResizeMethodLists() = default;
    ResizeMethodLists(const ResizeMethodLists&) = delete;
    ResizeMethodLists& operator=(const ResizeMethodLists&) = delete;
    ~ResizeMethodLists();

    std::vector<const FilterSettingInfo*> descriptors; // in table order, not owned
    DynList<amMethodPreset> presets;                   // built-in, user, then "Custom-made"
    wxString defaultPresetName;
};

ResizeMethodLists* GetResizeMethodLists(int methodIndex); // null when not registered
int AddResizeMethodLists(); // empty lists for the next method index, which it returns
