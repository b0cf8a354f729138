#pragma once

// Switches the whole process to a locale with a decimal comma for one test.

#include "support/ScopedEnvironment.h"

#include <clocale>
#include <locale>
#include <string>

// Sets the whole process to the German locale, where the decimal separator is a
// comma, and restores the C locale afterwards.
class GermanLocale {
public:
    GermanLocale() : m_environment("LC_ALL", "de_DE.UTF-8") {
        const char* name = std::setlocale(LC_ALL, "");
        m_active = name != nullptr && std::string(name).find("de_DE") != std::string::npos &&
                   std::string(std::localeconv()->decimal_point) == ",";
        if (m_active)
            m_previous = std::locale::global(std::locale(""));
    }
    ~GermanLocale() {
        if (m_active)
            std::locale::global(m_previous);
        std::setlocale(LC_ALL, "C");
    }
    bool Active() const { return m_active; }

private:
    ScopedEnvironmentVariable m_environment;
    bool m_active = false;
    std::locale m_previous;
};
