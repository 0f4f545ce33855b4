// The per-table record cache: packed records waiting for the flush and loaded
// ones kept for reuse, in three levels of 256 slots indexed by bits 16-23,
// 8-15 and 0-7 of the record number.
//
// A cached record is a cache handle: a 6-byte prefix, then the packed record.
//   0    flags: bit 0 to be written by the flush; bit 1 being saved
//   1    use count, 1 to 10
//   2-5  DataAddress the record is to be written at
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

enum : uint8_t { kCachedToWrite = 0x01, kCachedBeingSaved = 0x02 };
constexpr int32_t kCachedPrefixBytes = 6;

// Puts a record's handle in the table's cache (replacing an older entry, whose
// use count it takes + 1); false when the levels cannot be made.  The cache
// owns the handle after a true answer.
bool RecordCachePut(int32_t record, int16_t table, TbxHandle handle);
// The cached handle or null; a hit raises the use count (at most 10).
TbxHandle RecordCacheFind(int32_t record, int16_t table);
// Frees the entry and any level left empty.
void RecordCacheRemove(int32_t record, int16_t table);
