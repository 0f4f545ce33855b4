// Changes to a file's resources: adding, writing, direct writes, removing,
// entry states, and the purge of loaded data.
#include <cstring>
#include <new>

#include "platform/tbx_memory.h"
#include "platform/tbx_time.h"
#include "resources/pseudo/pseudo_file.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

void Notify(TbxResType type, int16_t id, int16_t event) {
  if (auto notify = GetPseudoManagerHooks().notify_watchers) notify(type, id, event);
}

// Tells the watchers of an add or a write that has been made.  The change is
// the file's by then, so a watcher that cannot be told for lack of memory
// loses its message, never the change: reporting an add failed would have the
// caller dispose of a handle the map holds, and a write reported failed would
// be undone by a caller whose data the file now holds.
void NotifyMade(TbxResType type, int16_t id, int16_t event) {
  try {
    Notify(type, id, event);
  } catch (const std::bad_alloc&) {
  }
}

void MarkAsResource(TbxHandle h) {
  TbxHandleSetState(h, uint8_t(TbxHandleGetState(h) | kTbxHandleResource));
}

}  // namespace

void CPseudoResFile::FreeEntrySpace(const PseudoResMapEntry& entry) {
  if (entry.storedSize <= 0) return;
  const int64_t end = int64_t(entry.offset) + entry.storedSize;
  // An entry of a damaged map may point anywhere: never give back space
  // outside the file or the format's own areas.
  if (entry.offset % kPseudoUnit != 0 || end > space_.fileSize() ||
      OverlapsFormatAreas(entry.offset, entry.storedSize)) {
    return;
  }
  space_.FreeLater(entry.offset, entry.storedSize);
}

OSErr CPseudoResFile::AllocateEntrySpace(PseudoResMapEntry* entry, int32_t dataSize) {
  const int64_t stored = int64_t(dataSize) + kPseudoBlockHeaderSize;
  int32_t offset = 0;
  const OSErr err =
      stored > kPseudoMaxFileSize ? OSErr(kDskFulErr) : space_.Allocate(stored, &offset);
  if (err != kNoErr) {
    ResErrorCode = err;
    return err;
  }
  FreeEntrySpace(*entry);
  entry->offset = offset;
  entry->storedSize = int32_t(stored);
  return kNoErr;
}

bool CPseudoResFile::AddResource(TbxHandle h, TbxResType type, int16_t id, bool) {
  if (!EnsureOpen(true)) return false;
  ResErrorCode = kNoErr;
  int32_t size = 0;
  if (h) {
    size = TbxHandleGetSize(h);
    if (size < 0) {
      ResErrorCode = OSErr(size);
      return false;
    }
    // A handle already holding another resource's data would end up owned
    // twice (and disposed twice).
    int32_t t = 0, e = 0;
    CPseudoResManager* m = CPseudoResManager::Get();
    CPseudoResFile* owner =
        m ? m->FindFileOfHandle(h) : (map_.FindHandle(h, &t, &e) ? this : nullptr);
    if (owner != nullptr) {
      const bool same = owner == this && map_.FindHandle(h, &t, &e) &&
                        map_.TypeAt(t).type == type && map_.EntryAt(t, e).id == id;
      if (!same) {
        ResErrorCode = kPseudoErrHandleInUse;
        return false;
      }
    }
  }
  // Watchers hear of the add only once it is made: one that fails (no room
  // in the file, a full type list) changes nothing they need to know of.
  const uint32_t now = TbxDateTime();
  int32_t t = 0, e = 0;
  if (FindEntryPos(type, id, true, &t, &e)) {
    PseudoResMapEntry& entry = map_.EntryAt(t, e);
    if (h) {
      if (AllocateEntrySpace(&entry, size) != kNoErr) return false;
      if (entry.handle && entry.handle != h) TbxHandleDispose(entry.handle);
      map_.SetHandle(t, e, h);
      entry.notLoaded = false;
      MarkAsResource(h);
    }
    entry.attributes |= kPseudoAttrChanged;
    entry.time = now;
    map_.changed = true;
    NotifyMade(type, id, kPseudoEventAdded);
    ResErrorCode = kNoErr;
    return true;
  }
  t = map_.FindType(type);
  if ((t == 0 && map_.TypeCount() >= PseudoMap::kMaxCount) ||
      (t != 0 && int32_t(map_.TypeAt(t).entries.size()) >= PseudoMap::kMaxCount)) {
    ResErrorCode = kPseudoErrFull;
    return false;
  }
  PseudoResMapEntry entry;
  entry.id = id;
  entry.time = now;
  if (h) {
    if (AllocateEntrySpace(&entry, size) != kNoErr) return false;
    entry.handle = h;
    entry.attributes = kPseudoAttrChanged;
    MarkAsResource(h);
  }
  if (t == 0) t = map_.AppendType(type);
  map_.AppendEntry(t, entry);
  map_.changed = true;
  NotifyMade(type, id, kPseudoEventAdded);
  ResErrorCode = kNoErr;
  return true;
}

