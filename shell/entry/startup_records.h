// The records the program hands the layer once its frame exists: the
// application record (the frame, its client, the start-up flags, the
// command line, the current and the program's folders) and the globals
// record, whose refusal ends the start with the start-up error's text.
#pragma once

#include <cstdint>
#include <string>

// The start-up error's text for a code of the layer's globals check.
const char* StartupErrorText(int16_t code);
// Hands both records over; false, with *error "Initialization Error: TEXT",
// when the layer does not start.
bool StartToolboxGlobals(std::string* error);
