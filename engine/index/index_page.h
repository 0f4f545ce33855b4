// Index pages: their in-memory form, the entries in them and their stored
// form.
//
// IndexPage in memory: a cache handle (tag 7) whose size is a multiple of
// 512, host order:
//   0  int16  cache use count (-1: not registered in the page cache)
//   2  int32  DataAddress of the page
//   6  int16  stored size: 8 + data length + 4 x count, as last saved
//   8  int16  hold count (the cache neither purges nor writes a held page)
//   10 uint8  key kind
//   11 uint8  to be written (set when saved, cleared once the flush wrote it)
//   12 uint8  modified (set by every entry change, cleared when saved)
//   13 uint8  flags: bit 0 freed, bit 1 held by a rebalancing
//   14 int16  data length D: bytes of all entries
//   16 int16  entry count N
//   18 int32  leftmost child page, -1 on a leaf
//   22        fixed kinds: the entries one after the other;
//             alpha: an offset table {int16 size T counting itself, int16
//             offset per entry}, then the entries; entry i lies T + offset i
//             bytes after the table's start (T = 2N + 2 for a page read
//             from disk, 2 for a new page; it grows in steps of 64).
// Entry: int32 record, int32 child (the page of the keys above it and below
// the next entry, -1 on a leaf), then the key: alpha a length byte and the
// characters padded to even ((L / 2) * 2 + 10 bytes in all), real its 10-byte
// extended form as stored (big-endian), the others their value in host
// order.  Entries are kept one after the other in key order; for alpha the
// offsets always run 0, size 1, size 1 + size 2, ...
//
// IndexPage stored (at its DataAddress, in the file's order):
//   0  int16  data length D      2 int16 count N      4 int32 leftmost child
//   8  D      the entries (keys swapped as index_descriptor.h says)
//   8+D 4N    int32 entry offsets from byte 8
// The stored size 8 + D + 4N, rounded up to 512, is the space the page takes.
//
// Entry calls take an unlocked page handle (they resize it) and number
// entries from 1; they lock it for their duration only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/datafile/data_file.h"
#include "engine/cache/index_page_cache.h"
#include "platform/tbx_types.h"

enum : int32_t {
  kPageUseCount = 0,
  kPageAddress = 2,
  kPageStoredSize = 6,
  kPageHoldCount = 8,
  kPageKeyKind = 10,
  kPageToWrite = 11,
  kPageModified = 12,
  kPageFlags = 13,
  kPageDataLength = 14,
  kPageCount = 16,
  kPageLeftmost = 18,
  kPageHeaderBytes = 22,
  kPageDiskHeaderBytes = kStoredIndexPageHeadBytes,
  kPageFlagFreed = 0x01,
  kPageFlagRebalancing = 0x02,
  kPageBlock = 512,
};
static_assert(int32_t(kPageUseCount) == int32_t(kIndexPageUseCountAt) &&
              int32_t(kPageHoldCount) == int32_t(kIndexPageHoldCountAt) &&
              int32_t(kPageToWrite) == int32_t(kIndexPageToWriteAt) &&
              int32_t(kPageModified) == int32_t(kIndexPageModifiedAt));

// A key: type is the key kind (any other type, 5 among them, matches every
// entry); alpha is length-prefixed (at most 80 characters), real a double,
// bytes the host-order value of the other kinds (date: day, month, year).
struct IndexKeyValue {
  uint8_t type = 5;
  unsigned char alpha[82] = {};
  double real = 0;
  uint8_t bytes[8] = {};
};

// The 8-byte head of every entry of a page, as stored (the key follows):
// the record (created in the running transaction from 18000000 up) and the
// child page of the keys above the entry (-1 on a leaf).
#pragma pack(push, 1)
struct IndexEntry {
  int32_t record;
  int32_t child;
};
#pragma pack(pop)
static_assert(sizeof(IndexEntry) == 8);

