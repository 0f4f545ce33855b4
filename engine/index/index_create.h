// Index definitions and the creation of index descriptors.
//
// IndexDefinition (40 bytes, the language's field reference):
//   0  int16  kind: 3 while an index is built, 8 once its build ended
//   2  int16  field (the first subtable field of the path when depth > 0)
//   4  int16  table
//   6  int16  depth of the subtable path
//   8  16 x int16 the path (field numbers inside subtables)
// Bytes 2-17 are the descriptor's bytes 28-43 (index_descriptor.h).
#pragma once

#include <cstdint>

#include "engine/index/index_descriptor.h"

struct IndexDefinition {
  int16_t kind = 3;
  int16_t field = 0;
  int16_t table = 0;
  int16_t depth = 0;
  int16_t path[16] = {};
};
static_assert(sizeof(IndexDefinition) == 40);

constexpr int16_t kIndexCreateErrorContext = 10;
constexpr int16_t kIndexDefinitionBuilding = 3;
constexpr int16_t kIndexDefinitionBuilt = 8;

// The same index: field and table agree and the first depth path elements
// agree, depth taken from a.
bool CompareIndexEntries(const IndexDefinition& a, const IndexDefinition& b);
// The definition a descriptor holds (kind 3); false for an invalid number.
bool IndexDefinitionOf(int16_t index, IndexDefinition* out);

// Makes a descriptor for an index of keyKind on the definition's field:
// a zeroed 2048-byte page directory in the data file, page count 0, root and
// free head -1, flags 3, half order from IndexOrderForKey (alphaLength is
// the field's declared alpha length, 0 for other kinds).  The lowest free
// slot (kind 5) is reused in place; otherwise the descriptor handle grows by
// one and the table header block's descriptor block is allocated (512 bytes)
// or, when the count needs more 512-byte blocks, moved to a new block of the
// new size, every descriptor then being marked to be written there.  The new
// number, or -1 after the error was set and reported (context 10); on
// failure the descriptors and the block are as before.
int16_t CreateIndexDescriptor(uint8_t keyKind, const IndexDefinition& definition,
                              int32_t alphaLength = 0);
