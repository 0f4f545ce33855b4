// VUserSet: a reference-counted set of records of one table, as two bitmaps:
// the stored records (bit r for record r) and the records created in the
// running transaction (bit n for record 18000000 + n).  List forms keep the
// records the user has highlighted in one; table contexts delete them.
//
// Bitmaps are cache handles of whole bytes (ceil(bits / 8)); bit i is bit
// i & 7 of byte i >> 3.  Record numbers from 18000000 address the new bits,
// all others the stored bits.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

class VUserSet : public VObject, public IRefCountable {
 public:
  explicit VUserSet(int16_t table);
  ~VUserSet() override;

  // Disposes both bitmaps; bit counts 0.
  void FreeBitmaps();
  // Returns the stored bitmap (the caller's now) and its bit count, leaving a
  // new empty handle in its place.
  TbxHandle DetachBits(int32_t* bitCount);
  // Installs a stored bitmap (taken over), disposing the old one unless it is
  // the same handle.
  void AttachBits(TbxHandle bits, int32_t bitCount);
  // Zero-fills both bitmaps over their whole handles.
  void Clear();
  // The record's bit; false outside the covered range or for a negative number.
  bool Contains(int32_t record) const;
  // The first stored member at or after from; when none and includeNew inside
  // a transaction, the first new member as 18000000 + n; -1 when none.
  int32_t NextRecord(int32_t from, bool includeNew) const;
  // Sets the record's bit, growing the bitmap first; false when it could not
  // grow (only the change count moves).
  bool Add(int32_t record);
  // Clears the record's bit when covered.
  void Remove(int32_t record);
  // Set bits (stored, plus new inside a transaction), cached until the change
  // count moves.
  int32_t Count();
  // Stored bitmap sized to the table's record count; new bitmap to the
  // table's count of created records inside a transaction, disposed outside.
  void FitToTable();
  // Adds the selection's records between the anchor's position (0 when the
  // anchor is not selected) and position, both included; the lower position,
  // 0 for an empty selection.
  int32_t AddSelection(int32_t anchorRecord, int32_t position);
  // Stores the set into the named set (found or created), and inside a
  // transaction its new bits into the companion.  0 or the error.
  int16_t SaveToNamedSet(TbxConstPString name);

  int16_t table() const { return table_; }
  int32_t storedBitCount() const { return storedCount_; }
  int32_t newBitCount() const { return newCount_; }
  int32_t changeCount() const { return changeCount_; }
  TbxHandle storedBits() const { return stored_; }
  TbxHandle newBits() const { return new_; }

 private:
  // Grows or shrinks one bitmap to bits; false (set unchanged) when it
  // could not be resized.
  static bool SizeBitmap(TbxHandle* bitmap, int32_t* count, int32_t bits);

  TbxHandle stored_;
  int32_t storedCount_ = 0;
  TbxHandle new_;
  int32_t newCount_ = 0;
  int32_t changeCount_ = 0;
  int32_t cachedCount_ = 0;
  int32_t cachedAt_ = -1;
  int16_t table_ = 0;
  uint8_t flag_ = 1;
};
