#include "resources/pseudo/pseudo_manager_calls.h"

#include <new>

#include "platform/tbx_time.h"

namespace {

CPseudoResManager* Manager() { return CPseudoResManager::Get(); }

// The current file, or null with `missing` in ResErrorCode.
CPseudoResFile* Current(OSErr missing = kPseudoErrNoFile) {
  CPseudoResManager* m = Manager();
  CPseudoResFile* f = m ? m->current() : nullptr;
  if (f == nullptr) ResErrorCode = missing;
  return f;
}

CPseudoResFile* ByRef(int16_t ref, OSErr missing = kPseudoErrNoFile) {
  CPseudoResManager* m = Manager();
  CPseudoResFile* f = m ? m->FindFileByRef(ref) : nullptr;
  if (f == nullptr) ResErrorCode = missing;
  return f;
}

CPseudoResFile* Owner(TbxHandle h) {
  CPseudoResManager* m = Manager();
  CPseudoResFile* f = m ? m->FindFileOfHandle(h) : nullptr;
  if (f == nullptr) ResErrorCode = kPseudoErrNotResource;
  return f;
}

// Runs a call, turning a memory exception of the standard library into -108
// so that none leaves this layer.
template <typename R, typename F>
R Guard(R failed, F call) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    ResErrorCode = kPseudoErrMemory;
    return failed;
  }
}

OSErr Result(bool) { return ResErrorCode; }

}  // namespace

// --- Files ---------------------------------------------------------------------

int16_t PseudoOpenResFile(const TbxFileSpec& fileSpec, bool readOnly) {
  CPseudoResManager* m = Manager();
  if (m == nullptr) {
    ResErrorCode = kPseudoErrNoFile;
    return 0;
  }
  return Guard<int16_t>(0, [&]() -> int16_t {
    CPseudoResFile* f = m->NewFile(fileSpec, readOnly);
    if (f->Open(true)) return f->refNum();
    m->CloseFile(f, false);
    return 0;
  });
}

int16_t PseudoOpenResFileByPath(const std::string& path) {
  TbxFileSpec fileSpec;
  const OSErr err = TbxPathToFileSpec(path, &fileSpec);
  if (err != kNoErr && err != kFnfErr) {
    ResErrorCode = kPseudoErrNotPseudoFile;
    return 0;
  }
  return PseudoOpenResFile(fileSpec, false);
}

int16_t PseudoCreateResFile(const TbxFileSpec& fileSpec, OSType creator, OSType fileType) {
  CPseudoResManager* m = Manager();
  if (m == nullptr) {
    ResErrorCode = kPseudoErrNoFile;
    return 0;
  }
  return Guard<int16_t>(0, [&]() -> int16_t {
    CPseudoResFile* f = m->NewFile(fileSpec, false);
    if (f->Create(creator, fileType)) return f->refNum();
    const OSErr err = ResErrorCode;
    m->CloseFile(f, false);
    ResErrorCode = err;
    return 0;
  });
}

OSErr PseudoCloseResFile(int16_t ref, bool update) {
  CPseudoResFile* f = ByRef(ref);
  if (f == nullptr) return ResErrorCode;
  return Guard<OSErr>(kPseudoErrMemory, [&] {
    Manager()->CloseFile(f, update);
    return ResErrorCode;
  });
}

OSErr PseudoUpdateResFile(int16_t ref) {
  CPseudoResFile* f = ByRef(ref);
  return f ? Guard<OSErr>(kPseudoErrMemory, [&] { return Result(f->Update()); }) : ResErrorCode;
}

OSErr PseudoWriteChangedResources(int16_t ref) {
  CPseudoResFile* f = ByRef(ref);
  return f ? Guard<OSErr>(kPseudoErrMemory, [&] { return Result(f->WriteChangedResources()); })
           : ResErrorCode;
}

OSErr PseudoWriteMap(int16_t ref) {
  CPseudoResFile* f = ByRef(ref);
  return f ? Guard<OSErr>(kPseudoErrMemory, [&] { return Result(f->WriteMap()); }) : ResErrorCode;
}

OSErr PseudoUseResFile(int16_t ref) {
  CPseudoResFile* f = ByRef(ref);
  if (f == nullptr) return ResErrorCode;
  ResErrorCode = Manager()->Use(f) ? OSErr(kNoErr) : OSErr(kPseudoErrNoFile);
  return ResErrorCode;
}

