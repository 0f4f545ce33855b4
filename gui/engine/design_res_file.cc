#include "gui/engine/design_res_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "gui/engine/vengine.h"
#include "kernel/values/varray_value.h"
#include "kernel/values/vstring.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

// Name lengths the host's fields take.
constexpr int32_t kLongName = 254;
constexpr int32_t kShortName = 79;
// An entry of the name list the resource query answers: a 32-byte
// length-prefixed string.
constexpr int32_t kNameEntryBytes = 32;

void PutPName(PluginParamBlock* block, TbxConstPString name, int32_t max) {
  const int32_t n = name != nullptr ? std::min<int32_t>(name[0], max) : 0;
  block->text[0] = uint8_t(n);
  if (n > 0) std::memcpy(block->text + 1, name + 1, size_t(n));
}

void PutValueName(PluginParamBlock* block, const VValue* name, int32_t max) {
  block->text[0] = 0;
  const VString* text = dynamic_cast<const VString*>(name);
  if (text != nullptr) {
    text->ToPString(block->text, max, kEncodingMacRoman);
  } else if (name != nullptr) {
    VText converted;
    name->GetString(&converted);
    converted.ToPString(block->text, max, kEncodingMacRoman);
  }
}

void PutCName(PluginParamBlock* block, const char* name, int32_t max) {
  const int32_t n = name != nullptr ? int32_t(std::min<size_t>(std::strlen(name), size_t(max))) : 0;
  block->text[0] = uint8_t(n);
  if (n > 0) std::memcpy(block->text + 1, name, size_t(n));
}

void TakeName(const PluginParamBlock& block, VString* out) {
  out->MakeEmpty(false);
  out->FromBlock(block.text, 1, block.text[0], kEncodingMacRoman);
}

// The bytes of a handle as count entries of a width; 0 entries for none.
int32_t EntryCount(TbxHandle handle, int32_t width) {
  const int32_t size = TbxHandleGetSize(handle);
  return size > 0 ? size / width : 0;
}

}  // namespace

VDesignResFile::VDesignResFile(const VEngine* engine) : engine_(engine) {
  PluginParamBlock block{};
  if (engine_ != nullptr && engine_->Ask(kDesignReferences, &block)) {
    hostRef_ = block.number;
    secondRef_ = block.subNumber;
  }
}

VDesignResFile::~VDesignResFile() {
  if (!owned_) return;
  if (hostRef_ != -1) {
    PluginParamBlock block = Block();
    Send(kDesignClose, &block);
  }
  if (secondRef_ != -1) TbxResourceFileClose(secondRef_);
}

PluginParamBlock VDesignResFile::Block(TbxResType type, int16_t id) const {
  PluginParamBlock block{};
  block.number = hostRef_;
  block.paramA = int32_t(type);
  block.paramB = id;
  return block;
}

bool VDesignResFile::Send(int16_t service, PluginParamBlock* block) const {
  return engine_ != nullptr && engine_->Ask(service, block);
}

bool VDesignResFile::IsTracked(TbxHandle handle) const {
  return handle && std::find(tracked_.begin(), tracked_.end(), handle) != tracked_.end();
}

void VDesignResFile::Track(TbxHandle handle) {
  if (handle && !IsTracked(handle)) tracked_.push_back(handle);
}

bool VDesignResFile::Untrack(TbxHandle handle) {
  auto it = std::find(tracked_.begin(), tracked_.end(), handle);
  if (!handle || it == tracked_.end()) return false;
  tracked_.erase(it);
  return true;
}

TbxHandle VDesignResFile::AnsweredHandle(const PluginParamBlock& block) {
  return TbxHandle{block.pointer};
}

TbxHandle VDesignResFile::TakeGot(const PluginParamBlock& block, bool wantLoaded, bool* loaded) {
  const TbxHandle handle = AnsweredHandle(block);
  const bool wasLoaded = block.flagA != 0;
  if (loaded != nullptr) *loaded = wasLoaded;
  if (!(wantLoaded && wasLoaded)) Track(handle);
  return handle;
}

