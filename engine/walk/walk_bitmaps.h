// The selection an index walk works on, as two record bitmaps: the stored
// records (record n at bit n & 7 of byte n >> 3, sized to the table's record
// count) and, inside a transaction, the records created in it (bit n for
// record 18000000 + n, sized to the table's transaction numbers).
//
// A walk places a record once: it tests and clears the record's bit.  Numbers
// outside both extents (a damaged selection, a record of a transaction that
// ended) are not taken into the bitmaps.
#pragma once

#include <cstdint>
#include <vector>

struct WalkBitmaps {
  std::vector<uint8_t> stored;
  std::vector<uint8_t> created;
  int32_t storedExtent = 0;   // the table's record count
  int32_t createdExtent = 0;  // records created in the running transaction
  int32_t count = 0;          // bits set

  // True when record is set.
  bool Test(int32_t record) const;
  // Clears record's bit; true when it was set (count lowered).
  bool Take(int32_t record);
  // Sets record's bit (nothing outside the extents); true when it was clear.
  bool Put(int32_t record);
  // The records still set: stored ones ascending, then the created ones.
  std::vector<int32_t> Remaining() const;
};

// Sizes empty bitmaps to the table: its record count, and inside a
// transaction its transaction numbers.  False for a table without an entry.
bool SizeWalkBitmaps(int16_t table, WalkBitmaps* out);
// The bitmaps of records (each number once), sized as SizeWalkBitmaps.
// Yields when the time slice is over, every 1024 records.  False for a table
// without an entry.
bool WalkBitmapsFromRecords(int16_t table, const std::vector<int32_t>& records, WalkBitmaps* out);
