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
    GermanLocale() : environment_("LC_ALL", "de_DE.UTF-8") {
        const char* name = std::setlocale(LC_ALL, "");
        active_ = name != nullptr && std::string(name).find("de_DE") != std::string::npos &&
                  std::string(std::localeconv()->decimal_point) == ",";
        if (active_)
            previous_ = std::locale::global(std::locale(""));
    }
    ~GermanLocale() {
        if (active_)
            std::locale::global(previous_);
        std::setlocale(LC_ALL, "C");
    }
    bool Active() const { return active_; }

private:
    ScopedEnvironmentVariable environment_;
    bool active_ = false;
    std::locale previous_;
};
