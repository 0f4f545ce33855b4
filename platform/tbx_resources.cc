#include "platform/tbx_resources.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/mac_roman.h"
#include "platform/resource_file_chain.h"
#include "platform/resource_file_swap.h"
#include "platform/resource_file_update.h"
#include "platform/resource_file_writer.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"

using tbx::Chain;
using tbx::ResourceEntry;
using tbx::ResourceFile;

namespace {

OSErr gResourceError = kNoErr;

OSErr Report(OSErr err) {
  gResourceError = err;
  return err;
}

// Ids handed out by the unique-id calls start here, as ids below are kept for
// the system's own resources.
constexpr int16_t kFirstFreeId = 128;

ResourceEntry* FindById(ResourceFile& file, TbxResType type, int16_t id) {
  for (ResourceEntry& e : file.entries) {
    if (e.type == type && e.id == id) return &e;
  }
  return nullptr;
}

bool SameName(const ResourceEntry& e, TbxConstPString name) {
  if (!e.hasName || e.name.size() != name[0]) return false;
  for (size_t i = 0; i < e.name.size(); ++i) {
    if (tbx::MacRomanToLower(uint8_t(e.name[i])) != tbx::MacRomanToLower(name[i + 1])) {
      return false;
    }
  }
  return true;
}

ResourceEntry* FindByName(ResourceFile& file, TbxResType type, TbxConstPString name) {
  for (ResourceEntry& e : file.entries) {
    if (e.type == type && SameName(e, name)) return &e;
  }
  return nullptr;
}

// Hands out the found entry's handle, or reports why there is none.
TbxHandle HandOut(ResourceFile* file, ResourceEntry* entry) {
  if (entry == nullptr) {
    Report(kResNotFound);
    return TbxHandle{};
  }
  TbxHandle h;
  if (Report(tbx::HandOutResource(*file, *entry, Chain().loading, &h)) != kNoErr) {
    return TbxHandle{};
  }
  return h;
}

TbxHandle GetById(bool chain, TbxResType type, int16_t id) {
  for (ResourceFile* file : Chain().Searched(chain)) {
    if (ResourceEntry* e = FindById(*file, type, id)) return HandOut(file, e);
  }
  return HandOut(nullptr, nullptr);
}

TbxHandle GetByName(bool chain, TbxResType type, TbxConstPString name) {
  if (name != nullptr) {
    for (ResourceFile* file : Chain().Searched(chain)) {
      if (ResourceEntry* e = FindByName(*file, type, name)) return HandOut(file, e);
    }
  }
  return HandOut(nullptr, nullptr);
}

int16_t Count(bool chain, TbxResType type) {
  int32_t count = 0;
  for (ResourceFile* file : Chain().Searched(chain)) {
    count += int32_t(std::count_if(file->entries.begin(), file->entries.end(),
                                   [&](const ResourceEntry& e) { return e.type == type; }));
  }
  Report(kNoErr);
  return int16_t(std::min<int32_t>(count, INT16_MAX));
}

TbxHandle GetIndexed(bool chain, TbxResType type, int16_t index) {
  int32_t seen = 0;
  if (index >= 1) {
    for (ResourceFile* file : Chain().Searched(chain)) {
      for (ResourceEntry& e : file->entries) {
        if (e.type == type && ++seen == index) return HandOut(file, &e);
      }
    }
  }
  return HandOut(nullptr, nullptr);
}

// The different types of the files searched, in order of first appearance.
std::vector<TbxResType> Types(bool chain) {
  std::vector<TbxResType> types;
  for (ResourceFile* file : Chain().Searched(chain)) {
    for (const ResourceEntry& e : file->entries) {
      if (std::find(types.begin(), types.end(), e.type) == types.end()) types.push_back(e.type);
    }
  }
  return types;
}

int16_t TypeCount(bool chain) {
  Report(kNoErr);
  return int16_t(std::min<size_t>(Types(chain).size(), INT16_MAX));
}

void GetIndexedType(bool chain, TbxResType* type, int16_t index) {
  const std::vector<TbxResType> types = Types(chain);
  if (index < 1 || size_t(index) > types.size()) {
    if (type != nullptr) *type = 0;
    Report(kResNotFound);
    return;
  }
  if (type != nullptr) *type = types[size_t(index) - 1];
  Report(kNoErr);
}

int16_t UniqueId(bool chain, TbxResType type) {
  std::vector<bool> used(0x10000, false);
  for (ResourceFile* file : Chain().Searched(chain)) {
    for (const ResourceEntry& e : file->entries) {
      if (e.type == type) used[uint16_t(e.id)] = true;
    }
  }
  for (int32_t id = kFirstFreeId; id <= INT16_MAX; ++id) {
    if (!used[size_t(id)]) {
      Report(kNoErr);
      return int16_t(id);
    }
  }
  Report(kAddResFailed);
  return -1;
}

// The file and entry of a resource handle, with `missing` reported when h is
// none; with `readOnly` reported (and false returned) when the file refuses
// changes, unless readOnly is kNoErr.
bool Locate(TbxHandle h, OSErr missing, OSErr readOnly, ResourceFile** file,
            ResourceEntry** entry) {
  if (!Chain().FindHandle(h, file, entry)) {
    Report(missing);
    return false;
  }
  if (readOnly != kNoErr && !(*file)->writable) {
    Report(readOnly);
    return false;
  }
  return true;
}

void CopyName(const ResourceEntry& e, TbxPString name) {
  name[0] = e.hasName ? uint8_t(e.name.size()) : 0;
  if (name[0] > 0) std::memcpy(name + 1, e.name.data(), name[0]);
}

}  // namespace

