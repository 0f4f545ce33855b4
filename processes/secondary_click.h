// The two secondary-click flags of the application: both set when a
// mouse-down reaches a process while the secondary button is down, both
// cleared when a mouse-down comes without it and when the data-entry event
// handling has taken the click.  Commands 712 and 713 read them.
#pragma once

#include <cstdint>

extern uint8_t SecondaryClickFlags[2];

// A mouse-down reached the process manager's event handling with the mouse
// buttons down (1 primary, 2 secondary, 3 both).
void NoteMouseDownButtons(int32_t buttons);
void ClearSecondaryClickFlags();