// An entry read out of a page.
struct IndexWorkEntry {
  int32_t record = 0;
  int32_t child = -1;
  IndexKeyValue key;
};

inline int32_t RoundToPageBlocks(int32_t n) { return (n + kPageBlock - 1) & ~(kPageBlock - 1); }

// ---- header ----
int16_t IndexPageGet16(TbxHandle page, int32_t at);
void IndexPageSet16(TbxHandle page, int32_t at, int16_t v);
int32_t IndexPageGet32(TbxHandle page, int32_t at);
void IndexPageSet32(TbxHandle page, int32_t at, int32_t v);
uint8_t IndexPageGet8(TbxHandle page, int32_t at);
void IndexPageSet8(TbxHandle page, int32_t at, uint8_t v);
inline int32_t IndexPageEntryCount(TbxHandle page) { return IndexPageGet16(page, kPageCount); }
inline int32_t IndexPageLeftmost(TbxHandle page) { return IndexPageGet32(page, kPageLeftmost); }
void IndexPageSetLeftmost(TbxHandle page, int32_t child);
// The child of entry i (the leftmost child for 0); -1 outside the page.
int32_t IndexPageChild(TbxHandle page, int32_t i);
// Sets the child of entry i (the leftmost child for 0); modified.
void IndexPageSetChild(TbxHandle page, int32_t i, int32_t child);

// A new empty page of 512 bytes (tag 7): use count -1, hold count 1, the
// kind, to be written and modified, leftmost child -1, T = 2.  Null with
// the engine's error set on failure.
TbxHandle IndexPageMakeEmpty(uint8_t kind);

// ---- entries ----
// The byte offset from the page's start of entry i (i from 1; the entries'
// start for i outside 1..N + 1).  Requires: the page is locked.
int32_t IndexPageEntryAddress(const uint8_t* page, int32_t i);
// Bytes an entry of this key takes in a page of kind.
int32_t IndexEntrySize(uint8_t kind, const IndexWorkEntry& entry);
// Copies entry i out (alpha with capacity 81, real converted to a double);
// false outside 1..N.
bool IndexEntryRead(TbxHandle page, int32_t i, IndexWorkEntry* out);
// Grows the handle (and the alpha offset table) so that one more entry of
// size bytes fits.  0, or the resize's code with the page as it was.
int16_t IndexPageMakeRoom(TbxHandle page, int32_t size);
// Appends the entry after the last one.  0 or the code (page unchanged).
int16_t IndexPageAppend(TbxHandle page, const IndexWorkEntry& entry);
// Inserts the entry at position i (appends when i is above the count).
int16_t IndexPageInsertAt(int32_t i, TbxHandle page, const IndexWorkEntry& entry);
// Replaces entry i (appends when i is above the count).
int16_t IndexPagePutAt(TbxHandle page, int32_t i, const IndexWorkEntry& entry);
// Removes entry i; nothing outside 1..N.
void IndexPageRemoveAt(TbxHandle page, int32_t i);
// Keeps entries 1..n when n is below the count.
void IndexPageTruncate(TbxHandle page, int32_t n);

// ---- stored form ----
// The page's stored form (8 + D + 4N bytes), swapped for a foreign file;
// the page is left as it was.  False when the page's handle is damaged.
bool IndexPageStoredForm(TbxHandle page, bool foreign, std::vector<uint8_t>* out);
// Checks the stored form (length bytes, in the file's order) and makes a new
// page from it: use count 0, hold count 1, the kind, address, stored size
// 8 + D + 4N.  0 and *out; 55035 when the count lies outside 0..capacity or
// the data length, the offsets or an alpha length do not fit; -108.
int16_t IndexPageFromStored(const uint8_t* stored, int32_t length, uint8_t kind, int32_t capacity,
                            bool foreign, DataAddress address, TbxHandle* out);
// Swaps every entry head and key of the page in place (kind's rule).
void IndexPageSwap(TbxHandle page, uint8_t kind);
