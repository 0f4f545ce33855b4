// A table of language variables by name (VQzVariables): a handle of record
// handles kept in collated name order, with the last name found cached.
//
// A variable record is one handle, exactly as large as its value needs:
//   0   32 bytes  name, length-prefixed, at most 31 characters
//   32  uint16    flags: bit 15 disabled (objects bound to it are shown
//                 disabled), bit 13 declared (its type was fixed by a
//                 declaration: a value it cannot convert to is refused)
//   34  int32     change count (objects bound to it redraw when it moves)
//   38  uint8     value type, 39 reserved, 40 the payload, of
//                 VariableRecordSize - 40 bytes: string 1 + its length;
//                 fixed string 3 + its present length; boolean, integer 2;
//                 date, text 6; long, time, pointer, 3, 12: 4; real, picture,
//                 BLOB, wide value 8; arrays 10; undefined, 7, 27-29 nothing
// Records are read defensively: a record shorter than its header reads as
// an undefined variable.
//
// Ownership: a value read from the table shares the variable's storage and is
// never cleared by the reader; a value stored into it is taken over.  The
// table is reference-counted (counting from 1): holders call Release.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "language/values/value_cell.h"
#include "platform/tbx_types.h"

constexpr int32_t kVariableNameMax = 31;
constexpr int32_t kVariableHeaderBytes = 38;
constexpr uint16_t kVariableDisabledFlag = 0x8000;
constexpr uint16_t kVariableDeclaredFlag = 0x2000;

// A name resolved to its record once, for a caller that comes back to the
// same name again and again (the interpreter keeps one per variable token of
// a line): the record holds while the table's stamp is the one kept.  A
// stamp is never given to two tables, nor twice to one.
struct VariableSlot {
  uint64_t stamp = 0;
  TbxHandle record;
};

// The record size a value needs (header, type, reserved, payload).
int32_t VariableRecordSize(const ValueCell& cell);
// A name cut to the 31 characters a variable keeps.
void CutVariableName(TbxConstPString name, unsigned char out[32]);

struct VariableRecordView;

class VQzVariables : public VObject, public IRefCountable {
 public:
  VQzVariables();
  ~VQzVariables() override;

  int32_t Count() const { return count_; }
  // The 1-based position of the name, or where it would be inserted.
  bool Lookup(TbxConstPString name, int32_t* position);
  // The record of the name, null when absent.  With a slot, the record the
  // slot kept when it still holds, else found and kept in the slot.
  TbxHandle FindByName(TbxConstPString name, VariableSlot* slot = nullptr);
  // Clears, releases and removes the name's variable.
  void RemoveByName(TbxConstPString name);
  // Reads a variable: *out shares its storage (reserved byte 0).  Each output
  // may be null.  Absent (or an empty name): false, *out undefined with its
  // third byte 5, flags false and count 0.
  // The type of the variable's value and whether it was declared, read from
  // the record's header alone; false, nothing written, when there is none.
  bool PeekType(TbxConstPString name, uint8_t* type, bool* declared, VariableSlot* slot = nullptr);
  bool Get(TbxConstPString name, ValueCell* out, bool* declared, bool* disabled,
           int32_t* changeCount, VariableSlot* slot = nullptr);
  // Get into a cell its caller keeps from read to read: the bytes of out
  // past what the value uses are left as they were, not cleared.
  bool GetCompact(TbxConstPString name, ValueCell* out, VariableSlot* slot);
  // Stores a value (taken over) or, without one, only the flags and count.
  // False for a null record or when the record cannot grow (memory report 54).
  bool UpdateRecord(TbxHandle record, const ValueCell* value, bool forceCount, const bool* disabled,
                    const int32_t* changeCount);
  // The assignment of a value to a variable that holds it as it comes: one
  // that exists, was never declared (or is undefined) and whose value owns
  // nothing (no text, picture, BLOB, pointer or array) takes the value as
  // SetByName stores it (*stored false when the record could not grow).
  // False, nothing done, for any other variable.
  bool SetIfPlain(TbxConstPString name, const ValueCell* value, VariableSlot* slot, bool* stored);
  // Creates the variable when absent, then UpdateRecord with the count forced.
  // False, the table unchanged, when memory is short (memory report 53).
  bool SetByName(TbxConstPString name, const ValueCell* value, const bool* disabled,
                 const int32_t* changeCount, VariableSlot* slot = nullptr);
  // Assignment with conversion into the variable's present type; a declared
  // variable refuses a value it cannot convert (false, unchanged); otherwise
  // such a value replaces it by a deep copy.  A new variable gets a deep copy.
  bool AssignByName(TbxConstPString name, const ValueCell* value, bool allowBooleans,
                    bool forceCount, const bool* disabled, const int32_t* changeCount);
  // Sets or clears the declared flag of a variable (the declaration commands);
  // false when the name is absent.
  bool SetDeclared(TbxConstPString name, bool declared);
  // The name at a 1-based position (empty out of range).
  void NameAt(int32_t position, unsigned char out[32]);
  // The cached position (0 none), for the tests of the cache.
  int32_t CachedPosition() const { return cache_[recent_].position; }
  // Handles the records array has room for.
  int32_t SlotCapacity() const;
  // Searches made since the table was created (cache misses).
  int64_t SearchCount() const { return searches_; }

 private:
  TbxHandle RecordAt(int32_t position);  // 1-based
  bool UpdateViewed(TbxHandle record, const VariableRecordView& view, const ValueCell* value,
                    bool forceCount, const bool* disabled, const int32_t* changeCount);
  bool Insert(int32_t position, TbxHandle record);

  TbxHandle records_;
  int32_t count_ = 0;
  // Changed whenever a record may go (a removal), so that no slot keeps it.
  uint64_t stamp_;
  void ForgetCachedPositions();

  // The two names found last and their positions (0 none): a loop that
  // reads and writes two variables finds both without a search.  A new
  // name replaces the one found less recently; nothing moves on a hit.
  struct CachedName {
    int32_t position = 0;
    unsigned char name[32] = {};
  };
  CachedName cache_[2];
  int32_t recent_ = 0;  // the slot found last
  int64_t searches_ = 0;
};
