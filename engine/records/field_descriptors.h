// Reading a table's loaded descriptor (its 'FIQz' resource, native order).
//
// Head (30 bytes):
//   0  int16  field count
//   2  int16  method number
//   4  int16  forms list ('TFQz' id)
//   6  int16  table number (0 for a subtable)
//   8  int16  data size of a record of the table (bytes of fixed values)
//   14 8      the table's box in the structure window
//   26 byte   has external values (a text, picture or BLOB field exists)
//   27 byte   has subrecords (a subtable field exists)
//   28 byte   table flags: 0x01 invisible, 0x02 keeps no list of freed record
//             addresses, 0x40 relations are checked on delete
//   29        zero
// Field k (66 bytes at 30 + 66 * (k - 1)):
//   0  32     name, length-prefixed, at most 31 characters
//   32 byte   type (FieldTypeCode)
//   33 byte   zero
//   34 int16  offset of the field's value in the data area (0 for text,
//             picture and BLOB, whose values live outside it)
//   36 int16  alpha length (characters)
//   38 int16  index number, -1 for none
//   40 int16  related table, 42 int16 related field (0 when none)
//   44 4      zero
//   48 uint16 field flags (below); for a subtable field instead the
//             subtable's 'FIQz' id
//   50 int16  relation chain count, 52.. its field numbers
// Field flags (word at 48; a subtable field has none of them):
//   0x0001 invisible                     0x0002 relation has a deletion control
//   0x0004 deletion refused while related records exist
//   0x0010 target of some relation       0x0020 one-to-many relation automatic
//   0x0040 many-to-one relation automatic
//   0x0100 unique                        0x0200 index creation pending
//   0x8000 indexed
// What is not stored is derived from the type: a field's fixed size in the
// data area (FieldFixedSize) and whether its value is external.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/tbx_memory.h"
#include "platform/tbx_types.h"

enum FieldTypeCode : uint8_t {
  kFieldAlpha = 0,
  kFieldReal = 1,
  kFieldText = 2,
  kFieldPicture = 3,
  kFieldDate = 4,
  kFieldBoolean = 6,
  kFieldSubtable = 7,
  kFieldInteger = 8,
  kFieldLongInteger = 9,
  kFieldTime = 11,
  kFieldType25 = 25,
  kFieldBlob = 30,
};

enum : int32_t {
  kDescriptorHeadBytes = 30,
  kFieldDescriptorBytes = 66,
  kMaxRecordFields = 511,
};

enum : int32_t {
  kDescHeadFieldCount = 0,
  kDescHeadTableNumber = 6,
  kDescHeadDataSize = 8,
  kDescHeadHasExternal = 26,
  kDescHeadHasSubrecords = 27,
  kDescHeadTableFlags = 28,
  kFieldName = 0,
  kFieldTypeByte = 32,
  kFieldDefaultOffset = 34,
  kFieldAlphaLength = 36,
  kFieldIndexNumber = 38,
  kFieldRelTable = 40,
  kFieldRelField = 42,
  kFieldFlags = 48,
  kFieldSubtableIdAt = 48,
  kFieldRelChainCount = 50,
  kFieldRelChainStart = 52,
};

enum : uint16_t {
  kFieldFlagInvisible = 0x0001,
  kFieldFlagDeleteControl = 0x0002,
  kFieldFlagDeleteRefused = 0x0004,
  kFieldFlagRelationTarget = 0x0010,
  kFieldFlagAutoMany = 0x0020,
  kFieldFlagAutoOne = 0x0040,
  kFieldFlagUnique = 0x0100,
  kFieldFlagIndexPending = 0x0200,
  kFieldFlagIndexed = 0x8000,
};

enum : uint8_t {
  kTableFlagInvisible = 0x01,
  kTableFlagNoFreedList = 0x02,
  kTableFlagCheckRelations = 0x40,
};

// Bytes a value of the type takes in the data area of a packed record: alpha
// its length byte and characters padded to even (pass the length), real 10,
// date 6, boolean and integer 2, long integer and time 4, subtable 8, type 25
// 10; text, picture, BLOB and other types 0.
int32_t FieldFixedSize(uint8_t type, int32_t alphaLength = 0);
// True for text, picture and BLOB: values kept outside the data area.
inline bool FieldIsExternal(uint8_t type) {
  return type == kFieldText || type == kFieldPicture || type == kFieldBlob;
}

// A view of a locked descriptor's bytes; every accessor checks its offset
// against the handle's size and answers 0 (or an empty name) outside it.
class DescriptorView {
 public:
  explicit DescriptorView(TbxHandle descriptor);
  bool Valid() const { return data_ != nullptr; }
  // The field count, limited to the fields the data hold and to 511.
  int16_t FieldCount() const;
  int16_t TableNumber() const { return Get16(kDescHeadTableNumber); }
  int16_t DataSize() const { return Get16(kDescHeadDataSize); }
  uint8_t HasExternal() const { return Get8(kDescHeadHasExternal); }
  uint8_t HasSubrecords() const { return Get8(kDescHeadHasSubrecords); }
  uint8_t TableFlags() const { return Get8(kDescHeadTableFlags); }
  // Field 1..FieldCount; field 0 or beyond gives 0.
  uint8_t FieldType(int16_t field) const { return Get8(FieldAt(field, kFieldTypeByte)); }
  int16_t FieldOffset(int16_t field) const { return Get16(FieldAt(field, kFieldDefaultOffset)); }
  int16_t AlphaLength(int16_t field) const { return Get16(FieldAt(field, kFieldAlphaLength)); }
  int16_t IndexNumber(int16_t field) const;
  int16_t RelatedTable(int16_t field) const { return Get16(FieldAt(field, kFieldRelTable)); }
  int16_t RelatedField(int16_t field) const { return Get16(FieldAt(field, kFieldRelField)); }
  // The flags word; 0 for a subtable field.
  uint16_t FieldFlags(int16_t field) const;
  // The subtable's 'FIQz' id of a subtable field, else 0.
  int16_t SubtableId(int16_t field) const;
  // Copies the field's name (length-prefixed, at most 31 characters).
  void FieldName(int16_t field, unsigned char out[32]) const;

  int16_t Get16(int32_t at) const;
  uint8_t Get8(int32_t at) const;

 private:
  int32_t FieldAt(int16_t field, int32_t offset) const;
  const uint8_t* data_ = nullptr;
  int32_t size_ = 0;
};
