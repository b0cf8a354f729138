/*
 * Repairs the outside bytes with SafeUtf8, then converts the repaired UTF-8 to a wxString.
 */
#include "framework/FromOutsideUtf8.h"

#include "platform/SafeUtf8.h"

wxString FromOutsideUtf8(std::string_view bytes) {
    const std::string safe = SafeUtf8(bytes);
    return wxString::FromUTF8(safe.data(), safe.size());
}
