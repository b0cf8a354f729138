#pragma once

// A configuration whose string writes go to the machine hive, and to the current
// user when the machine hive refuses them. Everything else behaves like the
// current user's configuration of the same name, reading the machine hive for
// what the user lacks.

#include "framework/RegistryConfig.h"

class qlGlobalConfig : public RegistryConfig {
public:
    // Empty names become the running application's own names.
    qlGlobalConfig(const wxString& appName, const wxString& vendorName);

protected:
    bool DoWriteString(const wxString& key, const wxString& value) override;
};
