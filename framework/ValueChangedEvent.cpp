/*
 * Defines the event type once for every user of its declaration.
 */
#include "framework/ValueChangedEvent.h"

wxDEFINE_EVENT(twEVT_VALUE_CHANGED, wxCommandEvent);
