#include "framework/SilentMessageScope.h"

SilentMessageScope::SilentMessageScope() : previous_(wxMessageOutput::Set(&dropping_)) {}

SilentMessageScope::~SilentMessageScope() {
    wxMessageOutput::Set(previous_);
}
