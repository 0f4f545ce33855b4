// Cut, copy, paste and duplicate of a chart area's objects, and the
// placing of inserted objects.
//
// The module keeps its own copy of what was copied (CtGlobals::
// moduleClipboard) while the system clipboard's change count is the one
// it had right after the copy; the system clipboard gets a 'PICT' of the
// objects carrying them in the embedded document form (unless the copy
// was made without objects).  A paste prefers the module's copy, else the
// system clipboard: a picture carrying objects gives them back, a plain
// picture becomes a picture object, text a text object.  Objects pasted
// from the system clipboard come from outside: the area's document may not
// evaluate formulas until the user allows it.  Errors: memory and clipboard
// codes.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_geometry.h"
#include "platform/tbx_types.h"

// Both coordinates of an insertion: centre the objects on the paste point.
constexpr int32_t kCtCentreMarker = int32_t(0x83000000);

void CtForgetClipboard(CtArea* area);
int16_t CtCopyObjects(CtArea* area, bool withObjects);
int16_t CtCutObjects(CtArea* area, bool withObjects);
// The list becomes the module's copy; its picture goes on the system
// clipboard (with the objects when withObjects).  One text object also
// puts its text into the text scrap.
int16_t CtPutObjectsOnClipboard(CtArea* area, TbxHandle list, bool withObjects);
int16_t CtPasteObjects(CtArea* area);

// Adds the list's objects to the document, placed at (h, v) from the
// document bounds' top-left corner (v downward) or centred on the paste
// point (kCtCentreMarker); selected when select.  On failure the objects
// are disposed.  The list handle is disposed.
int16_t CtInsertObjects(CtArea* area, bool draw, bool select, int32_t h, int32_t v, TbxHandle list);
int16_t CtInsertObject(CtArea* area, bool draw, bool select, int32_t h, int32_t v,
                       TbxHandle* object);
void CtPastePoint(CtArea* area, CtLongPoint* out);
void CtPasteOffset(const CtLongRect& bounds, CtArea* area, int32_t* dh, int32_t* dv);

// A copy of the selection, placed 10 pixels right and down of it (or by
// the last offset used), or, when no offset keeps it inside the document,
// on the selection itself after one beep.
int16_t CtDuplicateSelection(CtArea* area);
// The object (every member of a group) overlaps the document bounds.
bool CtObjectInsideDocument(CtArea* area, TbxHandle object);
