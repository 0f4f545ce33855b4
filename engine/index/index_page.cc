#include "engine/index/index_page.h"

#include <algorithm>
#include <cstring>

#include "engine/index/index_descriptor.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "platform/tbx_extended.h"
#include "platform/tbx_swap.h"

namespace {

constexpr int16_t kPageDamaged = int16_t(55035);
// Data length and alpha offsets are 16-bit: a page never grows past this.
constexpr int32_t kMaxPageBytes = 0x7fff;

template <typename T>
T Load(const uint8_t* p, int32_t at) {
  T v;
  std::memcpy(&v, p + at, sizeof(T));
  return v;
}
template <typename T>
void Store(uint8_t* p, int32_t at, T v) {
  std::memcpy(p + at, &v, sizeof(T));
}

bool IsAlpha(const uint8_t* p) { return p[kPageKeyKind] == 0; }
int32_t TableSize(const uint8_t* p) { return IsAlpha(p) ? Load<int16_t>(p, kPageHeaderBytes) : 0; }
// Offset of the first entry byte from the page's start.
int32_t DataStart(const uint8_t* p) { return kPageHeaderBytes + TableSize(p); }
int32_t Count(const uint8_t* p) { return Load<int16_t>(p, kPageCount); }
int32_t DataLength(const uint8_t* p) { return Load<int16_t>(p, kPageDataLength); }

// Size of the entry stored at byte off of the page.
int32_t StoredEntrySize(const uint8_t* p, int32_t off) {
  const uint8_t kind = p[kPageKeyKind];
  if (kind == 0) return (p[off + kIndexEntryHeadBytes] / 2) * 2 + 10;
  return kIndexEntryHeadBytes + IndexKeyBytes(kind);
}

void SetOffset(uint8_t* p, int32_t i, int32_t offset) {
  Store<int16_t>(p, kPageHeaderBytes + 2 * i, int16_t(offset));
}
int32_t GetOffset(const uint8_t* p, int32_t i) {
  return Load<int16_t>(p, kPageHeaderBytes + 2 * i);
}

void WriteEntry(uint8_t* at, uint8_t kind, const IndexWorkEntry& e, int32_t size) {
  std::memset(at, 0, size_t(size));
  Store<int32_t>(at, 0, e.record);
  Store<int32_t>(at, 4, e.child);
  uint8_t* key = at + kIndexEntryHeadBytes;
  if (kind == 0) {
    const uint8_t n = std::min<uint8_t>(e.key.alpha[0], kIndexMaxAlphaKey);
    key[0] = n;
    std::memcpy(key + 1, e.key.alpha + 1, n);
  } else if (kind == 1) {
    TbxDoubleToExtended80(e.key.real, key);
  } else {
    std::memcpy(key, e.key.bytes, size_t(IndexKeyBytes(kind)));
  }
}

void SwapKey(uint8_t* key, uint8_t kind) {
  switch (kind) {
    case 4: TbxSwap16Array(key, 6); break;
    case 6:
    case 8: TbxSwap16(key); break;
    case 9:
    case 11: TbxSwap32(key); break;
    default: break;  // alpha, real and 8-byte values are kept as they stand
  }
}

// Swaps count entries laid out one after the other from data.
void SwapEntries(uint8_t* data, int32_t length, int32_t count, uint8_t kind) {
  int32_t off = 0;
  for (int32_t i = 0; i < count && off + kIndexEntryHeadBytes <= length; ++i) {
    uint8_t* e = data + off;
    TbxSwap32Array(e, 8);
    SwapKey(e + kIndexEntryHeadBytes, kind);
    off += kind == 0 ? (e[kIndexEntryHeadBytes] / 2) * 2 + 10
                     : kIndexEntryHeadBytes + IndexKeyBytes(kind);
  }
}

void MarkModified(uint8_t* p) { p[kPageModified] = 1; }

}  // namespace

