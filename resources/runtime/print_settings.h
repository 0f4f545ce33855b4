// The print-settings block kept with documents: a 66-byte head and the 120-byte
// print record it was made from.  Values are in memory (native) order.
//
//   0  u32  offset of the print record in the block (66)
//   4  u16  1 (the block's version)
//   6  u32  0            10  u32  0            14  u16  0
//  16  i32  print record's 16-bit value at 66, widened
//  20  i32  print record's 16-bit value at 62, widened
//  24  i32  print record's 16-bit value at 64, widened
//  28  u16  0            30  8 zero bytes (one 64-bit value)   38  u16  0
//  40  f64  print record's 16-bit value at 6
//  48  f64  print record's 16-bit value at 4
//  56  8    print record's page rectangle (its bytes 8-15)
//  64  byte 0            65  byte (unused)
//  66  120  the print record
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr int32_t kPrintRecordSize = 120;
constexpr int32_t kPrintSettingsSize = 186;
constexpr uint32_t kPrintSettingsRecordOffset = 66;

// A new block made from a print record; null for a null record or when memory
// is short.
TbxHandle PrintSettingsFromRecord(TbxHandle printRecord);
// Copies the 120 bytes at the block's record offset into *printRecord (which is
// created or resized to 120 bytes); false for a null record or block, or a block
// too short for the offset it holds.
bool PrintRecordFromSettings(TbxHandle* printRecord, TbxHandle settings);
// Swaps a block read in the other byte order, in place; fields lying past the
// handle's end are left alone.
void SwapPrintSettings(TbxHandle settings);
