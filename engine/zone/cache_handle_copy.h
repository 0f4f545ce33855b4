// Copies between the platform's handles and the handles of the cache zone.
//
// Each leaves its code in LastOSError and returns it; on failure *out is null
// and nothing is left allocated.  The copy is the caller's.  The source is
// untouched (its lock state included).  May yield: no.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// A new cache-zone handle (tag `purpose`) holding a copy of platform handle h.
OSErr HandleDuplicateToCache(TbxHandle h, TbxHandle* out, int16_t purpose);
// A new cache-zone handle (tag `purpose`) holding a copy of cache handle h
// (its size from CacheHandleSize).
OSErr CacheHandleDuplicate(TbxHandle h, TbxHandle* out, int16_t purpose);
// A new platform handle holding a copy of cache handle h, allocated without
// spending the emergency reserve.
OSErr CacheHandleToHandle(TbxHandle h, TbxHandle* out);