int16_t IndexPageGet16(TbxHandle page, int32_t at) {
  const CachePeek p(page);
  return p.data() && p.size() >= at + 2 ? Load<int16_t>(p.data(), at) : 0;
}
void IndexPageSet16(TbxHandle page, int32_t at, int16_t v) {
  const CachePeek p(page);
  if (p.data() && p.size() >= at + 2) Store<int16_t>(p.data(), at, v);
}
int32_t IndexPageGet32(TbxHandle page, int32_t at) {
  const CachePeek p(page);
  return p.data() && p.size() >= at + 4 ? Load<int32_t>(p.data(), at) : 0;
}
void IndexPageSet32(TbxHandle page, int32_t at, int32_t v) {
  const CachePeek p(page);
  if (p.data() && p.size() >= at + 4) Store<int32_t>(p.data(), at, v);
}
uint8_t IndexPageGet8(TbxHandle page, int32_t at) {
  const CachePeek p(page);
  return p.data() && p.size() > at ? p.data()[at] : 0;
}
void IndexPageSet8(TbxHandle page, int32_t at, uint8_t v) {
  const CachePeek p(page);
  if (p.data() && p.size() > at) p.data()[at] = v;
}

void IndexPageSetLeftmost(TbxHandle page, int32_t child) {
  const CachePeek p(page);
  if (!p.data() || p.size() < kPageHeaderBytes) return;
  Store<int32_t>(p.data(), kPageLeftmost, child);
  MarkModified(p.data());
}

int32_t IndexPageChild(TbxHandle page, int32_t i) {
  const CachePeek p(page);
  if (!p.data() || p.size() < kPageHeaderBytes) return -1;
  if (i == 0) return Load<int32_t>(p.data(), kPageLeftmost);
  if (i < 1 || i > Count(p.data())) return -1;
  return Load<int32_t>(p.data(), IndexPageEntryAddress(p.data(), i) + 4);
}

void IndexPageSetChild(TbxHandle page, int32_t i, int32_t child) {
  const CachePeek p(page);
  if (!p.data() || p.size() < kPageHeaderBytes) return;
  if (i == 0) {
    Store<int32_t>(p.data(), kPageLeftmost, child);
  } else if (i >= 1 && i <= Count(p.data())) {
    Store<int32_t>(p.data(), IndexPageEntryAddress(p.data(), i) + 4, child);
  } else {
    return;
  }
  MarkModified(p.data());
}

TbxHandle IndexPageMakeEmpty(uint8_t kind) {
  const TbxHandle h = CacheHandleNew(kPageBlock, kCacheTagIndexPage);
  if (!h) return h;
  const CachePeek p(h);
  uint8_t* d = p.data();
  Store<int16_t>(d, kPageUseCount, -1);
  Store<int32_t>(d, kPageAddress, 0);
  Store<int16_t>(d, kPageStoredSize, kPageDiskHeaderBytes);
  Store<int16_t>(d, kPageHoldCount, 1);
  d[kPageKeyKind] = kind;
  d[kPageToWrite] = 1;
  d[kPageModified] = 1;
  d[kPageFlags] = 0;
  Store<int16_t>(d, kPageDataLength, 0);
  Store<int16_t>(d, kPageCount, 0);
  Store<int32_t>(d, kPageLeftmost, -1);
  if (kind == 0) Store<int16_t>(d, kPageHeaderBytes, 2);
  return h;
}

int32_t IndexPageEntryAddress(const uint8_t* p, int32_t i) {
  const int32_t start = DataStart(p);
  const uint8_t kind = p[kPageKeyKind];
  if (kind == 0) {
    if (i < 1 || i > Count(p)) return start + (i == Count(p) + 1 ? DataLength(p) : 0);
    return start + GetOffset(p, i);
  }
  const int32_t size = kIndexEntryHeadBytes + IndexKeyBytes(kind);
  if (size == kIndexEntryHeadBytes || i < 1 || i > Count(p) + 1) return start;
  return start + (i - 1) * size;
}

