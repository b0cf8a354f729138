#pragma once

// A guard that turns the toolkit's assertions into test failures while it lives: in the
// program an assertion puts a box in front of the user, so a test that sets one off has
// found a fault.

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

class ToolkitAssertsFail {
public:
    ToolkitAssertsFail() : previous_(wxSetAssertHandler(&Fail)) {}
    ~ToolkitAssertsFail() { wxSetAssertHandler(previous_); }
    ToolkitAssertsFail(const ToolkitAssertsFail&) = delete;
    ToolkitAssertsFail& operator=(const ToolkitAssertsFail&) = delete;

private:
    static void Fail(const wxString& file, int line, const wxString& function,
                     const wxString& condition, const wxString& message) {
        ADD_FAILURE() << "toolkit assertion at " << file << ":" << line << " in " << function
                      << ": " << condition << " " << message;
    }

    wxAssertHandler_t previous_;
};