int16_t PseudoCurResFile() {
  CPseudoResFile* f = Current();
  if (f == nullptr) return 0;
  ResErrorCode = kNoErr;
  return f->refNum();
}

int16_t PseudoIsNativeOrder(int16_t ref) {
  CPseudoResFile* f = ByRef(ref);
  if (f == nullptr) return kPseudoErrNoFile;
  ResErrorCode = kNoErr;
  return f->IsNativeOrder() ? 1 : 0;
}

int16_t PseudoFileOrderFlag(int16_t ref) {
  CPseudoResFile* f = ByRef(ref);
  if (f == nullptr) return kPseudoErrNoFile;
  ResErrorCode = kNoErr;
  return f->IsNativeOrder() ? 0 : 1;
}

void PseudoSetStructureFile(CPseudoResFile* file) {
  if (CPseudoResManager* m = Manager()) m->SetStructureFile(file);
}

CPseudoResFile* PseudoFindFileByRef(int16_t ref) {
  CPseudoResManager* m = Manager();
  return m ? m->FindFileByRef(ref) : nullptr;
}

OSErr PseudoSetHeaderMark(CPseudoResFile* file, uint32_t mark) {
  if (file == nullptr) {
    ResErrorCode = kPseudoErrNoFile;
    return ResErrorCode;
  }
  file->SetFormatMark(mark);
  return ResErrorCode;
}

// --- Getting resources -------------------------------------------------------------

TbxHandle PseudoGetResource(TbxResType type, int16_t id, bool includeHidden) {
  CPseudoResManager* m = Manager();
  if (m == nullptr) {
    ResErrorCode = kPseudoErrNotFound;
    return TbxHandle{};
  }
  return Guard(TbxHandle{}, [&] { return m->GetResource(type, id, includeHidden); });
}

TbxHandle PseudoGetResourceNoLoad(TbxResType type, int16_t id) {
  CPseudoResManager* m = Manager();
  if (m == nullptr) {
    ResErrorCode = kPseudoErrNotFound;
    return TbxHandle{};
  }
  return m->GetResourceNoLoad(type, id);
}

TbxHandle PseudoGet1Resource(TbxResType type, int16_t id) {
  CPseudoResFile* f = Current();
  return f ? Guard(TbxHandle{}, [&] { return f->GetResource(type, id, true); }) : TbxHandle{};
}

TbxHandle PseudoGet1IndResource(TbxResType type, int16_t position, bool load) {
  CPseudoResFile* f = Current();
  return f ? Guard(TbxHandle{}, [&] { return f->GetIndResource(type, position, load); })
           : TbxHandle{};
}

int32_t PseudoGetResourceSize(TbxResType type, int16_t id) {
  CPseudoResManager* m = Manager();
  if (m == nullptr) {
    ResErrorCode = kPseudoErrNotFound;
    return 0;
  }
  return m->GetResourceSize(type, id);
}

TbxHandle PseudoReadBlockByMap(TbxResType type, int16_t id, bool* headerDamaged) {
  *headerDamaged = false;
  CPseudoResFile* f = Current();
  return f ? Guard(TbxHandle{}, [&] { return f->ReadBlockByMap(type, id, headerDamaged); })
           : TbxHandle{};
}

uint32_t PseudoGetResourceTime(TbxResType type, int16_t id, bool includeHidden) {
  CPseudoResManager* m = Manager();
  CPseudoResFile* f = m ? m->FindFileWithEntry(type, id, includeHidden) : nullptr;
  if (f == nullptr) {
    ResErrorCode = kPseudoErrNotResource;
    return 0;
  }
  return f->GetResourceTime(type, id, includeHidden);
}

int16_t PseudoFindNamedResource(TbxResType type, TbxConstPString name, bool skipCheck) {
  CPseudoResManager* m = Manager();
  if (m == nullptr) {
    ResErrorCode = kPseudoErrNotFound;
    return 0;
  }
  return Guard<int16_t>(0, [&] { return m->FindNamedResource(type, name, skipCheck); });
}

bool PseudoGetResourceName(TbxResType type, int16_t id, TbxPString out) {
  out[0] = 0;
  CPseudoResManager* m = Manager();
  if (m == nullptr) {
    ResErrorCode = kPseudoErrNotFound;
    return false;
  }
  return Guard(false, [&] { return m->GetResourceName(type, id, out); });
}