int32_t IndexEntrySize(uint8_t kind, const IndexWorkEntry& entry) {
  if (kind == 0) return (std::min<int32_t>(entry.key.alpha[0], kIndexMaxAlphaKey) / 2) * 2 + 10;
  return kIndexEntryHeadBytes + IndexKeyBytes(kind);
}

bool IndexEntryRead(TbxHandle page, int32_t i, IndexWorkEntry* out) {
  const CacheLocked l(page);
  const uint8_t* p = l.data();
  if (!p || i < 1 || i > Count(p)) return false;
  const uint8_t* e = p + IndexPageEntryAddress(p, i);
  IndexWorkEntry w;
  w.record = Load<int32_t>(e, 0);
  w.child = Load<int32_t>(e, 4);
  const uint8_t kind = p[kPageKeyKind];
  w.key.type = kind;
  const uint8_t* key = e + kIndexEntryHeadBytes;
  if (kind == 0) {
    const uint8_t n = std::min<uint8_t>(key[0], kIndexMaxAlphaKey);
    w.key.alpha[0] = n;
    std::memcpy(w.key.alpha + 1, key + 1, n);
  } else if (kind == 1) {
    TbxExtended80ToDouble(key, &w.key.real);
  } else {
    std::memcpy(w.key.bytes, key, size_t(IndexKeyBytes(kind)));
  }
  *out = w;
  return true;
}

int16_t IndexPageMakeRoom(TbxHandle page, int32_t size) {
  int32_t needed, table = 0, grownTable = 0, count, length;
  bool alpha;
  {
    const CachePeek p(page);
    if (!p.data() || p.size() < kPageHeaderBytes) return EngineSetError(-109);
    alpha = IsAlpha(p.data());
    length = DataLength(p.data());
    count = Count(p.data());
    table = TableSize(p.data());
    needed = kPageHeaderBytes + length + size;
  }
  if (alpha) {
    grownTable = count + 1 < table / 2 ? table : ((table + 2) & ~63) + 64;
    needed += grownTable;
  }
  if (needed > kMaxPageBytes) return EngineSetError(kPageDamaged);
  const int32_t want = RoundToPageBlocks(needed);
  if (CacheHandleSize(page) < want) {
    if (const int16_t err = CacheHandleSetSize(page, want)) return EngineSetError(err);
  }
  if (alpha && grownTable != table) {
    const CacheLocked l(page);
    uint8_t* p = l.data();
    std::memmove(p + kPageHeaderBytes + grownTable, p + kPageHeaderBytes + table, size_t(length));
    Store<int16_t>(p, kPageHeaderBytes, int16_t(grownTable));
  }
  return 0;
}

int16_t IndexPageInsertAt(int32_t i, TbxHandle page, const IndexWorkEntry& entry) {
  const uint8_t kind = IndexPageGet8(page, kPageKeyKind);
  const int32_t size = IndexEntrySize(kind, entry);
  if (const int16_t err = IndexPageMakeRoom(page, size)) return err;
  const CacheLocked l(page);
  uint8_t* p = l.data();
  const int32_t n = Count(p);
  if (i > n + 1) i = n + 1;
  if (i < 1) i = 1;
  const int32_t at = IndexPageEntryAddress(p, i);
  const int32_t end = DataStart(p) + DataLength(p);
  std::memmove(p + at + size, p + at, size_t(end - at));
  if (kind == 0) {
    for (int32_t k = n; k >= i; --k) SetOffset(p, k + 1, GetOffset(p, k) + size);
    SetOffset(p, i, at - DataStart(p));
  }
  WriteEntry(p + at, kind, entry, size);
  Store<int16_t>(p, kPageCount, int16_t(n + 1));
  Store<int16_t>(p, kPageDataLength, int16_t(DataLength(p) + size));
  MarkModified(p);
  return 0;
}

int16_t IndexPageAppend(TbxHandle page, const IndexWorkEntry& entry) {
  return IndexPageInsertAt(IndexPageEntryCount(page) + 1, page, entry);
}

