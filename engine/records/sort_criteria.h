// The per-process list of pending sort criteria of a table
// (TableState::sortCount, sortEntries, sortApplied).
//
// sortEntries: a handle (purpose tag 21) of sortCount 6-byte entries:
//   0  byte   direction
//   1  byte   is-field (1 field criterion, 0 formula)
//   2  int16  field number        } field criterion
//   4  int16  subtable field      }  (0: a field of the table itself)
//   2  uint32 formula handle id   } formula criterion (the list owns it)
// The applied flag is set by the sort that used the list; the next criterion
// then starts a new list.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

enum : int32_t { kSortEntryBytes = 6 };

// Frees the formula handles and the list of the current process's table;
// count 0, applied flag cleared.
void TableClearSortOrder(int16_t table);
struct TableState;
// The same for a given state (of any process).
void TableStateClearSortOrder(TableState* state);
// Appends a criterion (after clearing the list when the last one was applied).
// A field criterion needs a field above 0 whose type (in the subtable of the
// table's field subtable when that is not 0) is not text, picture, subtable
// or BLOB; a formula criterion a non-null formula, which the list then owns.
// False (nothing changed, the formula still the caller's) otherwise or when
// the list cannot grow.
bool AddSortCriterion(int16_t table, bool isField, uint8_t direction, int16_t field,
                      int16_t subtable, TbxHandle formula);

struct SortCriterion {
  uint8_t direction = 0;
  bool isField = false;
  int16_t field = 0;
  int16_t subtable = 0;
  TbxHandle formula;
};
// Entry n (0-based) of the table's list; false outside it.
bool GetSortCriterion(int16_t table, int16_t n, SortCriterion* out);
