// Dropping an index: its pages, page-address blocks and directory go back
// to the data file's free space and its slot becomes free (key kind 5).
#pragma once

#include <cstdint>

// Frees every page of the index (the lengths its page-address entries
// record), every 4096-byte page-address block and the 2048-byte directory,
// discards its cached pages, dirty marks and run-time handles, and makes the
// slot free with the changed flag.  Numbers outside 1..count and free slots
// are ignored.  A directory or block address below 8715 (inside the file's
// reserved head) is taken as damaged and not freed.  Takes the index's
// flush bit, then its page-table locks.
void DropIndex(int16_t index);

// The lowest address that can hold an index directory or address block.
constexpr int32_t kIndexLowestBlockAddress = 8715;