bool PseudoSetResourceName(TbxResType type, int16_t id, TbxConstPString name) {
  CPseudoResManager* m = Manager();
  if (m == nullptr) {
    ResErrorCode = kPseudoErrNotFound;
    return false;
  }
  return Guard(false, [&] { return m->SetResourceName(type, id, name); });
}

// --- The current file's map ----------------------------------------------------------

TbxHandle PseudoGetTypeNameList(TbxResType type) {
  CPseudoResFile* f = Current();
  return f ? Guard(TbxHandle{}, [&] { return f->GetTypeNameList(type); }) : TbxHandle{};
}

TbxHandle PseudoGetTypeIDs(TbxResType type, int16_t* count) {
  if (count) *count = 0;
  CPseudoResFile* f = Current();
  return f ? f->GetTypeIDs(type, count) : TbxHandle{};
}

TbxHandle PseudoGetTypeList() {
  CPseudoResFile* f = Current();
  return f ? f->GetTypeList() : TbxHandle{};
}

int16_t PseudoCountTypes() {
  CPseudoResFile* f = Current();
  return f ? f->CountTypes() : 0;
}

TbxResType PseudoGetIndType(int16_t position) {
  CPseudoResFile* f = Current();
  return f ? f->GetIndType(position) : kPseudoNoType;
}

int16_t PseudoCountResources(TbxResType type, bool countHidden) {
  CPseudoResFile* f = Current(kPseudoErrNotResource);
  return f ? f->CountResources(type, countHidden) : 0;
}

int16_t PseudoUniqueID(TbxResType type) {
  CPseudoResFile* f = Current(kPseudoErrNotResource);
  return f ? f->UniqueID(type) : 0;
}

bool PseudoGetIndResInfo(TbxResType type, int16_t position, int16_t* id) {
  if (id) *id = 0;
  CPseudoResFile* f = Current();
  if (f == nullptr) return false;
  uint16_t state = 0;
  return f->GetIndEntryState(&state, type, position, id);
}

int16_t PseudoListResources(TbxResType type, int16_t count, TbxHandle* handles, int16_t* ids,
                            PseudoNameSlot* names) {
  CPseudoResFile* f = Current();
  return f ? Guard<int16_t>(0,
                            [&] { return f->ListTypeResources(type, count, handles, ids, names); })
           : 0;
}

// --- Changing resources --------------------------------------------------------------

OSErr PseudoAddResource(TbxHandle h, TbxResType type, int16_t id) {
  CPseudoResFile* f = Current();
  return f ? Guard<OSErr>(kPseudoErrMemory,
                          [&] { return Result(f->AddResource(h, type, id, true)); })
           : ResErrorCode;
}

OSErr PseudoAddResourceNoWrite(TbxHandle h, TbxResType type, int16_t id) {
  return PseudoAddResource(h, type, id);
}

OSErr PseudoWriteResourceNow(TbxHandle h, TbxResType type, int16_t id) {
  CPseudoResFile* f = Current();
  return f ? Guard<OSErr>(kPseudoErrMemory,
                          [&] { return Result(f->WriteResourceBlock(h, type, id, TbxDateTime())); })
           : ResErrorCode;
}

OSErr PseudoWriteResource(TbxHandle h) {
  CPseudoResFile* f = Owner(h);
  return f ? Guard<OSErr>(kPseudoErrMemory, [&] { return Result(f->WriteResource(h)); })
           : ResErrorCode;
}

OSErr PseudoChangedResource(TbxHandle h) {
  CPseudoResFile* f = Owner(h);
  if (f == nullptr) return ResErrorCode;
  f->ChangedResource(h);
  return ResErrorCode;
}

OSErr PseudoRemoveResource(TbxHandle h) {
  CPseudoResFile* f = Owner(h);
  return f ? Guard<OSErr>(kPseudoErrMemory, [&] { return Result(f->RemoveResource(h)); })
           : ResErrorCode;
}

OSErr PseudoRemoveResourceByID(TbxResType type, int16_t id, bool includeHidden) {
  CPseudoResManager* m = Manager();
  CPseudoResFile* f = m ? m->FindFileWithEntry(type, id, includeHidden) : nullptr;
  if (f == nullptr) {
    ResErrorCode = kPseudoErrNotResource;
    return ResErrorCode;
  }
  return Guard<OSErr>(kPseudoErrMemory,
                      [&] { return Result(f->RemoveResourceByID(type, id, includeHidden)); });
}

