// Small record helpers over handles: the object-information record's defaults,
// handle members of records, chains of handles, the quiet-section counter and the
// fixed conversions of the 8-byte integer field kind.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Object-information (entry information) record, 71 bytes when new:
//   0  int16  choice list id (-1)        2  byte has choice list (0)
//   4  int16  second list id (-1)        7  byte vertical scroll bar (0)
//   8  int16  third list id (-1)
//  10  12     upper limit value cell, type byte first (5 = no value)
//  22  12     lower limit value cell, type byte first (5)
//  34  byte   enterable (1)             36  default text, length-prefixed (empty)
//  68  byte   horizontal scroll bar (0) 70  entry filter, length-prefixed (empty)
constexpr int32_t kObjectInfoSize = 71;

// A new record holding those defaults; null when the allocation fails (the code
// in LastOSError).
TbxHandle NewObjectInfoHandle();
// When *variable still holds exactly the defaults, frees it (code in LastOSError)
// and clears the variable; otherwise leaves both.
void ObjectInfoDisposeIfDefault(TbxHandle* variable);

// Frees the handle that is the first member of a record and clears the member.
void HandleVarDispose(TbxHandle* firstMember);
// Takes the handle out of *variable (left null) and frees it; nothing for null.
// `owner` is the record the handle belonged to.
void ReleaseHandleMember(void* owner, TbxHandle* variable);

// A handle of 120 zero bytes (a print record); null when the allocation fails.
TbxHandle NewZeroedPrintRecord();

// A chain of handles whose data begins with the next node's handle id.
// The number of nodes from `first` (0 for null).  A chain that loops back on
// itself is counted once round.
void HandleChainCount(TbxHandle first, int32_t* count);
// The n-th node (from 1); -50 when first is null, n is 0 or the chain ends early.
OSErr HandleChainNth(TbxHandle first, int32_t n, TbxHandle* node);

// Around record saving and similar engine work: while the depth is above 0 and
// the current process is process 1, the host's plug-in callbacks return at once.
extern int16_t QuietSectionDepth;
void QuietSectionEnter();
void QuietSectionLeave();

// The 8-byte integer field kind has fixed conversions.
inline int16_t Int64FieldToWord(const void*) { return 0; }
inline int32_t Int64FieldToLong(const void*) { return 0; }
inline void Int64FieldFromLong(int32_t, void* out8) {
  for (int i = 0; i < 8; ++i) static_cast<unsigned char*>(out8)[i] = 0;
}
inline int16_t Int64FieldCompare(const void*, const void*) { return 0; }
inline bool Int64FieldEqual(const void*, const void*) { return false; }
