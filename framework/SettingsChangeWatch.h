#pragma once

// Tells a list read from the settings whether another copy of the program has changed them since:
// the list is read again only then. A look costs a check of the settings files, not a read.

class SettingsChangeWatch {
public:
    // The settings as they are now count as seen.
    SettingsChangeWatch();

    // Whether the settings were read again from a file another copy changed since the last look
    // (or since the watch was made); either way, they now count as seen. A list that reads the
    // settings looks first, so that a change made while it reads is seen at the next look.
    bool Changed();

private:
    unsigned long seen_;
};
