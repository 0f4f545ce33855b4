// The standard actions of buttons and of the other acting variable objects
// (record byte 85): one table for the codes 1 to 33, each with the order in
// which it meets the object's click event and what it does here.
//
// Order: most actions run before the click event, which is then raised only
// when the action was not refused; the page moves, the edit commands and the
// actions that only hand the click on (8 to 14, 28 to 30 and 33) raise the
// event first and then act.
//
// What they do in this program: 1 accepts and 2 cancels the form (both
// close it; a dialog reads the closed and cancelled flags); 3 to 7 step
// through or delete the records of the form's table and are refused while
// the form has no record in entry (every dialog of this program); 8 to 11
// go to the next, previous, first and last page; 12 to 14 cut, copy and
// paste in the entered object, 16 clears it, 17 selects all of it and 18
// undoes its last change; 15 goes to the page the object's value gives.
// The codes this program gives no meaning (19 to 33 apart from the above)
// do nothing and are not refused, as every code outside 1 to 33.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

class saisierec;
class VFormContext;

enum StandardActionCode : uint8_t {
  kActionNone = 0,
  kActionAccept = 1,
  kActionCancel = 2,
  kActionNextRecord = 3,
  kActionPreviousRecord = 4,
  kActionFirstRecord = 5,
  kActionLastRecord = 6,
  kActionDeleteRecord = 7,
  kActionNextPage = 8,
  kActionPreviousPage = 9,
  kActionFirstPage = 10,
  kActionLastPage = 11,
  kActionCut = 12,
  kActionCopy = 13,
  kActionPaste = 14,
  kActionGotoPage = 15,
  kActionClear = 16,
  kActionSelectAll = 17,
  kActionUndo = 18,
  kLastStandardAction = 33,
};

// True for the codes whose click event is raised before the action (8 to
// 14, 28 to 30 and 33).
bool StandardActionRaisesFirst(int16_t action);
// Performs action for the object record in the entry's form (subform: the
// context of a subrecord, null for the form itself); false when refused.
bool PerformStandardAction(int16_t action, saisierec* entry, TbxHandle record,
                           VFormContext* subform = nullptr);
