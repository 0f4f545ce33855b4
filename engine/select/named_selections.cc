// Named selections: copy, cut, use and clear (layout in named_selections.h).
#include "engine/select/named_selections.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/select/named_sets.h"
#include "engine/select/selection.h"
#include "engine/select/selection_int.h"
#include "engine/select/selection_temp_folder.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_reporting.h"
#include "engine/context/engine_services.h"
#include "engine/records/record_load.h"
#include "kernel/containers/variable_scope.h"
#include "platform/tbx_files.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/pstring.h"

namespace {

enum : int32_t {
  kNextAt = 0,
  kNameAt = 4,
  kTableAt = 86,
  kCountAt = 88,
  kPositionAt = 92,
  kFileBackedAt = 96,
  kBitmapAt = 97,
  kCutAt = 98,
  kStoredAt = 100,
  kProcessAt = 104,  // the process that made the entry (names its file)
};

TbxHandle gInterprocessSelections;

TbxHandle* ListFor(bool interprocess) {
  return interprocess ? &gInterprocessSelections : &CurrentEngineProcess()->namedSelections;
}

TbxHandle NextOf(TbxHandle h) { return TbxHandle{uint32_t(CacheWordAt(h, kNextAt / 4))}; }
void SetNext(TbxHandle h, TbxHandle next) { CacheSetWordAt(h, kNextAt / 4, int32_t(next.id)); }

void NameOf(TbxHandle entry, unsigned char* out) {
  out[0] = 0;
  const CachePeek p(entry);
  if (!p.data() || p.size() < kNamedSelectionBytes) return;
  const uint8_t n = std::min<uint8_t>(p.data()[kNameAt], kNamedNameMax);
  std::memcpy(out, p.data() + kNameAt, size_t(n) + 1);
  out[0] = n;
}

void PutInfo(TbxHandle entry, TbxConstPString name, const NamedSelectionInfo& info) {
  const CachePeek p(entry);
  if (!p.data() || p.size() < kNamedSelectionBytes) return;
  std::memcpy(p.data() + kNameAt, name, size_t(std::min<uint8_t>(name[0], kNamedNameMax)) + 1);
  p.data()[kNameAt] = std::min<uint8_t>(name[0], kNamedNameMax);
  std::memcpy(p.data() + kTableAt, &info.table, 2);
  std::memcpy(p.data() + kCountAt, &info.count, 4);
  std::memcpy(p.data() + kPositionAt, &info.position, 4);
  p.data()[kFileBackedAt] = info.fileBacked;
  p.data()[kBitmapAt] = info.bitmap;
  p.data()[kCutAt] = info.cut;
  std::memcpy(p.data() + kStoredAt, &info.stored.id, 4);
  std::memcpy(p.data() + kProcessAt, &info.process, 2);
}

// The file specification of a cut paged selection's file.
OSErr EntryFileSpec(TbxConstPString name, bool interprocess, int16_t process, TbxFileSpec* out) {
  int16_t volume = 0;
  int32_t folder = 0;
  const OSErr e = EngineTemporaryFolder(&volume, &folder);
  if (e != kNoErr) return e;
  unsigned char fileName[256];
  NamedSelectionFileName(name, interprocess, process, fileName);
  const OSErr made = TbxMakeFileSpec(volume, folder, fileName, out);
  return made == kFnfErr ? OSErr(kNoErr) : made;
}

bool IsInterprocessName(TbxConstPString name) {
  unsigned char bare[256];
  return SplitVariableScope(bare, name, kVariableNameKind) == kScopeInterprocess;
}

void Unlink(TbxHandle entry, bool interprocess) {
  TbxHandle* head = ListFor(interprocess);
  if (*head == entry) {
    *head = NextOf(entry);
    return;
  }
  for (TbxHandle h = *head; h.id; h = NextOf(h)) {
    if (NextOf(h) == entry) {
      SetNext(h, NextOf(entry));
      return;
    }
  }
}

// Frees an entry's stored handle and file, then the entry.
void DisposeEntry(TbxHandle entry) {
  NamedSelectionInfo info;
  if (NamedSelectionGetInfo(entry, &info)) {
    if (info.fileBacked) {
      unsigned char name[256];
      NameOf(entry, name);
      TbxFileSpec fileSpec;
      if (EntryFileSpec(name, IsInterprocessName(name), info.process, &fileSpec) == kNoErr) {
        TbxFileDelete(fileSpec);
      }
    }
    if (info.stored.id) CacheHandleDispose(info.stored);
  }
  CacheHandleDispose(entry);
}

// A new entry (not linked) with name and info; null after SignalError(83).
TbxHandle NewEntry(TbxConstPString name, const NamedSelectionInfo& info) {
  const TbxHandle entry = CacheHandleNew(kNamedSelectionBytes, kCacheTagSelection);
  if (!entry.id) {
    NoteOSError(kMemFullErr);
    SignalError(kNamedSelectionMakeMessage, kMemFullErr);
    return entry;
  }
  PutInfo(entry, name, info);
  return entry;
}

void LinkEntry(TbxHandle entry, bool interprocess) {
  TbxHandle* head = ListFor(interprocess);
  SetNext(entry, *head);
  *head = entry;
}

// Moves a paged selection's file out under the entry's name.  0 or the error;
// on failure the table's selection is as it was.
OSErr MovePagedSelectionOut(int16_t table, TbxConstPString name, bool interprocess) {
  TableState* s = SelState(table);
  OSErr e = SelectionWritePages(table, true);
  if (e != kNoErr) return e;
  CloseSelectionFileOf(table);
  TbxFileSpec from, to;
  e = SelectionFileSpec(s, table, EngineCurrentProcess(), &from);
  if (e == kNoErr) e = EntryFileSpec(name, interprocess, EngineCurrentProcess(), &to);
  if (e == kNoErr) e = TbxFileRenameReplace(from, to);
  if (e != kNoErr) return e;
  DisposeSelectionPages(s);
  return kNoErr;
}

// Leaves the table with an empty 4-byte array selection.
void EmptyTableSelection(TableState* s) {
  s->selection = CacheHandleNew(4, kCacheTagSelection);
  s->selectionCount = 0;
  s->selectionPosition = 0;
  s->selectionIsPaged = 0;
  s->selectionIsBitmap = 0;
  s->bitmapDensePrefix = -1;
}

// Installs a stored selection into the table (its storage already freed).
// False when a copy could not be made (the selection is then empty).
bool InstallStored(int16_t table, TbxConstPString name, bool interprocess,
                   const NamedSelectionInfo& info) {
  TableState* s = SelState(table);
  if (info.fileBacked) {
    int16_t volume = 0;
    int32_t folder = 0;
    TbxFileSpec from, to;
    OSErr e = EngineTemporaryFolder(&volume, &folder);
    s->spillVolume = volume;
    s->spillFolder = folder;
    s->spillProcess = EngineCurrentProcess();
    if (e == kNoErr) e = EntryFileSpec(name, interprocess, info.process, &from);
    if (e == kNoErr) e = SelectionFileSpec(s, table, EngineCurrentProcess(), &to);
    if (e == kNoErr) e = TbxFileRenameReplace(from, to);
    const TbxHandle directory =
        e == kNoErr
            ? CacheHandleNew((info.count / kSelectionPageEntries) * 4 + 4, kCacheTagSelection)
            : TbxHandle{};
    if (!directory.id) {
      NoteOSError(e != kNoErr ? e : OSErr(kMemFullErr));
      if (e == kNoErr) TbxFileDelete(to);
      return false;
    }
    s->selection = directory;
    s->selectionIsPaged = 1;
    s->selectionCount = info.count;
    ++s->selectionStamp;
    return true;
  }
  const TbxHandle stored = info.cut ? info.stored : DuplicateSelectionHandle(info.stored);
  if (!stored.id) return false;
  if (info.bitmap) {
    InstallBitmapSelection(table, stored);
  } else {
    s->selection = stored;
    s->selectionCount = std::min(info.count, std::max(CacheHandleSize(stored), 0) / 4);
    ++s->selectionStamp;
  }
  return true;
}

}  // namespace

