// Object references and the walkers over object lists.
//
// A routine names objects by a 32-bit reference: -1 every object of the
// document, 0 the selection, a positive number the object with that id.
// The walkers set or count flag bits of objects; "recursively" means
// that a group's members (and theirs) are walked too, "top level" that
// groups are not entered.  Lookups answer the CtError codes 11 (a bad
// reference), 12 (no such object), 13 (another kind), 15 (nothing
// selected) and 16 (an empty document).  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/routines/ct_errors.h"
#include "platform/tbx_types.h"

// The lookups' codes under the names this code uses (ct_errors.h has them
// all).
enum : int16_t {
  kCtErrBadReference = kCtErrBadObjectReference,
  kCtErrNoSelection = kCtErrNothingSelected,
  kCtErrEmptyDocument = kCtErrNoObjects,
};

// *list is the document's list, the selection's or, for an id, a new
// one-entry list (*temporary set: the caller disposes the list handle,
// never its object).
int16_t CtObjectListOf(CtArea* area, bool searchGroups, int32_t reference, bool* temporary,
                       TbxHandle* list);
int16_t CtFindObject(CtArea* area, uint8_t kind, int32_t reference, TbxHandle* object);
TbxHandle CtFindObjectById(bool searchGroups, int32_t id, TbxHandle list);

void CtSetListVisible(CtArea* area, bool visible, TbxHandle list);
void CtSetObjectVisible(CtArea* area, bool visible, TbxHandle object);
void CtSetObjectSelected(CtArea* area, bool select, TbxHandle object);
void CtSetListSelected(CtArea* area, bool select, TbxHandle list);
int32_t CtCountSelected(CtArea* area, TbxHandle list);
void CtSetListMarked(CtArea* area, bool mark, TbxHandle list);
int32_t CtCountMarked(CtArea* area, TbxHandle list);
void CtSetListRemoved(CtArea* area, bool removed, TbxHandle list);
void CtSetObjectRemoved(CtArea* area, bool removed, TbxHandle object);
void CtSetListChanged(CtArea* area, bool changed, TbxHandle list);
void CtSetObjectChanged(CtArea* area, bool changed, TbxHandle object);
// The object's changed flag and bit 0 of the area's change flags.
void CtMarkObjectChanged(CtArea* area, TbxHandle object);
void CtSetObjectId(CtArea* area, int32_t id, TbxHandle object);
void CtSetListUserValue(CtArea* area, int32_t value, TbxHandle list);

// The link record: stamp, data type, name.
struct CtObjectLink {
  uint32_t stamp;
  TbxResType type;
  uint8_t name[256];
};
// Resizes the object to its kind's size plus the record (none for an
// empty name); unchanged when it cannot be resized.
int16_t CtSetObjectLink(CtArea* area, const CtObjectLink& link, TbxHandle object);
void CtClearObjectLink(CtArea* area, TbxHandle object);
// Without a record only the name's length is set (0).
void CtGetObjectLink(CtArea* area, CtObjectLink* out, TbxHandle object);

// The routine type code: 2 for a linked object, else by kind.
int16_t CtObjectTypeCode(CtArea* area, TbxHandle object);
bool CtObjectVisible(CtArea* area, TbxHandle object);
void CtObjectBounds(CtArea* area, CtLongRect* out, TbxHandle object);
void CtObjectSize(CtArea* area, int32_t* width, int32_t* height, TbxHandle object);
void CtObjectCentre(CtArea* area, CtLongPoint* out, TbxHandle object);

// The continuous text style of a text-edit record's selection (or whole
// text): font and size -1, face 0x8000, colour -3 where not continuous.
struct CtTextStyleQuery {
  int16_t font, size, face;
  int32_t color;
};
void CtTextStyleOf(CtArea* area, bool wholeText, CtTextStyleQuery* out, uint32_t textEdit);

// Routine pattern index to a fill: 1 none, 2 solid 0, 3 solid 10000, 4 on
// pattern index - 4 of patterns (33 entries).
void CtPatternIndexToFill(int16_t index, const uint8_t (*patterns)[8], CtFillStyle* out);
// 'STR#' 14501 item 1, or "*****".
void CtDefaultFormatText(TbxPString out);
