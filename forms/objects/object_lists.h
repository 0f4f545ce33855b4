// Walks and lookups over the object lists of a form record: the page lists
// of a page set (page 0's objects are on every page, so a page's list is
// page 0's chain with the page's own chained behind it), the extent of a
// list, lookups by variable and by object name, and small record helpers.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"

// For a page set: the list of page (> 0) with page 0's chained in front (its
// last record's next becomes the page's first) and page 0's head answered;
// for page 0 the chain behind page 0 is cut.  Any other record is answered
// unchanged.
TbxHandle GetPageObjectList(TbxHandle record, int32_t page);
// The largest right (bottom) coordinate of a list, at least 1: lines use
// their larger end point; page sets and records without live object are
// skipped; other objects add their live object's extra width (height).
int16_t ObjectListRight(TbxHandle first);
int16_t ObjectListBottom(TbxHandle first);
// Lines (type 6): the rectangle their end points span, one pixel wider
// when vertical and higher when horizontal, must meet test; other types:
// strict overlap.
bool ObjectRectMeets(const TbxRect& test, const TbxRect& object, uint8_t type);
// The first variable object (type 9) whose variable is name, on every page
// of a page set; null when none.
TbxHandle FindVariableObjectByName(TbxHandle listOrForm, TbxConstPString name);
// The first object whose object name is name, on every page of a page set.
TbxHandle FindObjectByReference(TbxHandle listOrForm, TbxConstPString name);
// ":a,b" into two numbers; false for an empty text, one not starting with
// ":" or without ",".
bool ParseColonNumberPair(TbxConstPString text, int32_t* first, int32_t* second);
// Variable objects of sub-kind 21, and of 26 whose appearance is not 1, 4 or 5.
bool IsTextInputObject(TbxHandle record);
// Record justification (0 default, 9 right, 10 left, 11 centre) to the
// drawing's codes (-2 left, -1 right, 1 centre): 0 and 10 give left (this
// program runs left to right), every other code the code minus 10.
int16_t RecordJustificationToAlign(int16_t justification);
// The window of the current process's current form, else the front window.
TbxNativeWindow CurrentProcessWindow();