OSErr TbxResourceError() { return gResourceError; }

void TbxResourceFileCreateSpec(const TbxFileSpec& fileSpec, OSType creator, OSType type,
                               int16_t /*script*/) {
  std::vector<uint8_t> image;
  OSErr err = tbx::BuildResourceFile({}, 0, {}, &image);
  if (err == kNoErr) err = tbx::CreateFileWithImage(fileSpec, creator, type, image);
  Report(err);
}

void TbxResourceFileReplaceSpec(const TbxFileSpec& fileSpec, OSType creator, OSType type) {
  std::vector<uint8_t> image;
  OSErr err = tbx::BuildResourceFile({}, 0, {}, &image);
  if (err == kNoErr) err = tbx::ReplaceFileWithImage(fileSpec, creator, type, image);
  Report(err);
}

int16_t TbxResourceFileOpenSpec(const TbxFileSpec& fileSpec, int8_t permission) {
  int16_t ref = -1;
  if (Report(tbx::OpenResourceFile(fileSpec, permission, &ref)) != kNoErr) return -1;
  return ref;
}

int16_t TbxResourceFileCurrent() {
  Report(kNoErr);
  return Chain().current;
}

int16_t TbxResourceFileOfSpec(const TbxFileSpec& fileSpec) {
  std::string wanted;
  if (TbxFileSpecToPath(fileSpec, &wanted) != kNoErr) return -1;
  wanted = tbx::NormalizePath(wanted);
  for (const auto& file : Chain().files) {
    std::string path;
    if (TbxFileSpecToPath(file->fileSpec, &path) == kNoErr && tbx::NormalizePath(path) == wanted)
      return file->ref;
  }
  return -1;
}

void TbxResourceFileUse(int16_t ref) {
  if (Chain().Find(ref) == nullptr) {
    Report(kResFNotFound);
    return;
  }
  Chain().current = ref;
  Report(kNoErr);
}

void TbxResourceFileUpdate(int16_t ref) {
  ResourceFile* file = Chain().Find(ref);
  if (file == nullptr) {
    Report(kResFNotFound);
    return;
  }
  Report(tbx::UpdateResourceFile(*file));
}

void TbxResourceFileClose(int16_t ref) {
  ResourceFile* file = Chain().Find(ref);
  if (file == nullptr) {
    Report(kResFNotFound);
    return;
  }
  const OSErr err = file->writable ? tbx::UpdateResourceFile(*file) : OSErr(kNoErr);
  tbx::DropResourceFile(ref);
  Report(err);
}

TbxHandle TbxResourceGet(TbxResType type, int16_t id) { return GetById(true, type, id); }
TbxHandle TbxResourceGetLocal(TbxResType type, int16_t id) { return GetById(false, type, id); }
TbxHandle TbxResourceGetNamed(TbxResType type, TbxConstPString name) {
  return GetByName(true, type, name);
}
TbxHandle TbxResourceGetNamedLocal(TbxResType type, TbxConstPString name) {
  return GetByName(false, type, name);
}
int16_t TbxResourceCount(TbxResType type) { return Count(true, type); }
int16_t TbxResourceCountLocal(TbxResType type) { return Count(false, type); }
TbxHandle TbxResourceGetIndexed(TbxResType type, int16_t index) {
  return GetIndexed(true, type, index);
}
TbxHandle TbxResourceGetIndexedLocal(TbxResType type, int16_t index) {
  return GetIndexed(false, type, index);
}
int16_t TbxResourceTypeCount() { return TypeCount(true); }
int16_t TbxResourceTypeCountLocal() { return TypeCount(false); }
void TbxResourceGetIndexedType(TbxResType* type, int16_t index) {
  GetIndexedType(true, type, index);
}
void TbxResourceGetIndexedTypeLocal(TbxResType* type, int16_t index) {
  GetIndexedType(false, type, index);
}
int16_t TbxResourceUniqueId(TbxResType type) { return UniqueId(true, type); }
int16_t TbxResourceUniqueIdLocal(TbxResType type) { return UniqueId(false, type); }