bool CPseudoResFile::WriteResource(TbxHandle h) {
  if (!EnsureOpen(true)) return false;
  int32_t t = 0, e = 0;
  if (!map_.FindHandle(h, &t, &e)) {
    ResErrorCode = kPseudoErrNotResource;
    return false;
  }
  ResErrorCode = kNoErr;
  const TbxResType type = map_.TypeAt(t).type;
  PseudoResMapEntry& entry = map_.EntryAt(t, e);
  const int16_t id = entry.id;
  const int32_t size = TbxHandleGetSize(h);
  // Fresh space every time: the stored map of the last update still points
  // at the old block, which must stay intact until the next update commits.
  if (size < 0 || AllocateEntrySpace(&entry, size) != kNoErr) {
    if (size < 0) ResErrorCode = OSErr(size);
    return false;
  }
  entry.time = TbxDateTime();
  entry.attributes |= kPseudoAttrChanged;
  entry.notLoaded = false;
  map_.changed = true;
  // Watchers hear of the write only once it is made: one that finds no room
  // in the file changes nothing they need to know of.  The entry is not
  // touched after this: a watcher may change the map.
  NotifyMade(type, id, kPseudoEventWritten);
  ResErrorCode = kNoErr;
  return true;
}

void CPseudoResFile::ChangedResource(TbxHandle) { ResErrorCode = kNoErr; }

bool CPseudoResFile::DirectWrite(const void* data, int32_t size, TbxHandle given, TbxResType type,
                                 int16_t id, uint32_t time) {
  if (!EnsureOpen(true)) return false;
  ResErrorCode = kNoErr;
  if (size < 0) {
    ResErrorCode = kParamErr;
    return false;
  }
  if (time == 0) time = TbxDateTime();
  int32_t t = 0, e = 0;
  PseudoResMapEntry fresh;
  PseudoResMapEntry* entry = &fresh;
  const bool exists = FindEntryPos(type, id, true, &t, &e);
  if (exists) {
    entry = &map_.EntryAt(t, e);
  } else {
    t = map_.FindType(type);
    if ((t == 0 && map_.TypeCount() >= PseudoMap::kMaxCount) ||
        (t != 0 && int32_t(map_.TypeAt(t).entries.size()) >= PseudoMap::kMaxCount)) {
      ResErrorCode = kPseudoErrFull;
      return false;
    }
    fresh.id = id;
  }
  if (AllocateEntrySpace(entry, size) != kNoErr) return false;
  if (exists && entry->handle) {
    const TbxHandle old = entry->handle;
    map_.SetHandle(t, e, TbxHandle{});
    if (old != given) TbxHandleDispose(old);
  }
  entry->attributes = uint8_t((entry->attributes | kPseudoAttrChanged) &
                              (kPseudoAttrChanged | kPseudoAttrWasPurgeable));
  entry->counter = 0;
  entry->time = time;
  entry->notLoaded = false;
  if (!exists) {
    if (t == 0) t = map_.AppendType(type);
    e = map_.AppendEntry(t, fresh);
    entry = &map_.EntryAt(t, e);
  }
  map_.changed = true;
  const OSErr err = WriteBlock(*entry, type, data, size);
  if (err != kNoErr) {
    ResErrorCode = err;
    return false;
  }
  entry->attributes &= uint8_t(~kPseudoAttrChanged);
  return true;
}