int16_t VDesignResFile::AddResourceData(TbxResType type, int16_t id, const VValue* name,
                                        const void* data, int32_t size) {
  if (hostRef_ == -1) return -1;
  PluginParamBlock block = Block(type, id);
  block.flagA = id == -1 ? 1 : 0;
  PutValueName(&block, name, kShortName);
  const TbxHandle copy = TbxHandleNew(std::max<int32_t>(size, 0));
  if (!copy) return -1;
  if (data != nullptr && size > 0) {
    TbxHandleLock(copy);
    std::memcpy(TbxHandleDeref(copy), data, size_t(size));
    TbxHandleUnlock(copy);
  }
  block.pointer = copy.id;
  if (!Send(kDesignAdd, &block)) {
    TbxHandleDispose(copy);
    return -1;
  }
  return int16_t(block.paramB);
}

bool VDesignResFile::RemoveResourceHandle(TbxHandle handle) {
  if (hostRef_ == -1) return false;
  PluginParamBlock block = Block();
  block.pointer = handle.id;
  return Send(kDesignRemove, &block);
}

bool VDesignResFile::RemoveResource(TbxResType type, int16_t id) {
  if (hostRef_ == -1) return false;
  PluginParamBlock block = Block(type, id);
  return Send(kDesignRemove, &block);
}

bool VDesignResFile::RemoveNamedResource(TbxResType type, const VValue* name) {
  if (hostRef_ == -1) return false;
  PluginParamBlock block = Block(type, 0);
  PutValueName(&block, name, kLongName);
  return Send(kDesignRemove, &block);
}

TbxHandle VDesignResFile::GetNamed(TbxResType type, TbxConstPString name, bool* loaded) {
  if (hostRef_ == -1) return TbxHandle{};
  PluginParamBlock block = Block(type, 0);
  PutPName(&block, name, kLongName);
  block.flagA = loaded != nullptr ? 1 : 0;
  if (!Send(kDesignGet, &block)) return TbxHandle{};
  return TakeGot(block, loaded != nullptr, loaded);
}

TbxHandle VDesignResFile::GetResourceByCName(TbxResType type, const char* name, bool* loaded) {
  PluginParamBlock names{};
  PutCName(&names, name, kLongName);
  return GetNamed(type, names.text, loaded);
}

TbxHandle VDesignResFile::GetResourceByPName(TbxResType type, TbxConstPString name, bool* loaded) {
  return GetNamed(type, name, loaded);
}

TbxHandle VDesignResFile::GetResourceByValue(TbxResType type, const VValue& name, bool* loaded) {
  PluginParamBlock names{};
  PutValueName(&names, &name, kLongName);
  return GetNamed(type, names.text, loaded);
}

TbxHandle VDesignResFile::GetResource(TbxResType type, int16_t id, bool* loaded) {
  if (hostRef_ == -1) return TbxHandle{};
  PluginParamBlock block = Block(type, id);
  block.flagA = loaded != nullptr ? 1 : 0;
  if (!Send(kDesignGet, &block)) return TbxHandle{};
  return TakeGot(block, loaded != nullptr, loaded);
}

int16_t VDesignResFile::GetResourceID(TbxHandle handle) {
  if (hostRef_ == -1) return -1;
  PluginParamBlock block = Block();
  block.pointer = handle.id;
  return Send(kDesignInfo, &block) ? int16_t(block.paramB) : int16_t(-1);
}

int16_t VDesignResFile::GetIndexedResourceID(TbxResType type, int16_t index) {
  if (hostRef_ == -1) return -1;
  PluginParamBlock block = Block(type, index);
  if (!Send(kDesignGetIndexed, &block) || block.pointer == 0) return 0;
  PluginParamBlock info = Block();
  info.pointer = block.pointer;
  return Send(kDesignInfo, &info) ? int16_t(info.paramB) : int16_t(0);
}

int16_t VDesignResFile::IdByName(TbxResType type, TbxConstPString name) {
  if (hostRef_ == -1) return -1;
  PluginParamBlock block = Block(type, 0);
  PutPName(&block, name, kLongName);
  return Send(kDesignInfo, &block) ? int16_t(block.paramB) : int16_t(-1);
}

int16_t VDesignResFile::GetIDByPName(TbxResType type, TbxConstPString name) {
  return IdByName(type, name);
}

int16_t VDesignResFile::GetIDByCName(TbxResType type, const char* name) {
  PluginParamBlock names{};
  PutCName(&names, name, kLongName);
  return IdByName(type, names.text);
}

