// The resource operations of a file: finding, loading, adding, writing and
// removing entries, their states, counts and unique ids.
#include <cstring>
#include <new>

#include "platform/tbx_memory.h"
#include "platform/tbx_time.h"
#include "resources/pseudo/pseudo_file.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

bool LoadingOn() {
  const CPseudoResManager* m = CPseudoResManager::Get();
  return m == nullptr || m->loadResources;
}

void MarkAsResource(TbxHandle h) {
  TbxHandleSetState(h, uint8_t(TbxHandleGetState(h) | kTbxHandleResource));
}

}  // namespace

bool CPseudoResFile::PrepareAccess(bool) { return mapLoaded_; }

bool CPseudoResFile::EnsureOpen(bool forWriting) {
  if (PrepareAccess(forWriting)) return true;
  if (ResErrorCode == kNoErr) ResErrorCode = kPseudoErrNotFound;
  return false;
}

bool CPseudoResFile::FindEntryPos(TbxResType type, int16_t id, bool includeHidden, int32_t* typePos,
                                  int32_t* entryPos) {
  const int32_t t = map_.FindType(type);
  if (t == 0) return false;
  const int32_t e = map_.FindId(t, id);
  if (e == 0) return false;
  if ((map_.EntryAt(t, e).attributes & kPseudoAttrHidden) && !includeHidden) return false;
  *typePos = t;
  *entryPos = e;
  return true;
}

bool CPseudoResFile::FindEntry(TbxResType type, int16_t id, int16_t* typePos, int16_t* entryPos,
                               bool includeHidden) {
  if (!EnsureOpen(false)) return false;
  int32_t t = 0, e = 0;
  if (!FindEntryPos(type, id, includeHidden, &t, &e)) {
    ResErrorCode = kPseudoErrNotFound;
    return false;
  }
  ResErrorCode = kNoErr;
  if (typePos) *typePos = int16_t(t);
  if (entryPos) *entryPos = int16_t(e);
  return true;
}

bool CPseudoResFile::FindHandle(TbxHandle h, int16_t* typePos, int16_t* entryPos) {
  int32_t t = 0, e = 0;
  if (!mapLoaded_ || !map_.FindHandle(h, &t, &e)) {
    ResErrorCode = kPseudoErrNotResource;
    return false;
  }
  ResErrorCode = kNoErr;
  if (typePos) *typePos = int16_t(t);
  if (entryPos) *entryPos = int16_t(e);
  return true;
}

bool CPseudoResFile::HoldsHandle(TbxHandle h) const {
  int32_t t = 0, e = 0;
  return mapLoaded_ && map_.FindHandle(h, &t, &e);
}

int16_t CPseudoResFile::FindType(TbxResType type) {
  if (!EnsureOpen(false)) return 0;
  ResErrorCode = kNoErr;
  return int16_t(map_.FindType(type));
}

TbxHandle CPseudoResFile::LoadEntry(int32_t t, int32_t e) {
  const TbxResType type = map_.TypeAt(t).type;
  const bool loading = LoadingOn();
  PseudoResMapEntry* entry = &map_.EntryAt(t, e);
  if (entry->handle && entry->notLoaded && loading) {
    // An empty stand-in from a time loading was off: read the data now.
    TbxHandleDispose(entry->handle);
    map_.SetHandle(t, e, TbxHandle{});
  }
  OSErr err = kNoErr;
  if (!entry->handle) {
    TbxHandle h;
    if (loading) {
      err = ReadData(*entry, type, &h);
    } else {
      h = HandleNew(0);
      err = h ? OSErr(kNoErr) : LastOSError;
    }
    const uint8_t kept =
        entry->attributes & (kPseudoAttrWasPurgeable | kPseudoAttrHidden | kPseudoAttrSecondKey);
    entry->counter = 0xFE;
    if (err == kNoErr) {
      MarkAsResource(h);
      map_.SetHandle(t, e, h);
      entry->notLoaded = !loading;
      entry->attributes = kept | kPseudoAttrPurgeable;
    } else {
      entry->attributes = kept;
      entry->notLoaded = false;
    }
  }
  // Every access: the counter moves on, and the purgeable mark becomes
  // "purgeable at the last access".
  entry->counter = uint8_t(entry->counter + 1);
  if (entry->attributes & kPseudoAttrPurgeable) {
    entry->attributes =
        uint8_t((entry->attributes & ~kPseudoAttrPurgeable) | kPseudoAttrWasPurgeable);
  } else {
    entry->attributes &= uint8_t(~kPseudoAttrWasPurgeable);
  }
  ResErrorCode = err;
  return err == kNoErr ? entry->handle : TbxHandle{};
}

