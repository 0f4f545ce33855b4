// Records in memory: the RecordBuffer, its 10-byte field slots, and every
// read and write of a field value.
//
// RecordBuffer: a cache handle (purpose tag 19) of kRecordHeaderBytes + the
// data capacity + 2 spare bytes, in host order, never stored as such:
//   offset size  meaning
//   0      4     next subrecord in its field's chain of all subrecords (or,
//                once deleted, in the field's chain of deleted subrecords);
//                a record buffer handle id, 0 at the end
//   4      4     next subrecord of the current sub-selection (handle id)
//   8      4     saved copy: a RecordBuffer with the values as last packed for
//                a save (handle id, 0 none); -2 and -4 mark a placeholder
//                buffer that owns nothing
//   12     64    field-modified bitmap: bit n (bit n & 7 of byte n >> 3) set
//                when field n changed since the last save; bit 0 the record's
//                own bit (new or changed record).  Byte 63 also carries two
//                flags of a subrecord: 0x40 in the current sub-selection,
//                0x80 the current subrecord (shared with fields 510 and 511)
//   76     64    field-changed bitmap, same layout (RecordClearFieldFlags)
//   140    2     field count (0 to 511)
//   142    1     has external values (text, picture or BLOB)
//   143    1     has subrecords
//   144    2     capacity of the data area in bytes
//   146    2     length of the data area in use
//   148    4     stamp: a new value of the global record counter per buffer
//   152    1     repack flag: the data area no longer matches the slots'
//                offsets (values moved to handles); the next pack re-lays it out
//   153    3     zero
//   156    4     handle id of the slot table (cache handle, tag 19)
//   160    -     the data area
// Slot table: FieldSlot per field in field order (field n at 10 * (n - 1)).
// Data area values: alpha a length byte and the characters; real 10 bytes
// (big-endian extended); date 6 (day, month, year as int16); boolean and
// integer 2; long integer and time 4; subtable 8 (handle id of the head of the
// current sub-selection, then of the head of the deleted subrecords); type 25
// 10.  Text, picture and BLOB values live only in their slot's handle (text in
// a cache handle, tag 8; pictures and BLOBs in platform handles).  An alpha
// value in a handle (slot flag set) is a length-prefixed string there.
//
// A buffer owns its alpha handles, text, picture and BLOB values (except a
// picture slot whose offset is below -30000: owned elsewhere), both chains of
// subrecords, its saved copy and its slot table; RecordDispose frees them.
// No call here yields.
#pragma once

#include <cstdint>

#include "kernel/values/vvalue.h"
#include "platform/tbx_types.h"

#pragma pack(push, 2)
struct FieldSlot {
  uint8_t type = 0;     // FieldTypeCode
  uint8_t flag = 0;     // alpha: value in the handle; text, picture, BLOB: value present
  int16_t offset = 0;   // of the value in the data area; below -30000: picture owned elsewhere
  uint32_t handle = 0;  // alpha / text / picture / BLOB value, or the subtable's chain of all
  int16_t stamp = 0;    // incremented at every write of the field
};
#pragma pack(pop)
static_assert(sizeof(FieldSlot) == 10);

struct RecordHeader {
  uint32_t nextAll = 0;
  uint32_t nextSelected = 0;
  int32_t savedCopy = 0;
  uint8_t modified[64] = {};
  uint8_t changed[64] = {};
  int16_t fieldCount = 0;
  uint8_t hasExternal = 0;
  uint8_t hasSubrecords = 0;
  int16_t capacity = 0;
  int16_t lengthInUse = 0;
  int32_t stamp = 0;
  uint8_t repack = 0;
  uint8_t reserved[3] = {};
  uint32_t slots = 0;
};
constexpr int32_t kRecordHeaderBytes = 160;
static_assert(sizeof(RecordHeader) == kRecordHeaderBytes);