void TbxResourceLoadingSet(bool on) {
  Chain().loading = on;
  Report(kNoErr);
}

void TbxResourceLoad(TbxHandle h) {
  ResourceFile* file;
  ResourceEntry* entry;
  if (!Locate(h, kResNotFound, kNoErr, &file, &entry)) return;
  Report(tbx::LoadResource(*file, *entry));
}

void TbxResourceGetInfo(TbxHandle h, int16_t* id, TbxResType* type, TbxPString name) {
  ResourceFile* file;
  ResourceEntry* entry;
  if (!Locate(h, kResNotFound, kNoErr, &file, &entry)) return;
  if (id != nullptr) *id = entry->id;
  if (type != nullptr) *type = entry->type;
  if (name != nullptr) CopyName(*entry, name);
  Report(kNoErr);
}

int16_t TbxResourceGetFile(TbxHandle h) {
  ResourceFile* file;
  ResourceEntry* entry;
  if (!Locate(h, kResNotFound, kNoErr, &file, &entry)) return -1;
  Report(kNoErr);
  return file->ref;
}

void TbxResourceSetInfo(TbxHandle h, int16_t id, TbxConstPString name) {
  ResourceFile* file;
  ResourceEntry* entry;
  if (!Locate(h, kResNotFound, kResAttrErr, &file, &entry)) return;
  ResourceEntry* other = FindById(*file, entry->type, id);
  if (other != nullptr && other != entry) {
    Report(kResAttrErr);  // two resources of one type and id could not be told apart
    return;
  }
  entry->id = id;
  if (name != nullptr) {
    entry->hasName = name[0] > 0;
    entry->name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  }
  file->dirty = true;
  Report(kNoErr);
}

int16_t TbxResourceGetAttributes(TbxHandle h) {
  ResourceFile* file;
  ResourceEntry* entry;
  if (!Locate(h, kResNotFound, kNoErr, &file, &entry)) return 0;
  Report(kNoErr);
  return entry->attributes;
}

void TbxResourceSetAttributes(TbxHandle h, int16_t attributes) {
  ResourceFile* file;
  ResourceEntry* entry;
  if (!Locate(h, kResNotFound, kResAttrErr, &file, &entry)) return;
  entry->attributes = uint8_t(attributes);
  file->dirty = true;
  Report(kNoErr);
}

void TbxResourceAdd(TbxHandle h, TbxResType type, int16_t id, TbxConstPString name) {
  ResourceFile* file = Chain().Find(Chain().current);
  ResourceFile* owner;
  ResourceEntry* existing;
  if (file == nullptr || !file->writable || !TbxHandleIsValid(h) ||
      Chain().FindHandle(h, &owner, &existing) || FindById(*file, type, id) != nullptr) {
    Report(kAddResFailed);
    return;
  }
  ResourceEntry entry;
  entry.type = type;
  entry.id = id;
  entry.attributes = kTbxResChanged;
  if (name != nullptr && name[0] > 0) {
    entry.hasName = true;
    entry.name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  }
  entry.handle = h;
  entry.loaded = true;
  // Behind the last resource of its type, so that types stay grouped; a new
  // type goes last.
  auto last = std::find_if(file->entries.rbegin(), file->entries.rend(),
                           [&](const ResourceEntry& e) { return e.type == type; });
  file->entries.insert(last == file->entries.rend() ? file->entries.end() : last.base(),
                       std::move(entry));
  TbxHandleSetState(h, uint8_t(TbxHandleGetState(h) | kTbxHandleResource));
  file->dirty = true;
  Report(kNoErr);
}

void TbxResourceRemove(TbxHandle h) {
  ResourceFile* file;
  ResourceEntry* entry;
  if (!Locate(h, kRmvResFailed, kRmvResFailed, &file, &entry)) return;
  TbxHandleSetState(h, uint8_t(TbxHandleGetState(h) & ~kTbxHandleResource));
  file->entries.erase(file->entries.begin() + (entry - file->entries.data()));
  file->dirty = true;
  Report(kNoErr);
}

