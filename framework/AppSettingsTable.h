#pragma once

// The program's settings of its own key, named by index.

#include <wx/string.h>

enum class AppSetting : int {
    AutoPreview,
    OutputFormat,
    OriginalPrintUnit,
    OriginalDensityUnit,
    PixelUnit,
    PrintUnit,
    DensityUnit,
    BatchWasOpen,
    BatchOutputDirLocation,
    ShowResizeMethodSettings,
};

// The key names of the program's settings, in the order of AppSetting.
extern const char* const kAppSettingKeys[];
extern const int kAppSettingCount;

class AppSettingsTable {
public:
    // The keys are not copied. The application key (empty: the program's
    // registry name) and the sub-path go to the configuration layer.
    AppSettingsTable(const char* const* keys, int count, const wxString& appKey,
                     const wxString& subPath);

    // A setting outside the table reads as missing and writes nothing.
    bool ReadBool(AppSetting setting, bool& value) const;
    bool WriteBool(AppSetting setting, bool value);
    bool ReadString(AppSetting setting, wxString& value, const wxString& defaultValue) const;
    bool WriteString(AppSetting setting, const wxString& value);

private:
    const char* KeyOf(AppSetting setting) const; // null outside the table

    const char* const* keys_;
    int count_;
};