constexpr int32_t kRecordSpareBytes = 2;
constexpr int32_t kAlphaReadMax = 80;
constexpr int16_t kPictureOwnedElsewhere = -30000;  // slot offsets below it
constexpr int32_t kPlaceholderSaved2 = -2;
constexpr int32_t kPlaceholderSaved4 = -4;
// True when a header's savedCopy names a saved copy.  The field holds a zone
// handle's id, whose top byte counts the reuses of its master pointer, so a
// live copy's id may read as negative: only 0 and the placeholders name none.
inline bool HasSavedCopy(int32_t savedCopy) {
  return savedCopy != 0 && savedCopy != kPlaceholderSaved2 && savedCopy != kPlaceholderSaved4;
}
// Byte 63 of the modified bitmap: the subrecord flags.
constexpr uint8_t kSubInSelection = 0x40;
constexpr uint8_t kSubCurrent = 0x80;
// The descriptor argument that asks for the slot's own type (reads only).
constexpr TbxHandle kSlotTypeDescriptor{0xffffffffu};

// A field value passed in and out.  Which member counts follows the type:
// alpha `alpha` (length-prefixed, at most 80 characters); real `real`; text,
// picture, BLOB `length` (-1 when 0x8000 or more) and `handle`; date `date`;
// boolean and integer `word`; long integer and time `longValue`; subtable
// `handle` (the chain of all subrecords); type 25 `type25`.
struct FieldValueCell {
  unsigned char alpha[81] = {};
  double real = 0;
  int16_t length = 0;
  TbxHandle handle;
  DateRec date;
  int16_t word = 0;
  int32_t longValue = 0;
  uint8_t type25[10] = {};
};

// The text of a boolean as alpha (81 bytes, length-prefixed, zero-filled):
// the words the record field hooks give, else "True" and "False".
void RecordBooleanWord(bool value, unsigned char out[81]);

// ---- buffers ----
// A buffer with one slot per structure field (types and offsets from the
// descriptor), a zero data area of the table's data size, a new stamp, every
// modified bit set and only bit 0 of the changed bitmap.  With resetRelations
// the table's relation counters are reset.  0 or -108; *out null on failure.
int16_t RecordNewEmpty(TbxHandle descriptor, TbxHandle* out, bool resetRelations);
// Frees the saved copy, every owned value, both subrecord chains
// (recursively), the slot table and the buffer; a placeholder only its own
// handle.  Null does nothing.
void RecordDispose(TbxHandle descriptor, TbxHandle record);
// True for a placeholder buffer (saved-copy word -2 or -4).
bool RecordIsPlaceholder(TbxHandle record);
// A deep copy into *out (the caller's): fixed values through get and set,
// text, picture and BLOB values only with copyExternal, subrecords (with
// their sub-selection and current marks) only with copySubrecords; bit 0 and
// the 0x40 / 0x80 flags of the modified bitmap and a copy of the saved copy
// come along.  A placeholder gives a placeholder with the same first three
// words.  0 or -108 (*out null).
int16_t RecordCopyBuffer(TbxHandle descriptor, TbxHandle source, TbxHandle* out,
                         bool copySubrecords, bool copyExternal);

// ---- reading and writing fields (1-based field numbers) ----
// The value converted to the structure's type of the field (the slot's type
// with kSlotTypeDescriptor or a null descriptor).  Text, picture, BLOB and
// subtable handles stay the buffer's.  A conversion to text turns the slot
// into a text slot.  0, or 61536 for a picture owned elsewhere (no value).
int16_t RecordGetFieldValue(TbxHandle descriptor, TbxHandle record, int16_t field,
                            FieldValueCell* out);
// The same from the saved copy when there is one, else from the record.
int16_t RecordGetSavedFieldValue(TbxHandle descriptor, TbxHandle record, int16_t field,
                                 FieldValueCell* out);
