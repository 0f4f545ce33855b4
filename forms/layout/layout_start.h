// What the layout side of the forms installs at start-up (called by
// InstallFormsServices): the form loader's layout reader
// (SetFormLayoutServices), so that forms stored as layout data load, and the
// structure check's reading and conversion of forms (SetStructureFormServices).
#pragma once

void InstallFormLayoutServices();
void RemoveFormLayoutServices();
