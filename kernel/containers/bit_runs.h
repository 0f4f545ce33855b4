// Free-run searches in the engine's allocation pages.
//
// An allocation page is 512 bytes, 4,096 bits; a set bit marks a unit in use.
// Bit i is bit (i mod 8) of byte i div 8, bit 0 the least significant.
#pragma once

#include <cstdint>

constexpr int32_t kAllocationPageBytes = 512;
constexpr int32_t kAllocationPageBits = 4096;

// Scans the page for a clear run of at least count bits, carrying a run across
// page ends.  *run is, on entry, the length of the clear run that ended the
// previous page (0 when none); such a run continues at bit 0 and its start is
// reported as -1 (it began on an earlier page).
//
// The scan goes by 32-bit words, then bytes, then bits, and checks the run
// against count when a set bit or a 0xFF byte ends it, after each zero word and
// at the end of each word that is neither 0 nor all ones; so a run found may
// pass count by up to 31 bits.  It stops at the first run that reaches count.
// Otherwise it ends at the page end with the page's last run, which may be
// shorter than count (0 when the page ends in a set bit) and can be continued
// on the next page.  Returns the run's start bit (4096 when the page ends in a
// set bit) and leaves its length in *run.
int32_t FindFreeBitRun(const void* page, int32_t* run, int32_t count);

// The length of the longest clear run among the page's 4,096 bits (0-4096).
// The page is passed by its data address: the engine keeps pages in handles of
// its own cache zone and passes the locked page's data.
int16_t LongestClearRun(const void* page);
