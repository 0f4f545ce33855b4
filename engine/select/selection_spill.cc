// Spilling a selection to its file, the one open selection file, writing
// pages back, and the cache manager's spill step.
#include <algorithm>
#include <cstring>

#include "engine/select/selection.h"
#include "engine/select/selection_int.h"
#include "engine/select/selection_temp_folder.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_services.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_files.h"
#include "resources/runtime/event_log.h"
#include "resources/runtime/file_io.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/pstring.h"

OpenSelectionFileState gOpenSelectionFile;

namespace {

constexpr OSType kProgramCreator = TbxFourCC("QzTl");
const uint8_t kZeros[512] = {};

void ForgetOpenFile() {
  if (gOpenSelectionFile.ref) TbxFileClose(gOpenSelectionFile.ref);
  gOpenSelectionFile = OpenSelectionFileState{};
}

// Writes count zero bytes at the mark in 512-byte pieces.
OSErr WriteZeros(int16_t ref, int64_t count) {
  while (count > 0) {
    int32_t n = int32_t(std::min<int64_t>(count, sizeof kZeros));
    const OSErr e = FileWriteRetry(kZeros, &n, ref);
    if (e != kNoErr) return e;
    count -= n;
  }
  return kNoErr;
}

// The file's contents after a spill: the array's entries, room for the
// entries the new count adds, then eight blocks and 10 bytes of zeros.
OSErr WriteSpilledArray(int16_t ref, TbxHandle array, int32_t count, int32_t n) {
  OSErr e = kNoErr;
  const int32_t bytes = std::min(count * 4, std::max(CacheHandleSize(array), 0));
  if (bytes > 0) {
    const CacheLocked a(array);
    int32_t moved = bytes;
    e = a ? FileWriteRetry(a.data(), &moved, ref) : OSErr(kMemFullErr);
  }
  if (e == kNoErr && n > count) e = WriteZeros(ref, ((int64_t(n - count) * 4 + 511) / 512) * 512);
  if (e == kNoErr) e = WriteZeros(ref, 8 * 512 + 10);
  return e;
}

// Creates the table's selection file afresh (any old one deleted) and opens
// it; 0 or the error with nothing left behind.
OSErr CreateSelectionFile(const TbxFileSpec& fileSpec, int64_t length, int16_t* ref) {
  TbxFileDelete(fileSpec);
  OSErr e = TbxFileCreateSpec(fileSpec, kProgramCreator, kSelectionFileType, 0);
  if (e != kNoErr) return e;
  e = TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, ref);
  if (e == kNoErr) {
    e = TbxFileSetLength(*ref, length);
    if (e != kNoErr) TbxFileClose(*ref);
  }
  if (e != kNoErr) TbxFileDelete(fileSpec);
  return e;
}

// Writes page k of the state when its dirty word is set.
OSErr WritePage(int16_t ref, TbxHandle page, int32_t k) {
  if (CacheWordAt(page, kSelectionPageEntries) == 0) return kNoErr;
  OSErr e = TbxFileSetPos(ref, kTbxFromStart, int64_t(kSelectionFilePageBytes) * k);
  if (e == kNoErr) {
    const CacheLocked p(page);
    int32_t count = kSelectionFilePageBytes;
    e = p ? FileWriteRetry(p.data(), &count, ref) : OSErr(kMemFullErr);
  }
  if (e == kNoErr) CacheSetWordAt(page, kSelectionPageEntries, 0);
  return e;
}

}  // namespace

int16_t SelectionFileSpec(const TableState* s, int16_t table, int16_t process, TbxFileSpec* out) {
  unsigned char name[64];
  SelectionFileName(table, process, name);
  const OSErr e = TbxMakeFileSpec(s->spillVolume, s->spillFolder, name, out);
  return e == kFnfErr ? OSErr(kNoErr) : e;
}

namespace {

// SpillSelection for the selection of table in process's state s.
int16_t SpillSelectionOf(TableState* s, int16_t table, int16_t process, int32_t n) {
  if (!s || s->selectionIsBitmap) return NoteOSError(kParamErr);
  if (s->selectionIsPaged) return NoteOSError(kNoErr);  // in its file already
  LogEvent(kSelectionSpillEvent, {LogArg(int32_t(table))});
  if (n == -1) n = s->selectionCount;
  ForgetOpenFile();
  int16_t volume = 0;
  int32_t folder = 0;
  OSErr e = EngineTemporaryFolder(&volume, &folder);
  if (e != kNoErr) return NoteOSError(e);
  s->spillVolume = volume;
  s->spillFolder = folder;
  s->spillProcess = process;
  TbxFileSpec fileSpec;
  e = SelectionFileSpec(s, table, process, &fileSpec);
  const int32_t count = s->selectionCount;
  const int64_t length = ((int64_t(std::max(count, n)) * 4 + 511) / 512) * 512 + 4106;
  int16_t ref = 0;
  if (e == kNoErr) e = CreateSelectionFile(fileSpec, length, &ref);
  if (e != kNoErr) return NoteOSError(e);
  e = WriteSpilledArray(ref, s->selection, count, n);
  const TbxHandle directory =
      e == kNoErr ? CacheHandleNew((n / kSelectionPageEntries) * 4 + 4, kCacheTagSelection)
                  : TbxHandle{};
  if (e == kNoErr && !directory.id) e = kMemFullErr;
  if (e != kNoErr) {
    // The array stays the selection; the half-written file goes.
    TbxFileClose(ref);
    TbxFileDelete(fileSpec);
    return NoteOSError(e);
  }
  gOpenSelectionFile = {ref, table, process};
  DisposeHandleAndClear(&s->selection);
  s->selection = directory;
  s->selectionIsPaged = 1;
  return NoteOSError(kNoErr);
}

// OpenSelectionFile for the selection of table in process's state s.
int16_t OpenSelectionFileOf(const TableState* s, int16_t table, int16_t process) {
  if (gOpenSelectionFile.ref && gOpenSelectionFile.table == table &&
      gOpenSelectionFile.process == process) {
    return NoteOSError(kNoErr);
  }
  ForgetOpenFile();
  if (!s) return NoteOSError(kParamErr);
  TbxFileSpec fileSpec;
  OSErr e = SelectionFileSpec(s, table, process, &fileSpec);
  int16_t ref = 0;
  if (e == kNoErr) e = TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, &ref);
  if (e == kNoErr) gOpenSelectionFile = {ref, table, process};
  return NoteOSError(e);
}

}  // namespace

