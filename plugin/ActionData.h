#pragma once

#include "plugin/FilterHostInterface.h"

// Recorded parameters: the one text item 'aeSA' the host records for the filter and plays
// back. The plug-in never looks inside the text.

// True when the host offers its descriptor procedures and does not ask for the dialog
// (playInfo 1). Fills the recorded text of the globals when the descriptor holds 'aeSA'
// (a later item replaces an earlier one), then disposes of the host's descriptor.
bool ReadActionData();

// Records the text the application returned under 'aeSA' in a new descriptor for the host.
int16_t WriteForAction();

// An owned (malloc) NUL-terminated copy of the reader's current text item, or null.
char* get_cstring (ReadDescriptorRef reader);
// Puts the text (up to its NUL) under the key; the host's result.
OSErr16 put_cstring (WriteDescriptorRef writer, OSType key, const char* text);

// Whether the host's descriptor procedures are there with the tables this plug-in uses.
bool hasDescriptorProcs (const FilterRecord& record);
