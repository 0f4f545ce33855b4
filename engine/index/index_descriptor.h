// Index descriptors, key kinds and page capacities.
//
// IndexDescriptor (kIndexDescriptorBytes each, descriptor N at (N - 1) * 44 of the block
// the table header block names at its byte 2, count at its byte 6; in the
// file's order, swapped with template 49; in memory host order, all in
// gDataFile.indexDescriptors):
//   0  int32  page count: page numbers handed out so far
//   4  int32  root page, -1 for an empty index
//   8  int32  free head: first freed page, -1 when none
//   12 uint8  key kind (the field type), 5 marks a free slot
//   13 uint8  run-time state: 16 while a process updates the index, 1 marked
//             for rebuild, else 0
//   14 DataAddress  the page directory (2048 bytes, address_table.h)
//   18 4      run-time: handle of the loaded directory
//   22 4      run-time: handle of the loaded address pages
//   26 uint8  flags: bit 1 descriptor changed, bit 0 directory changed
//   27 uint8  half order: half the maximum entries per page
//   28 int16  field (or first subtable field of the path)
//   30 int16  table
//   32 int16  depth of the subtable path
//   34 5 x int16 the path
// Bytes 13, 18-25 and bits 0-1 of 26 are cleared when the file is opened.
//
// Key kinds (entry = 8-byte head {int32 record, int32 child} + key):
//   kind  type          key bytes             swapped in a foreign file
//   0     alpha         length byte + chars,  no
//                       padded to even (<= 80 characters)
//   1     real          10, extended, big-endian   no
//   4     date          6, three int16        as three int16
//   6     boolean       2                     int16
//   8     integer       2                     int16
//   9     long integer  4                     int32
//   11    time          4                     int32
//   25    8-byte value  8                     no
#pragma once

#include <cstdint>

#include "engine/datafile/data_file.h"

// The descriptor's offsets and stored values: data_format.h.
enum : int32_t {
  kIndexMaxAlphaKey = 80,
  kIndexEntryHeadBytes = 8,
};

// The descriptor as the engine reads it (host order).
struct IndexDescriptor {
  int32_t pageCount = 0;
  int32_t root = -1;
  int32_t freeHead = -1;
  uint8_t keyKind = kIndexFreeSlotKind;
  uint8_t state = 0;
  DataAddress directory = 0;
  uint8_t flags = 0;
  uint8_t halfOrder = 0;
  int16_t field = 0;
  int16_t table = 0;
  int16_t depth = 0;
  int16_t path[5] = {};
};

// Decodes the kIndexDescriptorBytes of one descriptor in host order (the
// run-time handles, bytes 18-25, are not part of it).  Every reader of
// stored or copied descriptors goes through it; the path depth it gives is
// checked by whoever follows the path (IndexFieldList).
IndexDescriptor DecodeIndexDescriptor(const uint8_t* raw);
// The field list holding the index's field: its table's, or the subtable's
// at the end of its path; null when the table is not in the list or the path
// (a depth of 0 to 5, each step a subtable field of the list before) leads
// nowhere.
TbxHandle IndexFieldList(const IndexDescriptor& d);
// True for index numbers 1..gDataFile.indexCount whose bytes the descriptor
// handle holds.
bool IndexNumberValid(int16_t index);
// Copies descriptor index out of the block (the run-time handles are not
// part of it); false for an invalid number (*out untouched).
bool GetIndexDescriptor(int16_t index, IndexDescriptor* out);
// Stores the fields of d into descriptor index, leaving its run-time handles
// (bytes 18-25) as they are.  False for an invalid number.
bool PutIndexDescriptor(int16_t index, const IndexDescriptor& d);
// The 32-bit word at offset at (0, 4 or 8) of descriptor index; 0 when the
// number is invalid.
int32_t IndexDescriptorWord(int16_t index, int32_t at);
void SetIndexDescriptorWord(int16_t index, int32_t at, int32_t value);
// Sets bits of byte 26 and raises the data-modified flag.
void MarkIndexDescriptor(int16_t index, uint8_t bits);
// Marks a used index for rebuild (state 1); an index held for update keeps
// its update mark, which its end takes off leaving the rebuild mark.  Nothing
// for a free slot or a number outside the table.
void MarkIndexForRebuild(int16_t index);

// Types that can carry an index: 0, 1, 4, 6, 8, 9, 11 and 25.
bool FieldTypeIsIndexable(uint8_t type);
// Bytes the key of a fixed-size kind takes after the entry head (0 for
// alpha and for kinds that are not key kinds).
int32_t IndexKeyBytes(uint8_t kind);
// The maximum entries per page of a new index: 4088 / (entry size + 4), kept
// within 128..256 and even (alpha entry size: (length + 10) rounded down to
// even; a kind without a size gives 128).
int16_t IndexOrderForKey(uint8_t kind, int32_t alphaLength);
// The field index number of a field descriptor's type and flags word: its
// stored index number when the type is indexable and the flags mark it
// indexed, else -1.
int16_t FieldIndexNumber(uint8_t type, uint16_t flags, int16_t storedIndexNumber);

// Clears the changed bit of descriptor index (its bytes were written).
void ClearIndexDescriptorChanged(int16_t index);
// Raised by every change of the descriptor (MarkIndexDescriptor): the flush
// clears the changed bit only when no change came after the bytes it wrote.
uint32_t IndexDescriptorStamp(int16_t index);
// Forgets the stamps (tests; the data file was closed).
void ResetIndexDescriptorStampsForTests();
