// The language's commands on hierarchical lists (287, 288, 375 to 387, 391,
// 624 to 626, 629 to 633) and the inline test 621, on the command frame.
//
// A list reference is the list's 32-bit id (hlist.h): every command looks it
// up in the chain of live lists before any use, so a dead reference is never
// dereferenced.  An invalid list is runtime error 68, except in 378 (nothing
// happens) and 287/288 (no list).  An item parameter given as `*` is the
// selected item; any other is an item reference (0: the last root item).
#pragma once

#include <cstdint>
#include <vector>

#include "commands/builtin/command_frame.h"

struct HListRec;

// The live list of the integer value of parameter n, or null.
HListRec* CmdListParam(const CommandFrame* f, int16_t n);
// Variable parameter n's longint or integer array, element by element into
// values (emptied first).  False (values empty) for another kind.
bool CmdGetLongArrayParam(const CommandFrame* f, int16_t n, std::vector<int32_t>* values);
// The values into variable parameter n: an undefined variable becomes a
// longint array first (not with the host's routine set: false); a variable
// that is no longint or integer array gives false.
bool CmdSetLongArrayParam(const CommandFrame* f, int16_t n, const std::vector<int32_t>& values);

void CmdIsList(CommandFrame* f, int16_t selector);                 // 621
void CmdListNew(CommandFrame* f, int16_t selector);                // 375
void CmdListAppend(CommandFrame* f, int16_t selector);             // 376
void CmdListClear(CommandFrame* f, int16_t selector);              // 377
void CmdListGetItem(CommandFrame* f, int16_t selector);            // 378
void CmdListCount(CommandFrame* f, int16_t selector);              // 380
void CmdListSelectPosition(CommandFrame* f, int16_t selector);     // 381
void CmdListTouch(CommandFrame* f, int16_t selector);              // 382
void CmdListLoad(CommandFrame* f, int16_t selector);               // 383
void CmdListSave(CommandFrame* f, int16_t selector);               // 384
void CmdListSetItem(CommandFrame* f, int16_t selector);            // 385
void CmdListSetItemProperties(CommandFrame* f, int16_t selector);  // 386
void CmdListSetProperties(CommandFrame* f, int16_t selector);      // 387
void CmdListSort(CommandFrame* f, int16_t selector);               // 391
void CmdListDeleteItem(CommandFrame* f, int16_t selector);         // 624
void CmdListInsertItem(CommandFrame* f, int16_t selector);         // 625
void CmdListCopy(CommandFrame* f, int16_t selector);               // 626
void CmdListRowOfItem(CommandFrame* f, int16_t selector);          // 629
void CmdListSelectReference(CommandFrame* f, int16_t selector);    // 630
void CmdListItemProperties(CommandFrame* f, int16_t selector);     // 631
void CmdListProperties(CommandFrame* f, int16_t selector);         // 632
void CmdListItemParent(CommandFrame* f, int16_t selector);         // 633
void CmdArrayToList(CommandFrame* f, int16_t selector);            // 287
void CmdListToArray(CommandFrame* f, int16_t selector);            // 288
// 556 a list into a BLOB ('BLLS', the header and the items, big-endian, by
// the put rule of the BLOB commands); 557 a list read back from one.
void CmdListToBlob(CommandFrame* f, int16_t selector);
void CmdBlobToList(CommandFrame* f, int16_t selector);
