// Named constants from the 'QzK#' resources of the open resource files.
//
// 'QzK#' (count in native order once the platform's converter has run):
//   offset size meaning
//   0      2    string count n
//   2      ...  n length-prefixed strings "name:value" or "name:value:letter"
// Letter (case ignored): i, l or none a long integer (PStrToLong); r a real
// (the first '.', else the first ',', becomes the system's decimal separator,
// then PStrToReal); s a fixed string of at most 80 characters with capacity
// length + 1; t a text.  Any other letter reads as a long integer.  A string
// without ':' defines nothing.  Every count and length is checked against the
// resource's size: a string that runs past the end ends the list.
//
// Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>

#include "shell/constants/constants_table.h"

constexpr int16_t kConstantsUniqueIdFloor = 15000;

// Replaces the constants table by a new one filled from every 'QzK#'
// resource of the resource chain (TbxResourceCount, TbxResourceGetIndexed),
// first found first.  A resource whose id is below 15000 and was already met
// is skipped (the same list in two files counts once); ids from 15000 up are
// all read.  The current resource file is as before.  On a memory shortage
// the table holds what was defined before it.
void LoadConstantResources();

// The table of the last load; null before the first.  Owned here.
ConstantsTable* CurrentConstantsTable();
// Frees the table (shut-down).
void DisposeConstantsTable();
