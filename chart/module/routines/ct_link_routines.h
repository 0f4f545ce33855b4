// The link routines (51 to 55): publishing objects of a chart document
// under a name, removing a publication, inserting an object subscribed to
// one, selecting a link's objects and adding objects to a publication.
//
// The publications themselves are the host's.  This host keeps none: it
// answers every publish and subscribe request with a code that is not 0
// and knows no publication, so 51 fails with the host's code and 53 finds
// no publication (5).  The area's own links (from a document read from a
// file) are still found, selected, added to and removed.  An empty name
// asks through the link dialogs; cancelling gives 20.
#pragma once

#include <cstdint>

#include "chart/module/routines/ct_dispatch.h"

// 51: 1 an object reference, 2 the link name (string; its first 31
// characters).  37 when a 'PICT' publication of that name exists.
int16_t CtPublishLink(CtArea* area, int32_t* result, CtRoutineParams params);
// 52: 1 the link name; 5 when the area has no such link.
int16_t CtRemoveLink(CtArea* area, int32_t* result, CtRoutineParams params);
// 53: 1 the link name; *result the new object's id (-32000 on failure).
int16_t CtInsertLinkedObject(CtArea* area, int32_t* result, CtRoutineParams params);
// 54: 1 the link name: every object (groups searched) linked under it is
// selected.
int16_t CtSelectLinkObjects(CtArea* area, int32_t* result, CtRoutineParams params);
// 55: 1 an object reference, 2 the link name; 5 when the area has no such
// link, 22 when an object is in it already.
int16_t CtAddToLink(CtArea* area, int32_t* result, CtRoutineParams params);