int16_t VDesignResFile::GetIDByName(TbxResType type, const VValue& name) {
  PluginParamBlock names{};
  PutValueName(&names, &name, kShortName);
  return IdByName(type, names.text);
}

VArrayLong* VDesignResFile::GetTypes() {
  if (hostRef_ == -1) return nullptr;
  PluginParamBlock block = Block();
  if (!Send(kDesignTypeList, &block)) return nullptr;
  const TbxHandle list = AnsweredHandle(block);
  const int32_t count = EntryCount(list, 4);
  auto* types = new (std::nothrow) VArrayLong(count);
  if (types != nullptr && count > 0) {
    TbxHandleLock(list);
    const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(list));
    for (int32_t i = 0; i < count; ++i) {
      int32_t value;
      std::memcpy(&value, bytes + 4 * i, 4);
      types->FromLong(value, i + 1);
    }
  }
  if (list) TbxHandleDispose(list);
  return types;
}

int16_t VDesignResFile::GetUniqueID(TbxResType type) {
  if (hostRef_ == -1) return -1;
  PluginParamBlock block = Block(type);
  return Send(kDesignUniqueId, &block) ? int16_t(block.paramB) : int16_t(0);
}

VArrayString* VDesignResFile::GetNames(TbxResType type) {
  if (hostRef_ == -1) return nullptr;
  PluginParamBlock block = Block(type);
  if (!Send(kDesignQuery, &block)) return nullptr;
  const TbxHandle list = AnsweredHandle(block);
  const int32_t count = EntryCount(list, kNameEntryBytes);
  auto* names = new (std::nothrow) VArrayString(count);
  if (names != nullptr && count > 0) {
    TbxHandleLock(list);
    const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(list));
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* entry = bytes + kNameEntryBytes * i;
      VMacStr<31> name;
      name.FromBlock(entry, 1, std::min<int32_t>(entry[0], kNameEntryBytes - 1), kEncodingMacRoman);
      names->FromString(&name, i + 1);
    }
  }
  if (list) TbxHandleDispose(list);
  return names;
}

VArrayWord* VDesignResFile::GetIDs(TbxResType type) {
  if (hostRef_ == -1) return nullptr;
  PluginParamBlock block = Block(type);
  if (!Send(kDesignIdList, &block)) return nullptr;
  const TbxHandle list = AnsweredHandle(block);
  const int32_t count = EntryCount(list, 2);
  auto* ids = new (std::nothrow) VArrayWord(count);
  if (ids != nullptr && count > 0) {
    TbxHandleLock(list);
    const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(list));
    for (int32_t i = 0; i < count; ++i) {
      int16_t id;
      std::memcpy(&id, bytes + 2 * i, 2);
      ids->FromWord(id, i + 1);
    }
  }
  if (list) TbxHandleDispose(list);
  return ids;
}

void VDesignResFile::ReleaseResource(TbxResType type, int16_t id) {
  if (hostRef_ == -1) return;
  if (!tracked_.empty()) {
    // Find the resource's handle without loading its data, to untrack it.
    PluginParamBlock off = Block();
    off.flagA = 0;
    Send(kDesignLoading, &off);
    const uint8_t previous = off.flagA;
    PluginParamBlock get = Block(type, id);
    const bool got = Send(kDesignGet, &get);
    PluginParamBlock back = Block();
    back.flagA = previous;
    Send(kDesignLoading, &back);
    const TbxHandle handle = AnsweredHandle(get);
    if (got && Untrack(handle)) {
      PluginParamBlock tell = Block();
      tell.pointer = handle.id;
      Send(kDesignReleaseTracked, &tell);
    }
  }
  PluginParamBlock release = Block(type, id);
  Send(kDesignPurgeable, &release);
}

void VDesignResFile::ReleaseHandle(TbxHandle handle) {
  if (hostRef_ == -1) return;
  if (Untrack(handle)) {
    PluginParamBlock tell = Block();
    tell.pointer = handle.id;
    Send(kDesignReleaseTracked, &tell);
  }
  PluginParamBlock release = Block();
  release.pointer = handle.id;
  Send(kDesignPurgeable, &release);
}

int16_t VDesignResFile::Update() {
  if (hostRef_ == -1) return kResourceFileNotOpen;
  PluginParamBlock block = Block();
  Send(kDesignUpdate, &block);
  return 0;
}