namespace {

OSErr State(TbxHandle h, int16_t operation) {
  CPseudoResFile* f = Owner(h);
  if (f == nullptr) return ResErrorCode;
  f->SetEntryState(h, operation);
  return ResErrorCode;
}

}  // namespace

OSErr PseudoLockResource(TbxHandle h) { return State(h, kPseudoStateLock); }
OSErr PseudoUnlockResource(TbxHandle h) { return State(h, kPseudoStateUnlock); }
OSErr PseudoResourcePurgeable(TbxHandle h) { return State(h, kPseudoStatePurgeable); }
OSErr PseudoResourceNoPurge(TbxHandle h) { return State(h, kPseudoStateNoPurge); }
OSErr PseudoReleaseResource(TbxHandle h) { return State(h, kPseudoStateRelease); }

OSErr PseudoSetResourceHidden(TbxHandle h, bool secondKey) {
  return State(h, secondKey ? kPseudoStateHiddenSecondKey : kPseudoStateHidden);
}

OSErr PseudoSetResourceProtected(TbxHandle h, bool hidden) {
  return State(h, hidden ? kPseudoStateHidden : kPseudoStateNotHidden);
}

int16_t PseudoGetResourceCheckState(TbxHandle h, bool* secondKey) {
  if (secondKey) *secondKey = false;
  CPseudoResFile* f = Owner(h);
  if (f == nullptr) return kPseudoErrNotResource;
  int16_t t = 0, e = 0;
  f->FindHandle(h, &t, &e);
  const uint8_t attributes = f->map().TypeAt(t).entries[size_t(e - 1)].attributes;
  if (secondKey) *secondKey = (attributes & kPseudoAttrSecondKey) != 0;
  ResErrorCode = kNoErr;
  return (attributes & kPseudoAttrHidden) ? kPseudoHiddenCheckState : 0;
}

bool PseudoGetResInfo(TbxHandle h, int16_t* id, TbxResType* type) {
  CPseudoResFile* f = Owner(h);
  if (f == nullptr || !f->GetResInfo(h, id, type)) {
    if (id) *id = kPseudoUnknownResId;
    if (type) *type = kPseudoUnknownResType;
    ResErrorCode = kPseudoErrNotFound;
    return false;
  }
  return true;
}

uint32_t PseudoGetHandleTime(TbxHandle h) {
  CPseudoResFile* f = Owner(h);
  return f ? f->GetHandleTime(h) : 0;
}

CPseudoResFile* PseudoFindFileOfHandle(TbxHandle h) {
  CPseudoResManager* m = Manager();
  return m ? m->FindFileOfHandle(h) : nullptr;
}

// --- Listings and checks ---------------------------------------------------------------

TbxHandle PseudoListAllResources(int16_t ref) {
  CPseudoResFile* f = ByRef(ref, kPseudoErrNotResource);
  return f ? Guard(TbxHandle{}, [&] { return f->ListAllResources(); }) : TbxHandle{};
}

bool PseudoGetSpaceInfo(int16_t ref, int32_t* used, int32_t* overhead, int32_t* physical) {
  *used = *overhead = *physical = 0;
  CPseudoResFile* f = ByRef(ref);
  return f ? f->GetSpaceInfo(used, overhead, physical) : false;
}

TbxHandle PseudoFindDuplicateIDs(int16_t ref, PseudoProgressProc progress, void* user) {
  CPseudoResFile* f = ByRef(ref);
  return f ? Guard(TbxHandle{}, [&] { return f->FindDuplicateIDs(progress, user); }) : TbxHandle{};
}

bool PseudoCheckSpace(PseudoProgressProc progress, void* user) {
  CPseudoResFile* f = Current();
  return f ? Guard(false, [&] { return f->CheckSpace(progress, user); }) : false;
}

// --- Memory ------------------------------------------------------------------------------

bool PseudoSetResLoad(bool load) {
  CPseudoResManager* m = Manager();
  if (m == nullptr) return true;
  const bool previous = m->loadResources;
  m->loadResources = load;
  return previous;
}

int32_t PseudoPurgeMemory(int32_t bytes) {
  CPseudoResManager* m = Manager();
  return m ? m->Purge(bytes) : 0;
}
