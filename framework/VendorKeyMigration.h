#pragma once

// Copies the settings that the maker's programs kept under the earlier vendor
// name "Quenlore" to the current vendor key, once: a key that exists under the
// current vendor is never copied over. The earlier keys stay. A key that cannot
// be copied stays as it was and start-up goes on.

// Runs for the current user, then for the machine where its hive can be written.
void MigrateVendorKeys();