TbxHandle CPseudoResFile::GetResource(TbxResType type, int16_t id, bool includeHidden) {
  if (!EnsureOpen(false)) return TbxHandle{};
  int32_t t = 0, e = 0;
  if (!FindEntryPos(type, id, includeHidden, &t, &e)) {
    ResErrorCode = kPseudoErrNotFound;
    return TbxHandle{};
  }
  return LoadEntry(t, e);
}

TbxHandle CPseudoResFile::GetIndResource(TbxResType type, int16_t position, bool) {
  if (!EnsureOpen(false)) return TbxHandle{};
  const int32_t t = map_.FindType(type);
  if (t == 0 || position < 1 || position > int32_t(map_.TypeAt(t).entries.size())) {
    ResErrorCode = kPseudoErrNotFound;
    return TbxHandle{};
  }
  return LoadEntry(t, position);
}

TbxHandle CPseudoResFile::GetResourceNoLoad(TbxResType type, int16_t id) {
  if (!EnsureOpen(false)) return TbxHandle{};
  int32_t t = 0, e = 0;
  if (!FindEntryPos(type, id, true, &t, &e)) {
    ResErrorCode = kPseudoErrNotFound;
    return TbxHandle{};
  }
  ResErrorCode = kNoErr;
  return map_.EntryAt(t, e).handle;
}

TbxHandle CPseudoResFile::GetResourceTimeInfo(TbxResType type, int16_t id, uint32_t* time) {
  if (time) *time = 0;
  if (!EnsureOpen(false)) return TbxHandle{};
  int32_t t = 0, e = 0;
  if (!FindEntryPos(type, id, true, &t, &e)) {
    ResErrorCode = kPseudoErrNotFound;
    return TbxHandle{};
  }
  const PseudoResMapEntry entry = map_.EntryAt(t, e);
  TbxHandle copy;
  ResErrorCode = ReadData(entry, type, &copy);
  if (ResErrorCode != kNoErr) return TbxHandle{};
  if (time) *time = entry.time;
  return copy;
}

TbxHandle CPseudoResFile::ReadBlockByMap(TbxResType type, int16_t id, bool* headerDamaged) {
  *headerDamaged = false;
  if (!EnsureOpen(false)) return TbxHandle{};
  int32_t t = 0, e = 0;
  if (!FindEntryPos(type, id, true, &t, &e)) {
    ResErrorCode = kPseudoErrNotFound;
    return TbxHandle{};
  }
  TbxHandle copy;
  ResErrorCode = ReadData(map_.EntryAt(t, e), type, &copy, headerDamaged);
  return ResErrorCode == kNoErr ? copy : TbxHandle{};
}

bool CPseudoResFile::VisitResource(TbxResType type, int16_t id, bool includeHidden,
                                   PseudoVisitor visitor, void* user) {
  if (!EnsureOpen(false)) return false;
  int32_t t = 0, e = 0;
  if (!FindEntryPos(type, id, includeHidden, &t, &e)) {
    ResErrorCode = kPseudoErrNotFound;
    return false;
  }
  const uint8_t purgeable = map_.EntryAt(t, e).attributes & kPseudoAttrPurgeable;
  const TbxHandle h = LoadEntry(t, e);
  if (!h) return false;
  const bool result = visitor != nullptr && visitor(this, int16_t(t), int16_t(e), h, user);
  // The visitor may have changed the map: find the entry again by its handle.
  if (map_.FindHandle(h, &t, &e)) {
    PseudoResMapEntry& entry = map_.EntryAt(t, e);
    entry.attributes = uint8_t((entry.attributes & ~kPseudoAttrPurgeable) | purgeable);
  }
  return result;
}

int32_t CPseudoResFile::GetResourceSize(TbxResType type, int16_t id) {
  if (!EnsureOpen(false)) return -1;
  int32_t t = 0, e = 0;
  if (!FindEntryPos(type, id, true, &t, &e)) {
    ResErrorCode = kPseudoErrNotFound;
    return -1;
  }
  ResErrorCode = kNoErr;
  return map_.EntryAt(t, e).DataSize();
}
