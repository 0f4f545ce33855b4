// What typing into forms installs in the program (from InstallFormsServices):
// the filtered text edit as the in-place editor of hierarchical lists.
#pragma once

void InstallEntryServices();
void RemoveEntryServices();