void TbxResourceChanged(TbxHandle h) {
  ResourceFile* file;
  ResourceEntry* entry;
  if (!Locate(h, kResNotFound, kResAttrErr, &file, &entry)) return;
  entry->attributes |= kTbxResChanged;
  file->dirty = true;
  Report(kNoErr);
}

void TbxResourceWrite(TbxHandle h) {
  ResourceFile* file;
  ResourceEntry* entry;
  if (!Locate(h, kResNotFound, kResAttrErr, &file, &entry)) return;
  // Only data the handle holds can be taken; an unloaded resource keeps its mark.
  if ((entry->attributes & kTbxResChanged) && entry->loaded) {
    const int32_t size = TbxHandleGetSize(h);
    const uint8_t* data = static_cast<const uint8_t*>(TbxHandleDeref(h));
    entry->written.assign(data, data + std::max<int32_t>(size, 0));
    tbx::SwapResourceData(entry->type, kTbxSwapToFile, entry->written.data(),
                          int32_t(entry->written.size()));
    entry->hasWritten = true;
    entry->attributes = uint8_t(entry->attributes & ~kTbxResChanged);
    file->dirty = true;
  }
  Report(kNoErr);
}

void TbxResourceRelease(TbxHandle h) {
  ResourceFile* file;
  ResourceEntry* entry;
  if (!Locate(h, kResNotFound, kNoErr, &file, &entry)) return;
  if (!(entry->attributes & kTbxResChanged)) {
    entry->handle = TbxHandle{};
    entry->loaded = false;
    TbxHandleDispose(h);
  }
  Report(kNoErr);
}

void TbxResourceDetach(TbxHandle h) {
  ResourceFile* file;
  ResourceEntry* entry;
  if (!Locate(h, kResNotFound, kNoErr, &file, &entry)) return;
  if (entry->attributes & kTbxResChanged) {
    Report(kResAttrErr);
    return;
  }
  if (!entry->loaded) {
    if (Report(tbx::LoadResource(*file, *entry)) != kNoErr) return;
  }
  entry->handle = TbxHandle{};
  entry->loaded = false;
  TbxHandleSetState(h, uint8_t(TbxHandleGetState(h) & ~kTbxHandleResource));
  Report(kNoErr);
}

int32_t TbxResourceSizeOnDisk(TbxHandle h) {
  ResourceFile* file;
  ResourceEntry* entry;
  if (!Locate(h, kResNotFound, kNoErr, &file, &entry)) return -1;
  std::vector<uint8_t> stored;
  if (Report(tbx::ReadStoredData(*file, *entry, &stored)) != kNoErr) return -1;
  return int32_t(stored.size());
}

void TbxStringListGetItem(TbxPString out, int16_t listId, int16_t index) {
  out[0] = 0;
  ResourceFile* file = nullptr;
  ResourceEntry* entry = nullptr;
  for (ResourceFile* f : Chain().Searched(true)) {
    entry = FindById(*f, TbxFourCC("STR#"), listId);
    if (entry != nullptr) {
      file = f;
      break;
    }
  }
  if (entry == nullptr) {
    Report(kResNotFound);
    return;
  }
  TbxHandle h;
  if (Report(tbx::HandOutResource(*file, *entry, true, &h)) != kNoErr) return;
  const int32_t size = TbxHandleGetSize(h);
  const uint8_t* data = static_cast<const uint8_t*>(TbxHandleDeref(h));
  if (size < 2 || index < 1 || index > TbxLoadBE16(data)) return;
  int32_t at = 2;
  for (int16_t i = 1; i < index; ++i) {
    if (at >= size) return;
    at += 1 + data[at];
  }
  if (at >= size || data[at] > size - at - 1) return;  // the list ends inside the item
  std::memcpy(out, data + at, size_t(data[at]) + 1);
}

void TbxResourceSwapInstall(const TbxResType* types, int16_t count, TbxResourceSwapProc routine) {
  tbx::RegisterResourceSwap(types, count, routine);
  Report(kNoErr);
}

namespace tbx {

void CloseAllResourceFiles() {
  while (!Chain().files.empty()) DropResourceFile(Chain().files.front()->ref);
  Chain().current = -1;
  Chain().loading = true;
  RegisterResourceSwap(nullptr, 0, nullptr);
  gResourceError = kNoErr;
}

}  // namespace tbx
