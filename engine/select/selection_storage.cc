// The selection's entries and its resizing in the three forms (array, paged,
// bitmap); see selection.h for the layouts.
#include <algorithm>
#include <cstring>

#include "engine/select/selection.h"
#include "engine/select/selection_int.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_files.h"
#include "resources/runtime/file_io.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

const uint8_t kZeroPage[kSelectionFilePageBytes] = {};

// The page handle of page k, loaded from the selection file when it is not in
// memory; null (LastOSError set) when it cannot be had.
TbxHandle LoadedPage(int16_t table, TableState* s, int32_t k) {
  if (k < 0 || k >= CacheWordCount(s->selection)) return TbxHandle{};
  TbxHandle page{uint32_t(CacheWordAt(s->selection, k))};
  if (page.id) return page;
  page = CacheHandleNew(kSelectionPageBytes, kCacheTagSelection);
  if (!page.id) {
    NoteOSError(kMemFullErr);
    return page;
  }
  if (OpenSelectionFile(table) == kNoErr) {
    int64_t length = 0;
    TbxFileGetLength(gOpenSelectionFile.ref, &length);
    const int64_t at = int64_t(kSelectionFilePageBytes) * k;
    int32_t count = int32_t(std::clamp<int64_t>(length - at, 0, kSelectionFilePageBytes));
    if (count > 0 && TbxFileSetPos(gOpenSelectionFile.ref, kTbxFromStart, at) == kNoErr) {
      const CacheLocked p(page);
      FileReadRetry(p.data(), &count, gOpenSelectionFile.ref);
    }
  }
  CacheSetWordAt(page, kSelectionPageEntries, 0);  // clean
  // The allocation may have let the cache manager drop pages: store the new
  // one into the directory as it is now.
  CacheSetWordAt(s->selection, k, int32_t(page.id));
  return page;
}

// A new empty array (size bytes) for a table's selection: from the cache zone
// only, so that a full zone shows as a failure the caller can spill on.
TbxHandle NewSelectionArray(int32_t bytes) {
  TbxHandle h = CacheHandleNewWithFlags(bytes, !CacheZoneExists(), kCacheTagSelection);
  if (!h.id) NoteOSError(kMemFullErr);
  return h;
}

// False when the pages could not be added (the count then stays).
bool ResizePaged(int16_t table, TableState* s, int32_t n) {
  const int32_t oldLast = (s->selectionCount - 1) >> 10;
  const int32_t newLast = (n - 1) >> 10;
  if (n == 0) {
    DisposeSelectionStorage(table);
    s->selection = NewSelectionArray(0);
    return true;
  }
  if (newLast <= oldLast) return true;  // same pages, or shrinking: only the count
  if (OpenSelectionFile(table) != kNoErr) return false;
  const int32_t dirBytes = std::max(4 * newLast + 4, CacheHandleSize(s->selection));
  if (NoteOSError(CacheHandleSetSize(s->selection, dirBytes)) != kNoErr) return false;
  const int16_t ref = gOpenSelectionFile.ref;
  for (int32_t k = oldLast + 1; k <= newLast; ++k) {
    TbxHandle old{uint32_t(CacheWordAt(s->selection, k))};
    if (old.id) CacheHandleDispose(old);
    const TbxHandle page = CacheHandleNew(kSelectionPageBytes, kCacheTagSelection);
    CacheSetWordAt(s->selection, k, int32_t(page.id));
    int32_t count = kSelectionFilePageBytes;
    if (TbxFileSetPos(ref, kTbxFromStart, int64_t(kSelectionFilePageBytes) * k) != kNoErr ||
        FileWriteRetry(kZeroPage, &count, ref) != kNoErr) {
      return false;
    }
  }
  int32_t tail = 10;
  return FileWriteRetry(kZeroPage, &tail, ref) == kNoErr;
}

// Array form.  False when the selection had to be spilled and that failed
// (the count then stays as it was).
bool ResizeArray(int16_t table, TableState* s, int32_t n) {
  if (n == 0) return true;  // keeps the storage
  if (n == 1) {
    const int32_t first = CacheWordAt(s->selection, 0);
    const TbxHandle h = NewSelectionArray(8);
    if (!h.id) return SpillSelection(table, n) == kNoErr;
    CacheSetWordAt(h, 0, first);
    DisposeHandleAndClear(&s->selection);
    s->selection = h;
    return true;
  }
  const int32_t bytes = (int32_t(std::min<int64_t>(4LL * n + 512, 0x7ffffe00)) / 512) * 512;
  if (!s->selection.id) {
    s->selection = NewSelectionArray(bytes);
    if (s->selection.id) return true;
  } else if (NoteOSError(CacheHandleSetSize(s->selection, bytes)) == kNoErr) {
    return true;
  }
  return SpillSelection(table, n) == kNoErr;
}

