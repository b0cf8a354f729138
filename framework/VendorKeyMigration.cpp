#include "framework/VendorKeyMigration.h"

#include "framework/ProductTable.h"
#include "framework/qlProduct.h"
#include "platform/Registry.h"

#include <optional>
#include <string>

namespace {

constexpr const char* kEarlierVendorName = "Quenlore";
constexpr const char* kCommonKeyName = "Common";
constexpr const char* kInstallationDirValue = "InstallationDir";
constexpr RegistryHive kUserHive = RegistryHive::CurrentUser;

std::string KeyBelow(const char* vendor, const wxString& name) {
    return std::string("Software\\") + vendor + "\\" + std::string(name.utf8_str());
}

// A product's migration: an installation folder that an earlier key held on its
// own waits for the copy of a later earlier name.
class ProductMigration {
public:
    // Copies the earlier key to the new one in the current user's hive; false
    // when nothing was copied.
    bool CopySubkey(const wxString& earlierName, const wxString& newName,
                    bool severalEarlierNames) {
        const std::string target = KeyBelow(kVendorName, newName);
        const std::string source = KeyBelow(kEarlierVendorName, earlierName);
        if (RegistryKeyExists(kUserHive, target) || !RegistryKeyExists(kUserHive, source))
            return false;
        const std::vector<std::string> values = RegistryValueNames(kUserHive, source);
        if (values.empty() && RegistrySubkeyNames(kUserHive, source).empty())
            return false;
        if (severalEarlierNames && values.size() == 1 &&
            RegistryNamesEqual(values[0], kInstallationDirValue)) {
            installationDir_ = RegistryQueryValue(kUserHive, source, kInstallationDirValue);
            return false;
        }
        if (!RegistryCopyKey(kUserHive, source, target))
            return false;
        if (installationDir_ &&
            !RegistryQueryValue(kUserHive, target, kInstallationDirValue).has_value()) {
            RegistrySetValue(kUserHive, target, kInstallationDirValue, *installationDir_);
        }
        return true;
    }

private:
    std::optional<RegistryValue> installationDir_;
};

void MigrateProducts() {
    for (const qlProduct& product : GetProductDescriptors()) {
        const std::vector<wxString> earlierNames = product.GetEarlierKeyNames();
        const wxString newName = GetProductRegistryName(product.GetCode());
        ProductMigration migration;
        for (const wxString& earlierName : earlierNames) {
            if (migration.CopySubkey(earlierName, newName, earlierNames.size() > 1))
                break;
        }
    }
    ProductMigration().CopySubkey(kCommonKeyName, kCommonKeyName, false);
}

// The print application keeps a subkey named after the vendor; it follows the new name.
void RenamePrintApplicationVendorKey(RegistryHive hive) {
    const std::string printKey =
        KeyBelow(kVendorName, GetProductRegistryName(kPrintApplicationCode));
    const std::string earlier = printKey + "\\" + kEarlierVendorName;
    if (RegistryKeyExists(hive, earlier))
        RegistryRenameKey(hive, earlier, kVendorName);
}

void MigrationPass(RegistryHive hive) {
    // Creating the vendor key is also the test whether the hive can be written.
    if (!RegistryCreateKey(hive, std::string("Software\\") + kVendorName))
        return;
    MigrateProducts();
    RenamePrintApplicationVendorKey(hive);
}

} // namespace

void MigrateVendorKeys() {
    MigrationPass(RegistryHive::CurrentUser);
    MigrationPass(RegistryHive::LocalMachine);
}