TbxHandle VDesignResFile::GetIndexedResource(TbxResType type, int16_t index, bool* loaded) {
  if (hostRef_ == -1) return TbxHandle{};
  PluginParamBlock block = Block(type, index);
  block.flagA = loaded != nullptr ? 1 : 0;
  if (!Send(kDesignGetIndexed, &block)) return TbxHandle{};
  return TakeGot(block, loaded != nullptr, loaded);
}

void VDesignResFile::GetResourceName(VString* out, TbxResType type, int16_t id) {
  out->MakeEmpty(false);
  if (hostRef_ == -1) return;
  PluginParamBlock block = Block(type, id);
  if (Send(kDesignInfo, &block)) TakeName(block, out);
}

void VDesignResFile::GetHandleName(VString* out, TbxHandle handle) {
  out->MakeEmpty(false);
  if (hostRef_ == -1) return;
  PluginParamBlock block = Block();
  block.pointer = handle.id;
  if (Send(kDesignInfo, &block)) TakeName(block, out);
}

int16_t VDesignResFile::CountResources(TbxResType type) {
  if (hostRef_ == -1) return 0;
  PluginParamBlock block = Block(type);
  return Send(kDesignCount, &block) ? int16_t(block.paramC) : int16_t(0);
}

void* VDesignResFile::LockResource(TbxHandle handle) {
  if (hostRef_ == -1) return nullptr;
  PluginParamBlock block = Block();
  block.pointer = handle.id;
  block.flagA = 1;
  Send(kDesignLock, &block);
  return TbxHandleDeref(handle);
}

void VDesignResFile::UnlockResource(TbxHandle handle) {
  if (hostRef_ == -1) return;
  PluginParamBlock block = Block();
  block.pointer = handle.id;
  block.flagA = 0;
  Send(kDesignLock, &block);
}

int32_t VDesignResFile::GetResourceSize(TbxHandle handle) { return TbxHandleGetSize(handle); }

bool VDesignResFile::SetResourceSize(TbxHandle handle, int32_t size) {
  const uint8_t state = TbxHandleGetState(handle);
  TbxHandleUnlock(handle);
  TbxHandleSetSize(handle, size);
  TbxHandleLock(handle);
  TbxHandleSetState(handle, state);
  return TbxHandleGetSize(handle) == size;
}

TbxHandle VDesignResFile::DetachResource(TbxHandle handle) {
  if (hostRef_ == -1) return TbxHandle{};
  PluginParamBlock block = Block();
  block.pointer = handle.id;
  if (!Send(kDesignDetach, &block)) return TbxHandle{};
  Untrack(handle);
  return handle;
}

void VDesignResFile::WriteResource(TbxHandle handle) {
  if (hostRef_ == -1) return;
  PluginParamBlock block = Block();
  block.pointer = handle.id;
  Send(kDesignWrite, &block);
}

int32_t VDesignResFile::GetResourceSizeOnDisk(TbxResType type, int16_t id) {
  if (hostRef_ == -1) return 0;
  PluginParamBlock block = Block(type, id);
  return Send(kDesignInfo, &block) ? block.paramC : 0;
}

bool VDesignResFile::RemoveAllOfType(TbxResType type) {
  VArrayWord* ids = GetIDs(type);
  if (ids == nullptr) return false;
  bool all = true;
  for (int32_t i = 1; i <= ids->GetCount() && all; ++i) all = RemoveResource(type, ids->GetWord(i));
  delete ids;
  return all;
}

void VDesignResFile::SetResourceName(TbxResType type, int16_t id, const VValue* name) {
  if (hostRef_ == -1) return;
  PluginParamBlock block = Block(type, id);
  PutValueName(&block, name, kShortName);
  Send(kDesignSetInfo, &block);
}

bool VDesignResFile::HasResource(TbxResType type, int16_t id) {
  const TbxHandle handle = GetResource(type, id, nullptr);
  if (!handle) return false;
  ReleaseHandle(handle);
  return true;
}

void VDesignResFile::BeginUse() {
  if (hostRef_ == -1) return;
  PluginParamBlock block = Block();
  if (Send(kDesignUseFile, &block)) savedFiles_.Push(block.number);
}

void VDesignResFile::EndUse() {
  if (savedFiles_.IsEmpty()) return;
  PluginParamBlock block{};
  block.number = savedFiles_.Pop();
  Send(kDesignUseFile, &block);
}
