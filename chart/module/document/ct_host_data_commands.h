// The host data commands of the object menu that work on the selection:
// detaching the selected objects from host data, and inserting a picture
// field as a picture object bound to it.  May yield: as the host services
// do.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"

// The selected objects lose their links and bindings to host data (texts
// keep what they show); true when anything changed, the document then
// marked changed and the selection's bounds recomputed.
bool CtCmdDetachSelection(CtArea* area);
// A picture object bound to the field, inserted with undo, drawn and
// selected at the paste point; the document is marked changed.  The
// error of making the object (7 for the area's own field) is answered.
int16_t CtCmdInsertFieldPicture(CtArea* area, int16_t table, int16_t field);
