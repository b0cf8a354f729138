#pragma once

// The event a numeric edit queues to itself after its value changed. It is a
// command event, so it climbs to the panels that hold the field; its id is the
// field's window id and its event object the field.

#include <wx/event.h>

wxDECLARE_EVENT(twEVT_VALUE_CHANGED, wxCommandEvent);