void NamedSelectionFileName(TbxConstPString name, bool interprocess, int16_t process,
                            unsigned char* out) {
  static const char kHex[] = "0123456789ABCDEF";
  unsigned char upper[256];
  const uint8_t n = std::min<uint8_t>(name[0], kNamedNameMax);
  std::memcpy(upper, name + 1, n);
  PStrUpcase(upper, n);  // names compare without case: one file per name
  int32_t len = 0;
  for (int32_t i = 0; i < n; ++i) {
    const unsigned char c = upper[i];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out[1 + len++] = c;
    } else {
      out[1 + len++] = '%';
      out[1 + len++] = uint8_t(kHex[c >> 4]);
      out[1 + len++] = uint8_t(kHex[c & 15]);
    }
  }
  char number[16];
  const int written = std::snprintf(number, sizeof number, ".%d", interprocess ? 0 : int(process));
  std::memcpy(out + 1 + len, number, size_t(written));
  out[0] = uint8_t(len + written);
}

bool NamedSelectionGetInfo(TbxHandle entry, NamedSelectionInfo* out) {
  const CachePeek p(entry);
  if (!p.data() || p.size() < kNamedSelectionBytes) return false;
  std::memcpy(&out->table, p.data() + kTableAt, 2);
  std::memcpy(&out->count, p.data() + kCountAt, 4);
  std::memcpy(&out->position, p.data() + kPositionAt, 4);
  out->fileBacked = p.data()[kFileBackedAt] != 0;
  out->bitmap = p.data()[kBitmapAt] != 0;
  out->cut = p.data()[kCutAt] != 0;
  std::memcpy(&out->stored.id, p.data() + kStoredAt, 4);
  std::memcpy(&out->process, p.data() + kProcessAt, 2);
  out->count = std::max(out->count, 0);
  return true;
}

