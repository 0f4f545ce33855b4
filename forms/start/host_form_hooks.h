// The forms' routines behind the host services of the current form window
// (commands/host/form_window_services.h), installed with the other forms
// services.
#pragma once

void InstallHostFormHooks();
void RemoveHostFormHooks();