int16_t IndexPagePutAt(TbxHandle page, int32_t i, const IndexWorkEntry& entry) {
  const int32_t n = IndexPageEntryCount(page);
  if (i > n) return IndexPageAppend(page, entry);
  if (i < 1) return EngineSetError(-50);
  const uint8_t kind = IndexPageGet8(page, kPageKeyKind);
  const int32_t size = IndexEntrySize(kind, entry);
  int32_t old;
  {
    const CachePeek p(page);
    old = StoredEntrySize(p.data(), IndexPageEntryAddress(p.data(), i));
  }
  const int32_t d = size - old;
  if (d > 0) {
    int32_t needed;
    {
      const CachePeek p(page);
      needed = DataStart(p.data()) + DataLength(p.data()) + d;
    }
    if (needed > kMaxPageBytes) return EngineSetError(kPageDamaged);
    if (CacheHandleSize(page) < RoundToPageBlocks(needed)) {
      if (const int16_t err = CacheHandleSetSize(page, RoundToPageBlocks(needed)))
        return EngineSetError(err);
    }
  }
  const CacheLocked l(page);
  uint8_t* p = l.data();
  const int32_t at = IndexPageEntryAddress(p, i);
  if (d != 0) {
    const int32_t end = DataStart(p) + DataLength(p);
    std::memmove(p + at + size, p + at + old, size_t(end - at - old));
    for (int32_t k = i + 1; k <= n; ++k) SetOffset(p, k, GetOffset(p, k) + d);
    Store<int16_t>(p, kPageDataLength, int16_t(DataLength(p) + d));
  }
  WriteEntry(p + at, kind, entry, size);
  MarkModified(p);
  return 0;
}

void IndexPageRemoveAt(TbxHandle page, int32_t i) {
  const CacheLocked l(page);
  uint8_t* p = l.data();
  if (!p) return;
  const int32_t n = Count(p);
  if (i < 1 || i > n) return;
  const int32_t at = IndexPageEntryAddress(p, i);
  const int32_t size = StoredEntrySize(p, at);
  const int32_t end = DataStart(p) + DataLength(p);
  std::memmove(p + at, p + at + size, size_t(end - at - size));
  if (IsAlpha(p)) {
    for (int32_t k = i; k < n; ++k) SetOffset(p, k, GetOffset(p, k + 1) - size);
  }
  Store<int16_t>(p, kPageCount, int16_t(n - 1));
  Store<int16_t>(p, kPageDataLength, int16_t(DataLength(p) - size));
  MarkModified(p);
}

void IndexPageTruncate(TbxHandle page, int32_t n) {
  const CacheLocked l(page);
  uint8_t* p = l.data();
  if (!p || n < 0 || n >= Count(p)) return;
  Store<int16_t>(p, kPageDataLength,
                 int16_t(IndexPageEntryAddress(p, n + 1) - IndexPageEntryAddress(p, 1)));
  Store<int16_t>(p, kPageCount, int16_t(n));
  MarkModified(p);
}

bool IndexPageStoredForm(TbxHandle page, bool foreign, std::vector<uint8_t>* out) {
  const CacheLocked l(page);
  const uint8_t* p = l.data();
  const int32_t size = CacheHandleSize(page);
  if (!p || size < kPageHeaderBytes) return false;
  const int32_t n = Count(p), length = DataLength(p);
  if (n < 0 || length < 0 || DataStart(p) + length > size) return false;
  const uint8_t kind = p[kPageKeyKind];
  out->assign(size_t(kPageDiskHeaderBytes + length + 4 * n), 0);
  uint8_t* s = out->data();
  Store<int16_t>(s, 0, int16_t(length));
  Store<int16_t>(s, 2, int16_t(n));
  Store<int32_t>(s, 4, Load<int32_t>(p, kPageLeftmost));
  std::memcpy(s + kPageDiskHeaderBytes, p + DataStart(p), size_t(length));
  const int32_t fixed = kIndexEntryHeadBytes + IndexKeyBytes(kind);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t offset = kind == 0 ? GetOffset(p, i + 1) : i * fixed;
    Store<int32_t>(s, kPageDiskHeaderBytes + length + 4 * i, offset);
  }
  if (foreign) {
    SwapEntries(s + kPageDiskHeaderBytes, length, n, kind);
    TbxSwap16Array(s, 4);
    TbxSwap32(s + 4);
    TbxSwap32Array(s + kPageDiskHeaderBytes + length, 4 * n);
  }
  return true;
}