TbxHandle LookupNamedSelection(TbxConstPString name, bool* interprocess) {
  unsigned char wanted[256], have[256];
  const bool inter = NormaliseSetName(name, wanted);
  if (interprocess) *interprocess = inter;
  for (TbxHandle h = *ListFor(inter); h.id; h = NextOf(h)) {
    NameOf(h, have);
    if (SetNamesEqual(wanted, have)) return h;
  }
  return TbxHandle{};
}

void ClearNamedSelection(TbxConstPString name) {
  bool interprocess = false;
  const TbxHandle entry = LookupNamedSelection(name, &interprocess);
  if (!entry.id) {
    EngineSetError(kNamedSelectionMissing);
    return;
  }
  Unlink(entry, interprocess);
  DisposeEntry(entry);
}

int16_t CopyNamedSelection(TbxConstPString name, int16_t table) {
  TableState* s = SelState(table);
  if (!s) return kParamErr;
  if (s->selectionIsPaged) {
    // A spilled selection lives in its file; it can only be cut.
    SignalError(kNamedSelectionMakeMessage, kMemFullErr);
    return kMemFullErr;
  }
  unsigned char n[256];
  const bool interprocess = NormaliseSetName(name, n);
  if (LookupNamedSelection(n, nullptr).id) ClearNamedSelection(n);
  EngineClearError();
  NamedSelectionInfo info;
  info.table = table;
  info.count = s->selectionCount;
  info.position = s->selectionPosition;
  info.bitmap = s->selectionIsBitmap != 0;
  info.process = EngineCurrentProcess();
  const TbxHandle entry = NewEntry(n, info);
  if (!entry.id) return kMemFullErr;
  info.stored = DuplicateSelectionHandle(s->selection);
  if (!info.stored.id) {
    CacheHandleDispose(entry);
    NoteOSError(kMemFullErr);
    SignalError(kNamedSelectionMakeMessage, kMemFullErr);
    return kMemFullErr;
  }
  PutInfo(entry, n, info);
  LinkEntry(entry, interprocess);
  return 0;
}

int16_t CutNamedSelection(TbxConstPString name, int16_t table) {
  TableState* s = SelState(table);
  if (!s) return kParamErr;
  ++s->selectionStamp;
  unsigned char n[256];
  const bool interprocess = NormaliseSetName(name, n);
  if (LookupNamedSelection(n, nullptr).id) ClearNamedSelection(n);
  EngineClearError();
  NamedSelectionInfo info;
  info.table = table;
  info.count = s->selectionCount;
  info.position = s->selectionPosition;
  info.process = EngineCurrentProcess();
  info.cut = true;
  const TbxHandle entry = NewEntry(n, info);
  if (!entry.id) return kMemFullErr;
  if (s->selectionIsPaged) {
    const OSErr e = MovePagedSelectionOut(table, n, interprocess);
    if (e != kNoErr) {
      CacheHandleDispose(entry);
      NoteOSError(e);
      SignalError(kNamedSelectionMakeMessage, e);
      return e;
    }
    info.fileBacked = true;
  } else {
    info.stored = s->selection;
    info.bitmap = s->selectionIsBitmap != 0;
    s->selection = TbxHandle{};
  }
  PutInfo(entry, n, info);
  LinkEntry(entry, interprocess);
  EmptyTableSelection(s);
  return 0;
}

int16_t UseNamedSelection(TbxConstPString name) {
  bool interprocess = false;
  const TbxHandle entry = LookupNamedSelection(name, &interprocess);
  NamedSelectionInfo info;
  if (!entry.id || !NamedSelectionGetInfo(entry, &info) || !SelState(info.table)) {
    SignalError(kNamedSelectionUseMessage, kNamedSelectionUnknown);
    return -1;
  }
  const int16_t table = info.table;
  TableState* s = SelState(table);
  unsigned char n[256];
  NameOf(entry, n);
  SetSelectionSize(table, 0);
  DisposeSelectionStorage(table);
  if (!InstallStored(table, n, interprocess, info)) {
    SignalError(kNamedSelectionUseMessage, LastOSError);
    EmptyTableSelection(s);
    s->bitmapDensePrefix = 0;
    return table;
  }
  if (info.position >= 0 && info.position < s->selectionCount) {
    s->selectionPosition = info.position;
    GotoRecord(table, SelectionGetAt(info.position, table), true, nullptr);
  } else if (info.position >= s->selectionCount) {
    s->selectionPosition = info.position;
    GotoRecord(table, -1, false, nullptr);
  } else {
    s->selectionPosition = info.position;
  }
  if (info.cut) {
    // The table owns the stored selection (or its file) now.
    Unlink(entry, interprocess);
    CacheHandleDispose(entry);
  }
  return table;
}

void DisposeNamedSelectionList(TbxHandle* head) {
  for (TbxHandle h = *head; h.id;) {
    const TbxHandle next = NextOf(h);
    DisposeEntry(h);
    h = next;
  }
  *head = TbxHandle{};
}

void ResetNamedSelectionsForTests() { DisposeNamedSelectionList(&gInterprocessSelections); }
