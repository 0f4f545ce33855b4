#include "shell/icons/cached_resources.h"

#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

TbxHandle (*picture_lookup)(int16_t, int16_t) = nullptr;

// A handle the memory manager emptied (or one that died) must be loaded again.
bool IsPurged(TbxHandle h) { return !h || TbxHandleGetSize(h) <= 0; }

// Locks the array for a scope.
class ArrayLock {
 public:
  explicit ArrayLock(VArray* array) : array_(array) { array_->Lock(); }
  ~ArrayLock() { array_->Unlock(); }
  ArrayLock(const ArrayLock&) = delete;
  ArrayLock& operator=(const ArrayLock&) = delete;

 private:
  VArray* array_;
};

CachedResourceEntry* Entries(VArray* array) {
  return static_cast<CachedResourceEntry*>(array->GetData());
}

}  // namespace

void SetPictureLookupHook(TbxHandle (*find)(int16_t, int16_t)) { picture_lookup = find; }

ACachedResourceArray::ACachedResourceArray(bool freeAtZero, int16_t growStep)
    : VArray(sizeof(CachedResourceEntry), growStep), freeAtZero_(freeAtZero) {}

// The subclasses free their resources in their own destructors, while their
// FreeResource is still theirs; here only the objects of what is left.
ACachedResourceArray::~ACachedResourceArray() {
  const ArrayLock locked(this);
  CachedResourceEntry* e = Entries(this);
  for (int32_t i = 0; e != nullptr && i < count_; ++i) {
    delete e[i].object;
    e[i].object = nullptr;
  }
}

int32_t ACachedResourceArray::FreeEntry(CachedResourceEntry* entry) {
  int32_t freed = 0;
  delete entry->object;
  entry->object = nullptr;
  if (entry->handle) freed = FreeResource(entry->handle, entry->number);
  entry->handle = TbxHandle{};
  return freed;
}

void ACachedResourceArray::FreeAll() {
  const ArrayLock locked(this);
  CachedResourceEntry* e = Entries(this);
  for (int32_t i = 0; e != nullptr && i < count_; ++i) FreeEntry(&e[i]);
}

void ACachedResourceArray::RemoveAll() {
  FreeAll();
  VArray::RemoveAll();
}

bool ACachedResourceArray::EntryAt(int32_t index, CachedResourceEntry* out) {
  if (index < 0 || index >= count_) return false;
  GetAt(index, out);
  return true;
}

void ACachedResourceArray::SetEntry(int32_t index, const CachedResourceEntry& entry) {
  if (index < 0 || index >= count_) return;
  const ArrayLock locked(this);
  Entries(this)[index] = entry;
}

int32_t ACachedResourceArray::FindEntry(int16_t number, TbxHandle handle) {
  const ArrayLock locked(this);
  const CachedResourceEntry* e = Entries(this);
  for (int32_t i = 0; e != nullptr && i < count_; ++i)
    if (e[i].number == number) return i;
  for (int32_t i = 0; e != nullptr && handle && i < count_; ++i)
    if (e[i].handle == handle) return i;
  return -1;
}

AIconArray::~AIconArray() { FreeAll(); }

TbxHandle AIconArray::LoadResource(int16_t number, int32_t /*argument*/) {
  const TbxHandle h = TbxResourceGet(TbxFourCC("cicn"), number);
  if (!h) return h;
  // The cache's own copy: the resource chain may load it again meanwhile.
  TbxResourceDetach(h);
  return h;
}

int32_t AIconArray::FreeResource(TbxHandle handle, int16_t /*number*/) {
  const int32_t size = TbxHandleGetSize(handle);
  TbxHandleDispose(handle);
  return size > 0 ? size : 0;
}

APictArray::~APictArray() { FreeAll(); }

TbxHandle APictArray::LoadResource(int16_t number, int32_t argument) {
  if (picture_lookup == nullptr) return TbxHandle{};
  const TbxHandle h = picture_lookup(static_cast<int16_t>(argument), number);
  if (!h) return h;
  if (static_cast<uint16_t>(number) & 0x8000) {
    TbxHandleSetState(h, TbxHandleGetState(h) & ~kTbxHandlePurgeable);
  } else {
    PseudoResourceNoPurge(h);
  }
  return h;
}

int32_t APictArray::FreeResource(TbxHandle handle, int16_t number) {
  if (static_cast<uint16_t>(number) & 0x8000) {
    TbxHandleSetState(handle, TbxHandleGetState(handle) | kTbxHandlePurgeable);
  } else {
    PseudoResourcePurgeable(handle);
  }
  return 4;
}

int32_t CacheAcquire(ACachedResourceArray* array, int16_t number, int32_t argument) {
  const int32_t index = array->FindEntry(number, TbxHandle{});
  CachedResourceEntry entry{};
  if (index >= 0 && array->EntryAt(index, &entry)) {
    if (!IsPurged(entry.handle)) {
      if (entry.count != kCacheCountPinned) ++entry.count;
    } else {
      const ArrayLock locked(array);
      entry.handle = array->LoadResource(number, argument);
      if (!entry.handle) return -1;
      entry.count = 1;
    }
    array->SetEntry(index, entry);
    return index;
  }
  entry = {number, 1, array->LoadResource(number, argument), nullptr};
  if (!entry.handle) return -1;
  const int32_t added = array->Add(&entry);
  if (added < 0) array->FreeResource(entry.handle, number);
  return added;
}

TbxHandle CacheAcquireHandle(ACachedResourceArray* array, int16_t number, int32_t argument) {
  CachedResourceEntry entry{};
  const int32_t index = CacheAcquire(array, number, argument);
  return index >= 0 && array->EntryAt(index, &entry) ? entry.handle : TbxHandle{};
}

int32_t CacheRelease(ACachedResourceArray* array, int16_t number, TbxHandle handle) {
  const int32_t index = array->FindEntry(number, handle);
  CachedResourceEntry entry{};
  if (index < 0 || !array->EntryAt(index, &entry)) return 0;
  if (entry.count == kCacheCountPinned) return 0;
  if (entry.count > 0) --entry.count;
  int32_t freed = 0;
  if (entry.count == 0 && array->freeAtZero()) {
    delete entry.object;
    entry.object = nullptr;
    if (entry.handle) freed = array->FreeResource(entry.handle, entry.number);
    entry.handle = TbxHandle{};
  }
  array->SetEntry(index, entry);
  return freed;
}

int32_t CachePurgeUnused(ACachedResourceArray* array, int32_t wanted) {
  int32_t freed = 0;
  const int32_t n = array->GetCount();
  for (int32_t i = 0; i < n; ++i) {
    CachedResourceEntry entry{};
    if (!array->EntryAt(i, &entry) || entry.count != 0 || !entry.handle) continue;
    {
      const ArrayLock locked(array);
      delete entry.object;
      entry.object = nullptr;
      freed += array->FreeResource(entry.handle, entry.number);
      entry.handle = TbxHandle{};
    }
    array->SetEntry(i, entry);
    if (wanted > 0 && freed >= wanted) break;
  }
  return freed;
}
