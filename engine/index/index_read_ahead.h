// Read-ahead of index pages: when a table's read-ahead switch is on, a page
// of one of its indexes that is not in the page cache is read together with
// the pages that follow it in the data file (or precede it, while the
// process walks the index backwards), in one read of less than 32768 bytes.
//
// A run goes on from the wanted page while the next page number (wanted + 1,
// + 2, ..., or - 1, - 2, ... backwards) is below the descriptor's page count,
// is not in the page cache, and lies directly after the previous page in the
// same segment (its address is the previous address plus the previous
// length rounded up to the segment's block size), for at most 1000 pages.
// Each page read is checked: one whose count lies outside 0..capacity (or
// whose data does not fit) is skipped; one whose recorded length is smaller
// than its stored size ends the run.  The good pages are registered in the
// page cache: the wanted page held (use count 0, hold count 1), the others
// idle with use count 1.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr int32_t kIndexReadAheadBytes = 32768;
constexpr int32_t kIndexReadAheadMaxPages = 1000;

// The read-ahead switch of a table (the default unless set).
void SetIndexReadAhead(int16_t table, bool on);
// The switch of every table not set one by one: off until the program turns
// it on at start-up (it reads its indexes in runs wherever they allow).
void SetIndexReadAheadDefault(bool on);
bool IndexReadAheadOn(int16_t table);

// Reads the run that starts at page of the current index.  0 with *handle
// the wanted page (held) when the run delivered it; otherwise a code and
// *handle null: the caller reads the page by itself (which reports what is
// wrong with it).
int16_t IndexPageReadAhead(int32_t page, TbxHandle* handle);

// Switches every table's read-ahead off (tests).
void ResetIndexReadAheadForTests();