bool CPseudoResFile::WriteResourceBlock(TbxHandle h, TbxResType type, int16_t id, uint32_t time) {
  const int32_t size = TbxHandleGetSize(h);
  if (size < 0) {
    ResErrorCode = OSErr(size);
    return false;
  }
  const uint8_t state = TbxHandleGetState(h);
  TbxHandleLock(h);
  const bool ok = DirectWrite(TbxHandleDeref(h), size, h, type, id, time);
  TbxHandleSetState(h, state);
  return ok;
}

bool CPseudoResFile::PutResourceData(const void* data, int32_t size, TbxResType type, int16_t id,
                                     uint32_t time) {
  return DirectWrite(data, size, TbxHandle{}, type, id, time);
}

void CPseudoResFile::RemoveAt(int32_t t, int32_t e, bool notify, bool names, bool disposeHandle) {
  const TbxResType type = map_.TypeAt(t).type;
  const PseudoResMapEntry entry = map_.EntryAt(t, e);
  if (notify) {
    Notify(type, entry.id, kPseudoEventRemoved);
    // A watcher may have changed the map: find the entry again.
    int32_t t2 = 0, e2 = 0;
    if (entry.handle ? !map_.FindHandle(entry.handle, &t2, &e2)
                     : !FindEntryPos(type, entry.id, true, &t2, &e2)) {
      return;
    }
    t = t2;
    e = e2;
  }
  FreeEntrySpace(entry);
  map_.SetHandle(t, e, TbxHandle{});
  map_.RemoveEntry(t, e);
  map_.changed = true;
  if (disposeHandle && entry.handle) TbxHandleDispose(entry.handle);
  if (names && !(type == kPseudoNamesType && entry.id == kPseudoNamesId)) {
    RemoveName(type, entry.id);
  }
}

bool CPseudoResFile::RemoveResourceByID(TbxResType type, int16_t id, bool includeHidden) {
  if (!EnsureOpen(false)) return false;
  int32_t t = 0, e = 0;
  if (!FindEntryPos(type, id, includeHidden, &t, &e)) {
    ResErrorCode = kPseudoErrNotResource;
    return false;
  }
  RemoveAt(t, e, true, true, true);
  ResErrorCode = kNoErr;
  return true;
}

bool CPseudoResFile::RemoveResource(TbxHandle h) {
  if (!EnsureOpen(false)) return false;
  int32_t t = 0, e = 0;
  if (!map_.FindHandle(h, &t, &e)) {
    ResErrorCode = kPseudoErrNotResource;
    return false;
  }
  RemoveAt(t, e, true, true, true);
  ResErrorCode = kNoErr;
  return true;
}

bool CPseudoResFile::RemoveType(TbxResType type) {
  if (!EnsureOpen(false)) return false;
  ResErrorCode = kNoErr;
  for (;;) {
    const int32_t t = map_.FindType(type);
    if (t == 0) return true;
    RemoveAt(t, int32_t(map_.TypeAt(t).entries.size()), true, true, true);
    ResErrorCode = kNoErr;
  }
}

bool CPseudoResFile::DropResourceEntry(TbxResType type, int16_t id) {
  if (!EnsureOpen(false)) return false;
  int32_t t = 0, e = 0;
  if (!FindEntryPos(type, id, true, &t, &e)) {
    ResErrorCode = kPseudoErrNotResource;
    return false;
  }
  RemoveAt(t, e, false, false, false);
  ResErrorCode = kNoErr;
  return true;
}

