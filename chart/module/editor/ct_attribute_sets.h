// Attribute sets: a compact copy of one attribute of many objects, which
// the undo record keeps so that an attribute change can be swapped back
// and forth.  One movable block: a 32-bit entry count, a 16-bit entry size,
// a 16-bit attribute type, then the entries (a 32-bit object id followed by
// the value), numbered from 1.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

enum CtAttributeType : int16_t {
  kCtAttrFillPattern = 1,
  kCtAttrFillColor = 2,
  kCtAttrLinePattern = 3,
  kCtAttrLineColor = 4,
  kCtAttrLineWidth = 5,
  kCtAttrTextStyle = 6,
  kCtAttrCornerRadius = 7,
  kCtAttrArrows = 8,
  kCtAttrPosition = 9,
  kCtAttrRotation = 10,
  kCtAttrFrame = 11,
};

// The mask bit of an object kind (bit kind - 1).
constexpr uint16_t CtKindBit(uint8_t kind) { return uint16_t(1u << (kind - 1)); }

int16_t CtAttrEntrySize(int16_t type);
// Null when the block cannot be made.
TbxHandle CtNewAttributeSet(int16_t type, int32_t count);
void CtSetAttributeSetCount(TbxHandle set, int32_t count);
int32_t CtAttributeSetCount(TbxHandle set);
int16_t CtAttributeSetType(TbxHandle set);
// Entry n (from 1) in or out; false for n outside the set.
bool CtGetAttributeEntry(TbxHandle set, int32_t n, uint8_t* buffer);
bool CtPutAttributeEntry(TbxHandle set, int32_t n, const uint8_t* buffer);
void CtDisposeAttributeSet(TbxHandle* set);

// Objects of the list whose kind the mask selects; with recursive a group's
// members count too (the group itself only when the mask selects groups).
int32_t CtCountMaskedObjects(bool recursive, uint16_t mask, TbxHandle list);
// Writes the object's current value of the type into an entry's value.
void CtGetAttributeValue(CtArea* area, int16_t type, TbxHandle object, uint8_t* value);
// Commits the pending undo record and, when the list holds objects of the
// mask's kinds, begins undo kind 8 with a set of their current values.
void CtSaveAttributes(CtArea* area, int16_t type, bool recursive, uint16_t mask, TbxHandle list);

// Applies a set by swapping: every entry's object (by id, in the list and
// its groups; a missing one is skipped) takes the entry's value and the
// entry receives the object's former one.  With remember the objects'
// former and new rectangles are invalidated.
void CtApplyAttributeSet(CtArea* area, bool remember, TbxHandle set, TbxHandle list);
