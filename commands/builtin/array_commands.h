// The commands on whole arrays: copying one into another variable, sorting
// several together by a key array, finding a value (the first equal element,
// or its place in a sorted array), inserting and deleting elements, and
// appending one value.  An array parameter that holds no array is runtime
// error 52; a value the array kind does not take is 54.
#pragma once

#include <cstdint>

struct CommandFrame;

void CmdCopyArray(CommandFrame* f, int16_t);  // 226
// 227 (selector 1) inserts, 228 (0) deletes.
void CmdInsertDeleteElements(CommandFrame* f, int16_t insert);
void CmdSortArrays(CommandFrame* f, int16_t);  // 229
// 230 (selector 0) the first equal element, 907 (1) the sorted position.
void CmdFindInArray(CommandFrame* f, int16_t sortedPosition);
void CmdAppendToArray(CommandFrame* f, int16_t);  // 911
// 718: arrays of one count sorted together by the keys ('>' after an array
// ascending, '<' descending), or a pointer array with a direction for each
// pointed array (1 descending, -1 ascending, 0 carried along).
void CmdSortManyArrays(CommandFrame* f, int16_t);
