// Choice lists: the named lists of a database, stored in its structure file
// and read into (and written from) a hierarchical list.
//
// Directory: 'LEQz' 0 of the structure (native order in memory; the pseudo
// resource layer swaps it as stored):
//   0  count N (16-bit)   2  change stamp (32-bit, +1 for each list added)
//   6  N entries of 34 bytes: name (32-byte string buffer, at most 31
//      characters), then the 16-bit number of the list's 'List' resource
// A count the resource's size cannot hold is damage: no lookup finds an
// entry in it and nothing is added to it.
//
// 'List' n, big-endian as stored (written with the swapping stream):
//   header, 44 bytes (template 131): 32-byte name buffer (empty), the
//     list's expandPicture (32-bit), 255, the list's editable flag, the
//     list's minRowHeight (16-bit), a 32-bit 0
//   the top level's items, then a 16-bit 0.  Each item: a 16-bit 1, a
//     50-byte record (template 130), the name as a length byte and
//     characters when it is longer than 31, then, when it has a sublist,
//     the sublist's items in the same form and its own 16-bit 0.
//   Item record: 0 value (the item's key), 4 the item's reference, 8 its
//     style, 9 its editable flag, 10 the name (36-byte string buffer, empty
//     for a long name), 46 has sublist, 47 long name, 48 a 16-bit 0.
// Sublists nested more than kChoiceListMaxDepth deep are damage.
//
// Every routine works on the open structure (gDatabaseFiles.structureRef),
// made the current resource file for the call and put back afterwards.
#pragma once

#include <cstdint>

#include "commands/blob/blob_stream.h"
#include "commands/lists/hlist.h"
#include "platform/tbx_types.h"

constexpr TbxResType kChoiceListDirectoryType = TbxFourCC("LEQz");
constexpr TbxResType kChoiceListType = TbxFourCC("List");
constexpr int32_t kChoiceListNameLength = 31;
constexpr int32_t kChoiceListMaxDepth = 64;
constexpr int32_t kChoiceListHeaderTemplate = 131;
constexpr int32_t kChoiceListItemTemplate = 130;
constexpr int32_t kChoiceListHeaderBytes = 44;
constexpr int32_t kChoiceListItemBytes = 50;
// A damaged directory or 'List' resource.
constexpr int16_t kChoiceListDamaged = -6;

// --- The directory -------------------------------------------------------------
// Names compare as the language's names do, on their first 31 characters.
// 1-based index of the first entry of that name, 0 when none.
int16_t FindChoiceListIndex(TbxConstPString name);
// The resource number of the first entry of that name, -1 when none.
int16_t FindChoiceListId(TbxConstPString name);
// 1-based index of the first entry of that number, 0 when none.
int16_t FindChoiceListIndexById(int16_t number);
// The 'List' handle (the file's) or null.  A non-empty name gives the number
// (unknown: number 0 and null); an empty name looks up *number and returns
// the entry's name (empty when none) in name, a buffer of at least 81 bytes.
// *locked is always cleared.
TbxHandle GetChoiceListResource(unsigned char* name, int16_t* number, bool* locked);
// Adds data as 'List' *number under the name (cut to 31 characters): a
// number of 0 or -1, or one a 'List' already has, is replaced by a new unique
// one.  *index the new entry's 1-based index.  0, or the code (nothing
// changed; data stays the caller's).
int16_t AddChoiceList(TbxHandle data, TbxConstPString name, int16_t* number, int16_t* index);
// Takes a choice list added by the last call back out of the structure's
// map: its 'List' (keep, when given, is released to the caller, not
// disposed) and its directory entry; written at the next update.
void TakeBackChoiceList(int16_t number, TbxHandle keep);

// --- A list's resource -----------------------------------------------------------
// Clears the list and reads 'List' number into it; the header's editable
// flag is taken only when apply is set.  The first visible row is selected.
// 0, or the code (the list cleared or partly filled).
int16_t LoadChoiceList(int16_t number, HListRec* list, bool apply);
// Writes the list as 'List' number, replacing the old one.  0 or the code.
int16_t SaveChoiceList(int16_t number, HListRec* list);
// The items of a chain (and their sublists), then the chain's 0.  The
// writer's code (-50 for a tree deeper than kChoiceListMaxDepth).
int16_t ChoiceListWriteItems(BlobWriter* writer, TbxHandle first);
// Reads a chain written by ChoiceListWriteItems into new items of the list;
// the first item (null for none), *last the chain's last.  *error 0 or the
// code; on an error the items read so far are kept.
TbxHandle ChoiceListReadItems(HListRec* list, BlobReader* reader, TbxHandle* last, int16_t* error);

// The 44-byte header of the list (template 131) appended to the writer; its
// code.
int16_t ChoiceListWriteHeader(BlobWriter* writer, const HListRec* list);
// The header read into the list's settings (the editable flag only with
// apply); the reader's code.
int16_t ChoiceListReadHeader(BlobReader* reader, HListRec* list, bool apply);

// --- The names the commands call them by -------------------------------------------
// A new choice list of that name holding an empty list.
int16_t ChoiceListCreate(TbxConstPString name, int16_t* number, int16_t* index);
inline TbxHandle ChoiceListResource(unsigned char* name, int16_t* number, bool* locked) {
  return GetChoiceListResource(name, number, locked);
}
inline int16_t ChoiceListSave(int16_t number, HListRec* list) {
  return SaveChoiceList(number, list);
}
