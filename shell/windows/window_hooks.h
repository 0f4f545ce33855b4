// The window layer's answers to the layers beneath it: the process layer's
// platform events, routing, pending updates and activations, window
// existence and a process's windows (ProcessWindowHooks); the kernel's and
// the runtime's window, port and menu-bar helpers.  Installed at start-up
// with the event-call patches, removed at the end.
#pragma once

void InstallWindowLayer();
void RemoveWindowLayer();