void ResizeOne(int16_t table, int32_t n) {
  TableState* s = SelState(table);
  if (!s) return;
  if (n < 0) n = 0;
  s->selectionResizing = 1;
  ++s->selectionStamp;
  bool sized = true;
  if (s->selectionIsBitmap && n > 0) {
    BitmapResizeToTable(s->selection, table);
  } else if (s->selectionIsBitmap) {
    DisposeSelectionStorage(table);
    s->selection = NewSelectionArray(4);
  } else if (s->selectionIsPaged) {
    sized = ResizePaged(table, s, n);
  } else {
    sized = ResizeArray(table, s, n);
  }
  if (sized) s->selectionCount = n;
  s->selectionResizing = 0;
}

}  // namespace

int32_t SelectionGetAt(int32_t position, int16_t table) {
  TableState* s = SelState(table);
  if (!s || position < 0 || position >= s->selectionCount) return -1;
  if (s->selectionIsBitmap) return BitmapRecordAt(s->selection, position, table);
  if (!s->selectionIsPaged) {
    if (position >= CacheWordCount(s->selection)) return -1;
    return CacheWordAt(s->selection, position);
  }
  const TbxHandle page = LoadedPage(table, s, position >> 10);
  if (!page.id) return -1;
  return CacheWordAt(page, position & (kSelectionPageEntries - 1));
}

void SelectionSetAt(int32_t position, int16_t table, int32_t record) {
  TableState* s = SelState(table);
  if (!s) return;
  if (s->selectionIsBitmap) {
    const CachePeek b(s->selection);
    if (record >= 0 && b.data() && record < b.size() * 8) BitArraySet(b.data(), record);
    return;
  }
  if (position < 0) return;
  if (!s->selectionIsPaged) {
    CacheSetWordAt(s->selection, position, record);
    return;
  }
  const TbxHandle page = LoadedPage(table, s, position >> 10);
  if (!page.id) return;
  CacheSetWordAt(page, position & (kSelectionPageEntries - 1), record);
  CacheSetWordAt(page, kSelectionPageEntries, 1);  // dirty
}

void SetSelectionSize(int16_t table, int32_t count) {
  if (table != 0) {
    ResizeOne(table, count);
    return;
  }
  for (int16_t t = 1; t <= EngineTableCount(); ++t) ResizeOne(t, 0);
}

int32_t SelectionCount(int16_t table) {
  const TableState* s = SelState(table);
  return s ? s->selectionCount : 0;
}
int32_t SelectionPosition(int16_t table) {
  const TableState* s = SelState(table);
  return s ? s->selectionPosition : 0;
}
bool SelectionIsPaged(int16_t table) {
  const TableState* s = SelState(table);
  return s && s->selectionIsPaged;
}
bool SelectionIsBitmap(int16_t table) {
  const TableState* s = SelState(table);
  return s && s->selectionIsBitmap;
}

void DisposeSelectionPages(TableState* s) {
  const int32_t slots = CacheWordCount(s->selection);
  for (int32_t k = 0; k < slots; ++k) {
    TbxHandle page{uint32_t(CacheWordAt(s->selection, k))};
    if (page.id) CacheHandleDispose(page);
  }
  DisposeHandleAndClear(&s->selection);
}

TbxHandle DuplicateSelectionHandle(TbxHandle h) {
  const int32_t size = std::max(CacheHandleSize(h), 0);
  TbxHandle copy = CacheHandleNew(size, kCacheTagSelection);
  if (!copy.id) {
    NoteOSError(kMemFullErr);
    return copy;
  }
  const CacheLocked from(h), to(copy);
  if (size > 0 && from && to) std::memcpy(to.data(), from.data(), size_t(size));
  return copy;
}

void RecountBitmapSelection(int16_t table) {
  TableState* s = SelState(table);
  if (!s || !s->selectionIsBitmap) return;
  s->selectionCount = BitSetCount(s->selection, table);
  s->bitmapDensePrefix = BitmapDensePrefix(s->selection, table);
}

void InstallBitmapSelection(int16_t table, TbxHandle bitmap) {
  TableState* s = SelState(table);
  if (!s) {
    CacheHandleDispose(bitmap);
    return;
  }
  s->selection = bitmap;
  s->selectionIsBitmap = 1;
  s->selectionIsPaged = 0;
  RecountBitmapSelection(table);
  ++s->selectionStamp;
}