bool CPseudoResFile::SetEntryState(TbxHandle h, int16_t operation) {
  int32_t t = 0, e = 0;
  if (!mapLoaded_ || !map_.FindHandle(h, &t, &e)) {
    ResErrorCode = kPseudoErrNotResource;
    return false;
  }
  ResErrorCode = kNoErr;
  PseudoResMapEntry& entry = map_.EntryAt(t, e);
  uint8_t& a = entry.attributes;
  switch (operation) {
    case kPseudoStateLock:
      a |= kPseudoAttrLocked;
      TbxHandleLock(h);
      break;
    case kPseudoStateUnlock:
      a &= uint8_t(~kPseudoAttrLocked);
      TbxHandleUnlock(h);
      break;
    case kPseudoStatePurgeable: a |= kPseudoAttrPurgeable; break;
    case kPseudoStateNoPurge: a &= uint8_t(~kPseudoAttrPurgeable); break;
    case kPseudoStateRelease:
      // The handle becomes the caller's; the entry keeps its stored data.
      a &= uint8_t(~(kPseudoAttrLocked | kPseudoAttrPurgeable | kPseudoAttrChanged));
      TbxHandleSetState(h, uint8_t(TbxHandleGetState(h) & ~kTbxHandleResource));
      map_.SetHandle(t, e, TbxHandle{});
      entry.notLoaded = false;
      break;
    case kPseudoStateHiddenSecondKey:
    case kPseudoStateHidden:
    case kPseudoStateNotHidden: return SetHiddenState(t, e, operation);
    default: ResErrorCode = kParamErr; return false;
  }
  return true;
}

// The stored block changes its bytes with the hidden state, so like every
// other change it gets fresh space: the stored map still points at the old
// block, which stays intact until the next update commits the new map.  An
// entry still marked changed already has space no stored map refers to.
bool CPseudoResFile::SetHiddenState(int32_t t, int32_t e, int16_t operation) {
  PseudoResMapEntry& entry = map_.EntryAt(t, e);
  uint8_t& a = entry.attributes;
  if (!(a & kPseudoAttrChanged)) {
    const int32_t size = TbxHandleGetSize(entry.handle);
    if (size < 0) {
      ResErrorCode = OSErr(size);
      return false;
    }
    if (AllocateEntrySpace(&entry, size) != kNoErr) return false;
  }
  a |= kPseudoAttrChanged;
  if (operation == kPseudoStateNotHidden) {
    a &= uint8_t(~(kPseudoAttrHidden | kPseudoAttrSecondKey));
  } else if (operation == kPseudoStateHidden) {
    a = uint8_t((a | kPseudoAttrHidden) & ~kPseudoAttrSecondKey);
  } else {
    a |= kPseudoAttrHidden | kPseudoAttrSecondKey;
  }
  map_.changed = true;
  return true;
}

bool CPseudoResFile::LockResource(TbxHandle h) { return SetEntryState(h, kPseudoStateLock); }
bool CPseudoResFile::UnlockResource(TbxHandle h) { return SetEntryState(h, kPseudoStateUnlock); }
bool CPseudoResFile::MarkPurgeable(TbxHandle h) { return SetEntryState(h, kPseudoStatePurgeable); }
bool CPseudoResFile::ClearPurgeable(TbxHandle h) { return SetEntryState(h, kPseudoStateNoPurge); }
bool CPseudoResFile::ReleaseResource(TbxHandle h) { return SetEntryState(h, kPseudoStateRelease); }
bool CPseudoResFile::MarkHiddenVariant(TbxHandle h) {
  return SetEntryState(h, kPseudoStateHiddenSecondKey);
}

int32_t CPseudoResFile::Purge(int32_t wanted, int32_t threshold) {
  // The handle being grown is still in its caller's hands.
  const TbxHandle growing = TbxGrowZoneHandle();
  int32_t freed = 0;
  for (int32_t t = 1; t <= map_.TypeCount() && freed < wanted; ++t) {
    const int32_t count = int32_t(map_.TypeAt(t).entries.size());
    for (int32_t e = 1; e <= count && freed < wanted; ++e) {
      PseudoResMapEntry& entry = map_.EntryAt(t, e);
      if (!entry.handle || !(entry.attributes & kPseudoAttrPurgeable) ||
          (entry.attributes & (kPseudoAttrChanged | kPseudoAttrLocked)) ||
          entry.counter > threshold || (TbxHandleGetState(entry.handle) & kTbxHandleLocked) ||
          (growing && entry.handle == growing)) {
        continue;
      }
      const TbxHandle h = entry.handle;
      const int32_t size = TbxHandleGetSize(h);
      map_.SetHandle(t, e, TbxHandle{});
      entry.notLoaded = false;
      TbxHandleDispose(h);
      freed += size > 0 ? size : 0;
    }
  }
  return freed;
}