int16_t SpillSelection(int16_t table, int32_t n) {
  return SpillSelectionOf(SelState(table), table, EngineCurrentProcess(), n);
}

int16_t OpenSelectionFile(int16_t table) {
  return OpenSelectionFileOf(SelState(table), table, EngineCurrentProcess());
}

void CloseSelectionFileOf(int16_t table) {
  if (!gOpenSelectionFile.ref) return;
  if (table == 0 ||
      (gOpenSelectionFile.table == table && gOpenSelectionFile.process == EngineCurrentProcess())) {
    ForgetOpenFile();
  }
}

int16_t SelectionWritePages(int16_t table, bool drop) {
  TableState* s = SelState(table);
  if (!s || !s->selectionIsPaged) return kNoErr;
  OSErr first = kNoErr;
  const int32_t slots = CacheWordCount(s->selection);
  for (int32_t k = 0; k < slots; ++k) {
    TbxHandle page{uint32_t(CacheWordAt(s->selection, k))};
    if (!page.id) continue;
    if (CacheWordAt(page, kSelectionPageEntries) != 0) {
      OSErr e = OpenSelectionFile(table);
      if (e == kNoErr) e = WritePage(gOpenSelectionFile.ref, page, k);
      if (e != kNoErr) {
        if (first == kNoErr) first = e;
        continue;  // a page that could not be written stays in memory
      }
    }
    if (drop) {
      CacheHandleDispose(page);
      CacheSetWordAt(s->selection, k, 0);
    }
  }
  return NoteOSError(first);
}

void DisposeSelectionStorage(int16_t table) {
  TableState* s = SelState(table);
  if (!s) return;
  if (s->selectionIsPaged) {
    CloseSelectionFileOf(table);
    TbxFileSpec fileSpec;
    if (SelectionFileSpec(s, table, EngineCurrentProcess(), &fileSpec) == kNoErr) {
      TbxFileDelete(fileSpec);
    }
    DisposeSelectionPages(s);
  } else {
    DisposeHandleAndClear(&s->selection);
  }
  s->selectionIsPaged = 0;
  s->selectionIsBitmap = 0;
  s->bitmapDensePrefix = 0;
}

namespace {

// Writes back and drops the unlocked pages of one paged selection of
// process until the released count reaches wanted.
int32_t DropPages(int16_t table, TableState* s, int16_t process, int32_t wanted, int32_t released) {
  const int32_t slots = CacheWordCount(s->selection);
  for (int32_t k = 0; k < slots && released < wanted; ++k) {
    TbxHandle page{uint32_t(CacheWordAt(s->selection, k))};
    if (!page.id || CacheHandleIsLocked(page)) continue;
    if (OpenSelectionFileOf(s, table, process) != kNoErr) return released;
    if (WritePage(gOpenSelectionFile.ref, page, k) != kNoErr) continue;
    released += CacheHandleBlockBytes(page);
    CacheHandleDispose(page);
    CacheSetWordAt(s->selection, k, 0);
  }
  return released;
}

struct SpillRequest {
  int32_t wanted;
  int32_t released;
};

// One process's turn: its pages first; when still short, its large arrays,
// after which the request counts as met so later processes keep theirs.
bool SpillOneProcess(EngineProcessState* p, int16_t process, void* context) {
  auto* request = static_cast<SpillRequest*>(context);
  const auto tables = int16_t(std::min<size_t>(p->tables.size(), size_t(EngineTableCount()) + 1));
  for (int16_t t = 1; t < tables && request->released < request->wanted; ++t) {
    TableState& s = p->tables[size_t(t)];
    if (s.selectionIsPaged && !s.selectionResizing) {
      request->released = DropPages(t, &s, process, request->wanted, request->released);
    }
  }
  if (request->released >= request->wanted) return false;
  bool spilled = false;
  for (int16_t t = 1; t < tables; ++t) {
    TableState& s = p->tables[size_t(t)];
    if (s.selectionIsPaged || s.selectionIsBitmap || s.selectionResizing) continue;
    if (s.selectionCount <= kSelectionPageEntries || CacheHandleIsLocked(s.selection)) continue;
    if (SpillSelectionOf(&s, t, process, -1) == kNoErr) spilled = true;
  }
  if (spilled) request->released = request->wanted + 100;
  return !spilled;
}

}  // namespace

int32_t SpillProcessSelections(int32_t wanted, int32_t released) {
  SpillRequest request{wanted, released};
  if (released < wanted) ForEachEngineProcessState(&SpillOneProcess, &request);
  return request.released;
}
