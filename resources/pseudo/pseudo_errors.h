// Result codes of the pseudo resource calls, also left in ResErrorCode.
//
// 0 is success; the platform's file and memory codes pass through unchanged
// (platform/tbx_types.h).  The codes below are this layer's own.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// The 16-bit error of the last pseudo resource call.
extern OSErr ResErrorCode;

enum : OSErr {
  kPseudoErrNotPseudoFile = -1,  // format mark out of range; no file from a path
  kPseudoErrMapUnreadable = -2,  // the map could not be read or is malformed
  kPseudoErrNotResource = -3,    // a handle no open file owns; no file for the call
  kPseudoErrNoFile = -4,         // no file with that reference; no current file
  kPseudoErrNotFound = -5,       // no such resource (or type)
  // The file contradicts itself: a block header that is not the entry's, an
  // entry, bitmap page or header field outside the file.  Nothing is read
  // from such a place.
  kPseudoErrDamaged = -6,
  kPseudoErrSpaceCheck = -7,  // a unit claimed by a resource is free or claimed twice
  // No room in the map: a type already holds 32767 entries, there are 32767
  // types, or every id 1..32767 of a type is taken (PseudoUniqueID).
  kPseudoErrFull = -8,
  // The handle given to add is already the data of another resource.
  kPseudoErrHandleInUse = -9,
  kPseudoErrFileExists = -48,  // create: the file exists (it was opened instead)
  kPseudoErrMemory = -108,     // out of memory
  kPseudoErrCancelled = -128,  // by the user or by a progress routine
};
