// Choices of pop-up menus, drop-down lists, combo boxes, tab controls and
// scrollable areas: the array their variable holds filled from the choices
// stored with the object, or from its choice list, when the form loads; and
// the assignment to an object's variable they share.
//
// Stored choices (the handle at the variable record's byte 188), native
// order:  0 int16 count, then count length-prefixed strings back to back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbx_types.h"

class VFormObject;
struct ValueCell;

// Assigns value (taken over) to the object's variable: the name at byte 144,
// interprocess when byte 116 is set, else the process's.  False when the
// record names no variable or the table refuses it.
bool AssignToObjectVariable(TbxHandle record, ValueCell* value);

// The strings of a stored choice list, read defensively (a count or length
// that runs past the block ends the list); false without a block.
bool ReadStoredChoices(TbxHandle stored, std::vector<std::string>* out);

// For variable sub-kinds 5, 6, 16, 21, 25 and 26: the object's array becomes
// a text array of its stored choices or (5, 6, 21, 25, 26) of the top-level
// items of its choice list (ids 0 and -1: none), the current element carried
// over from the previous array (1 when that was no text array); nothing for
// an object with neither.  True when the array was assigned.
bool FillChoiceArray(VFormObject* object);

// Fills the choice arrays of every object of the form (before its load
// event).
class VFormContext;
void FillChoiceArrays(VFormContext* context);