int16_t IndexPageFromStored(const uint8_t* stored, int32_t length, uint8_t kind, int32_t capacity,
                            bool foreign, DataAddress address, TbxHandle* out) {
  if (length < kPageDiskHeaderBytes) return kPageDamaged;
  uint16_t d16, n16;
  uint32_t left;
  std::memcpy(&d16, stored, 2);
  std::memcpy(&n16, stored + 2, 2);
  std::memcpy(&left, stored + 4, 4);
  if (foreign) {
    d16 = TbxByteSwap16(d16);
    n16 = TbxByteSwap16(n16);
    left = TbxByteSwap32(left);
  }
  const int32_t d = int16_t(d16), n = int16_t(n16);
  if (n < 0 || n > capacity || d < 0) return kPageDamaged;
  const int32_t storedSize = kPageDiskHeaderBytes + d + 4 * n;
  if (storedSize > length) return kPageDamaged;
  const int32_t fixed = kIndexEntryHeadBytes + IndexKeyBytes(kind);
  const int32_t table = kind == 0 ? 2 * n + 2 : 0;
  if (kind != 0 && d != n * fixed) return kPageDamaged;
  if (kPageHeaderBytes + table + d > kMaxPageBytes) return kPageDamaged;
  // Alpha entries must lie one after the other from 0 as their offsets say,
  // each with a length of at most 80, filling the data exactly.
  std::vector<int32_t> offsets;
  if (kind == 0) {
    int32_t at = 0;
    for (int32_t i = 0; i < n; ++i) {
      uint32_t o;
      std::memcpy(&o, stored + kPageDiskHeaderBytes + d + 4 * i, 4);
      if (foreign) o = TbxByteSwap32(o);
      if (int32_t(o & 0xffff) != at || at + 10 > d) return kPageDamaged;
      const uint8_t len = stored[kPageDiskHeaderBytes + at + kIndexEntryHeadBytes];
      if (len > kIndexMaxAlphaKey) return kPageDamaged;
      offsets.push_back(at);
      at += (len / 2) * 2 + 10;
    }
    if (at != d) return kPageDamaged;
  }
  const TbxHandle h =
      CacheHandleNew(RoundToPageBlocks(kPageHeaderBytes + table + d), kCacheTagIndexPage);
  if (!h) return kEngineErrMemory;
  {
    const CacheLocked l(h);
    uint8_t* p = l.data();
    Store<int16_t>(p, kPageUseCount, 0);
    Store<int32_t>(p, kPageAddress, address);
    Store<int16_t>(p, kPageStoredSize, int16_t(storedSize));
    Store<int16_t>(p, kPageHoldCount, 1);
    p[kPageKeyKind] = kind;
    Store<int16_t>(p, kPageDataLength, int16_t(d));
    Store<int16_t>(p, kPageCount, int16_t(n));
    Store<int32_t>(p, kPageLeftmost, int32_t(left));
    if (kind == 0) {
      Store<int16_t>(p, kPageHeaderBytes, int16_t(table));
      for (int32_t i = 0; i < n; ++i) SetOffset(p, i + 1, offsets[size_t(i)]);
    }
    std::memcpy(p + kPageHeaderBytes + table, stored + kPageDiskHeaderBytes, size_t(d));
    if (foreign) SwapEntries(p + kPageHeaderBytes + table, d, n, kind);
  }
  *out = h;
  return 0;
}

void IndexPageSwap(TbxHandle page, uint8_t kind) {
  const CacheLocked l(page);
  uint8_t* p = l.data();
  if (!p) return;
  SwapEntries(p + DataStart(p), DataLength(p), Count(p), kind);
}
