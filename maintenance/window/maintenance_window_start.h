// The program's maintenance window: installed at start when a person (a
// display) or a script is there to answer it.  It gives the maintenance its
// window hooks, the questions of the window and the progress windows.
#pragma once

void InstallMaintenanceWindow();
void RemoveMaintenanceWindow();
