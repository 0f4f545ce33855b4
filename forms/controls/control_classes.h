// The live classes of the richer control kinds, registered with the object
// factory at start-up (InstallFormsServices) so that a form's scrollable
// areas, bevel and picture buttons, combo boxes and the rest get theirs.
#pragma once

void InstallFormObjectClasses();
void RemoveFormObjectClasses();
