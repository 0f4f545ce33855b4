// The entry information record of an editable object: its choice lists,
// limits, enterable flag, default text and entry filter.  In memory a handle
// of 71 bytes plus the filter's characters, native order:
//
//    0  2  choice list id (-1 none)      2  1  has choice list   3 1 flag
//    4  2  second list id (-1 none)      6  1  flag              7 1 vertical marker
//    8  2  third list id (-1 none)
//   10 12  upper limit: type byte, pad, value from 12 (5: no value; reals
//          1 and 11 as 8-byte doubles, dates three 16-bit values)
//   22 12  lower limit, same form
//   34  1  enterable (1)                35  1  flag
//   36 32  default text (length-prefixed)
//   68  1  horizontal marker            69  1  byte before the filter
//   70 1+m entry filter (length-prefixed)
//
// 'SATT' stores the same fields with the limits' reals as 10-byte extended
// values (big-endian, as every stored real), the default text and filter
// as bare length-prefixed strings, then (optional) byte 69 and the filter's
// length again.  On a foreign stream the three list ids and the limits'
// numbers are turned around.
#pragma once

#include <cstdint>

#include "forms/layout/chunk_io.h"
#include "platform/tbx_types.h"

constexpr int32_t kEntryInfoBaseSize = 71;
constexpr int32_t kEntryChoiceList = 0;
constexpr int32_t kEntryHasList = 2;
constexpr int32_t kEntrySecondList = 4;
constexpr int32_t kEntryVerticalMarker = 7;
constexpr int32_t kEntryThirdList = 8;
constexpr int32_t kEntryUpper = 10;
constexpr int32_t kEntryLower = 22;
constexpr int32_t kEntryEnterable = 34;
constexpr int32_t kEntryDefaultText = 36;
constexpr int32_t kEntryHorizontalMarker = 68;
constexpr int32_t kEntryFilterFlag = 69;
constexpr int32_t kEntryFilter = 70;
constexpr uint8_t kCellNoValue = 5;

// A new record with its defaults (no lists, no limits, enterable); null
// when memory runs out.
TbxHandle NewEntryInfo();
// Writes the 'SATT' payload of the record.
void WriteEntryInfo(TbxHandle info, ChunkOut& out);
// Reads a 'SATT' payload into a new record (*out, the caller's); 0,
// kLayoutDamaged or the memory code.
int16_t ReadEntryInfo(ChunkIn& in, TbxHandle* out);
// The flat records' 68-byte block (limits as extended reals) and the filter
// that follows it, into a new record; false when memory runs out.
bool EntryInfoFromFlat(const uint8_t* block68, const unsigned char* filter, TbxHandle* out);

// Field access on a record, checked against its size.
int16_t EntryGet16(TbxHandle info, int32_t at);
void EntryPut16(TbxHandle info, int32_t at, int16_t v);
uint8_t EntryGet8(TbxHandle info, int32_t at);
void EntryPut8(TbxHandle info, int32_t at, uint8_t v);
// The filter (empty without one) and setting it (the record is resized).
void EntryGetFilter(TbxHandle info, unsigned char out[256]);
bool EntrySetFilter(TbxHandle info, const unsigned char* pstring);
