// The shell's side of the host services on language windows (66, 67, 68,
// commands/host/language_window_services.h; the windows' drag-and-drop
// properties of 524 and 525, commands/host/drag_property_services.h), over
// the area windows.
#pragma once

void InstallLanguageWindowServices();
void RemoveLanguageWindowServices();
