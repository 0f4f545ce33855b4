// Which fields of the open structure carry an index, as the opening marks
// them from the data file's index descriptors.
//
// Two flag bytes per field, kept here at run time beside the loaded
// descriptors (never inside them: the descriptor's bytes 12 and 13 are part of
// the field's name) and never stored; they are computed again at each opening.
//   byte 0 (the field's flag byte "12"): 0x10 an index descriptor names the field
//   byte 1 (the field's flag byte "13"): 0x40 set and 0x08 cleared by an index
//          whose flag byte (index descriptor byte 26) has 0x10
//
// Index descriptor (44 bytes, host order, engine/datafile/data_file.h's
// gDataFile.indexDescriptors), the fields read here:
//   12 byte  state (5: a free slot, skipped)
//   26 byte  flags
//   28 int16 the indexed field           30 int16 its table
//   32 int16 subtable path count (0-5)   34 int16 x 5 the path: subtable
//            field numbers from the table down to the field's subtable
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

enum : uint8_t {
  kFieldRunIndexed = 0x10,      // byte 0
  kFieldRunIndexFlag40 = 0x40,  // byte 1
  kFieldRunIndexFlag08 = 0x08,  // byte 1
};

struct FieldRunFlags {
  uint8_t flags12 = 0;
  uint8_t flags13 = 0;
};

// Clears the flags of every field of every loaded descriptor (tables and
// their subtables, engine/datafile/table_list.h), then marks the fields that the
// open data file's index descriptors name.  Descriptors that name no loaded
// table or field, or run past their subtable path, are skipped.
void MarkIndexedFields();

// The flags of field (1-based) of a loaded descriptor; zeros when none are
// kept for it.
FieldRunFlags GetFieldRunFlags(TbxHandle descriptor, int16_t field);

// Forgets every flag (the database is closed).
void ClearFieldRunFlags();