// Stores a value of the structure's type.  The buffer takes over a text,
// picture or BLOB handle and a subtable chain.  A negative field counts as its
// absolute value, 0 does nothing, a field beyond the record grows it.
// 0 or -108 / -50.
int16_t RecordSetFieldValue(TbxHandle descriptor, TbxHandle record, int16_t field,
                            const FieldValueCell& value);
// The head of the current sub-selection (SetFieldHandle / GetSubtable) and of
// the deleted subrecords (SetSubrecordChain / GetSubrecordChain) of a
// subtable field; getters give null when the slot is no subtable.
int16_t RecordSetFieldHandle(TbxHandle descriptor, TbxHandle record, int16_t field, TbxHandle head);
int16_t RecordSetSubrecordChain(TbxHandle descriptor, TbxHandle record, int16_t field,
                                TbxHandle head);
TbxHandle RecordGetSubtable(TbxHandle descriptor, TbxHandle record, int16_t field);
TbxHandle RecordGetSubrecordChain(TbxHandle descriptor, TbxHandle record, int16_t field);
// The walk of a subtable field's current sub-selection: the first subrecord
// is RecordGetSubtable's head, each names the next; null after the last, or
// for a handle that holds no record.  A walk stops after kSubrecordWalkLimit
// subrecords, so a damaged (cyclic) chain ends.
constexpr int32_t kSubrecordWalkLimit = 1 << 20;
TbxHandle RecordNextSubrecord(TbxHandle subrecord);
// Adds empty slots with the structure's types up to newCount (at most 511),
// gives the last new one value (when not null; for a subtable kind 1 sets the
// sub-selection head, 0 and 2 the chain of all) and sets its modified and
// changed bits.  0, -108, or -50 for a count beyond 511.
int16_t RecordAddFields(TbxHandle record, TbxHandle descriptor, int16_t newCount,
                        const FieldValueCell* value, int16_t kind);
// Gives the slot the structure's type with an empty value (freeing the old
// value); the bytes the new value takes in the data area, or -1 on failure
// (LastEngineError set).
int32_t RecordChangeFieldType(int16_t field, TbxHandle record, TbxHandle descriptor);
// (record stamp << 16) | slot stamp; 0 outside the record.
int32_t RecordFieldStamp(TbxHandle record, int16_t field);
bool RecordIsModified(TbxHandle descriptor, TbxHandle record);
void RecordMarkAllModified(TbxHandle descriptor, TbxHandle record);
void RecordClearFieldFlags(TbxHandle record);
// Clears field's bit (1..511) of the changed bitmap; nothing outside it.
void RecordClearFieldChanged(TbxHandle record, int16_t field);
// Removes the field's current subrecord (from the relation hooks below): a
// never-saved one is freed, a saved one goes on the deleted chain.  0, or -50
// when there is no current subrecord or the field is no subtable.
int16_t RecordDeleteCurrentSubrecord(TbxHandle descriptor, TbxHandle record, int16_t field,
                                     bool keep);
// Bit index & 7 of byte index >> 3.
void BitArrayPut(uint8_t* bits, int32_t index, bool on);

// ---- what the layers above supply ----
struct RecordFieldHooks {
  // The current subrecord of a subtable field of the running process; null
  // when none.  Absent: none.
  TbxHandle (*current_subrecord)(TbxHandle descriptor, TbxHandle record, int16_t field) = nullptr;
  // The subrecord was removed; keep as passed to RecordDeleteCurrentSubrecord.
  void (*subrecord_removed)(TbxHandle descriptor, int16_t field, bool keep) = nullptr;
  // The language's word for true (entry 214) or false (215), at most 80
  // characters.  Absent: "True" / "False".
  void (*boolean_word)(bool value, unsigned char out[81]) = nullptr;
};
void SetRecordFieldHooks(const RecordFieldHooks& hooks);
const RecordFieldHooks& GetRecordFieldHooks();
// True when text equals the word for true.
bool IsTrueWordText(const unsigned char* text);

// Resets hooks (for tests).
void ResetRecordBuffersForTests();
