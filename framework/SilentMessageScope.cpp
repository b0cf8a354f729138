/*
 * Installs the keeping output on construction and puts back the previous output on destruction.
 */
#include "framework/SilentMessageScope.h"

SilentMessageScope::SilentMessageScope() : previous_(wxMessageOutput::Set(&keeping_)) {}

SilentMessageScope::~SilentMessageScope() {
    wxMessageOutput::Set(previous_);
}
