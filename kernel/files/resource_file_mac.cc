// VMacResFile: VResourceFile over one open resource file of the platform.
//
// The platform owns the handles of resources (platform/tbx_resources.h): a
// handle taken out of its file by a removal becomes a plain handle, which
// these operations dispose, and a release leaves the data with the platform
// until its file closes.
#include <cstring>

#include "kernel/files/resource_file.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/values/varray_value_kinds.h"
#include "kernel/values/vvalue.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_text.h"

namespace {

constexpr TbxResType kPictureType = TbxFourCC("PICT");

// Switches the platform's loading of resource data off for a lookup that
// needs no data, and back on afterwards.
class LoadingOff {
 public:
  LoadingOff() { TbxResourceLoadingSet(false); }
  ~LoadingOff() { TbxResourceLoadingSet(true); }
  LoadingOff(const LoadingOff&) = delete;
  LoadingOff& operator=(const LoadingOff&) = delete;
};

// The text of a value as a length-prefixed Mac Roman string of at most 255
// characters; empty without a value.
void NameOf(const VValue* name, TbxStr255 out) {
  out[0] = 0;
  if (!name) return;
  VMacStr<255> text;
  name->GetString(&text);
  text.ToPString(out, 255, kEncodingMacRoman);
}

void CNameToPString(const char* name, TbxStr255 out) {
  out[0] = 0;
  if (name) CopyCStringToPString(name, out, 256);
}

// Takes the resource out of its file and disposes the handle; true when the
// platform reported no error.
bool RemoveAndDispose(TbxHandle h) {
  TbxResourceRemove(h);
  if (TbxResourceError() != kNoErr) return false;
  TbxHandleDispose(h);
  return true;
}

int16_t IdOf(TbxHandle h) {
  if (!h) return -1;
  int16_t id = -1;
  TbxResourceGetInfo(h, &id, nullptr, nullptr);
  return TbxResourceError() == kNoErr ? id : int16_t(-1);
}

}  // namespace

// Makes the wrapper's file current for one operation and the previous
// current file current again afterwards.
class VMacResFile::CurrentFileScope {
 public:
  explicit CurrentFileScope(int16_t ref) : saved_(TbxResourceFileCurrent()) {
    TbxResourceFileUse(ref);
  }
  ~CurrentFileScope() {
    if (saved_ != -1) TbxResourceFileUse(saved_);
  }
  CurrentFileScope(const CurrentFileScope&) = delete;
  CurrentFileScope& operator=(const CurrentFileScope&) = delete;

 private:
  int16_t saved_;
};

VMacResFile::VMacResFile(int16_t ref) : ref_(ref) {}

VMacResFile::~VMacResFile() { LetFileGo(); }

void VMacResFile::LetFileGo() {
  DropCachedStringList();
  if (ref_ == -1) return;
  TbxResourceFileUpdate(ref_);
  if (ownsFile_) TbxResourceFileClose(ref_);
}

void VMacResFile::UseResourceFile(int16_t ref) {
  if (ref == ref_) return;
  LetFileGo();
  ref_ = ref;
  ownsFile_ = false;
}

// ----- Lookups by the all-files flag -----

TbxHandle VMacResFile::Lookup(TbxResType type, int16_t id, bool load) {
  if (!load) {
    LoadingOff off;
    return allFiles_ ? TbxResourceGet(type, id) : TbxResourceGetLocal(type, id);
  }
  return allFiles_ ? TbxResourceGet(type, id) : TbxResourceGetLocal(type, id);
}

TbxHandle VMacResFile::LookupNamed(TbxResType type, TbxConstPString name, bool load) {
  if (!load) {
    LoadingOff off;
    return allFiles_ ? TbxResourceGetNamed(type, name) : TbxResourceGetNamedLocal(type, name);
  }
  return allFiles_ ? TbxResourceGetNamed(type, name) : TbxResourceGetNamedLocal(type, name);
}

TbxHandle VMacResFile::LookupIndexed(TbxResType type, int16_t index, bool load) {
  if (!load) {
    LoadingOff off;
    return allFiles_ ? TbxResourceGetIndexed(type, index) : TbxResourceGetIndexedLocal(type, index);
  }
  return allFiles_ ? TbxResourceGetIndexed(type, index) : TbxResourceGetIndexedLocal(type, index);
}

// ----- Adding and removing -----

int16_t VMacResFile::AddResourceData(TbxResType type, int16_t id, const VValue* name,
                                     const void* data, int32_t size) {
  if (ref_ == -1 || size < 0) return -1;
  CurrentFileScope scope(ref_);
  if (id == -1) {
    id = allFiles_ ? TbxResourceUniqueId(type) : TbxResourceUniqueIdLocal(type);
    if (id == -1) return -1;
  } else if (const TbxHandle existing = Lookup(type, id, false)) {
    if (!RemoveAndDispose(existing)) return -1;
  }
  const TbxHandle h = TbxHandleNew(size);
  if (!h) return -1;
  if (data && size > 0) {
    TbxHandleLock(h);
    TbxMemoryMove(data, TbxHandleDeref(h), size);
    TbxHandleUnlock(h);
  }
  TbxStr255 pname;
  NameOf(name, pname);
  TbxResourceAdd(h, type, id, pname);
  if (TbxResourceError() != kNoErr) {
    TbxHandleDispose(h);  // the platform did not take it
    return -1;
  }
  return id;
}

bool VMacResFile::RemoveResourceHandle(TbxHandle handle) {
  return handle && RemoveAndDispose(handle);
}

bool VMacResFile::RemoveResource(TbxResType type, int16_t id) {
  if (ref_ == -1) return false;
  CurrentFileScope scope(ref_);
  const TbxHandle h = Lookup(type, id, false);
  return h && RemoveAndDispose(h);
}

bool VMacResFile::RemoveNamedResource(TbxResType type, const VValue* name) {
  if (ref_ == -1) return false;
  CurrentFileScope scope(ref_);
  TbxStr255 pname;
  NameOf(name, pname);
  const TbxHandle h = LookupNamed(type, pname, false);
  return h && RemoveAndDispose(h);
}

bool VMacResFile::RemoveAllOfType(TbxResType type) {
  if (ref_ == -1) return false;
  CurrentFileScope scope(ref_);
  // Each removal takes the first one out, until none is left; an error (a
  // read-only file, say) ends the loop.
  for (;;) {
    const TbxHandle h = LookupIndexed(type, 1, false);
    if (!h) return true;
    if (!RemoveAndDispose(h)) return false;
  }
}

// ----- Lookups -----

TbxHandle VMacResFile::GetResourceByCName(TbxResType type, const char* name, bool* found) {
  TbxStr255 pname;
  CNameToPString(name, pname);
  return GetResourceByPName(type, pname, found);
}

TbxHandle VMacResFile::GetResourceByPName(TbxResType type, TbxConstPString name, bool* found) {
  if (found) *found = false;
  if (ref_ == -1) return TbxHandle{};
  CurrentFileScope scope(ref_);
  return LookupNamed(type, name, true);
}

TbxHandle VMacResFile::GetResourceByValue(TbxResType type, const VValue& value, bool* found) {
  if (found) *found = false;
  if (ref_ == -1) return TbxHandle{};
  // A value whose text is exactly its number's decimal text names an id.
  TbxStr255 text;
  NameOf(&value, text);
  const int32_t number = value.GetLong();
  TbxStr255 digits;
  TbxNumberToString(number, digits);
  const bool isNumber = number >= -32768 && number <= 32767 && text[0] == digits[0] &&
                        std::memcmp(text + 1, digits + 1, text[0]) == 0;
  const int16_t id = isNumber ? int16_t(number) : GetIDByName(type, value);
  return GetResource(type, id, found);
}

TbxHandle VMacResFile::GetResource(TbxResType type, int16_t id, bool* found) {
  if (found) *found = false;
  if (ref_ == -1) return TbxHandle{};
  CurrentFileScope scope(ref_);
  // Pictures come through the whole chain, as the picture call fetches them.
  if (type == kPictureType) return TbxResourceGet(type, id);
  return Lookup(type, id, true);
}

TbxHandle VMacResFile::GetIndexedResource(TbxResType type, int16_t index, bool* found) {
  if (found) *found = false;
  if (ref_ == -1) return TbxHandle{};
  CurrentFileScope scope(ref_);
  return LookupIndexed(type, index, true);
}

bool VMacResFile::HasResource(TbxResType type, int16_t id) {
  if (ref_ == -1) return false;
  CurrentFileScope scope(ref_);
  return bool(Lookup(type, id, false));
}

int16_t VMacResFile::CountResources(TbxResType type) {
  if (ref_ == -1) return 0;
  CurrentFileScope scope(ref_);
  return allFiles_ ? TbxResourceCount(type) : TbxResourceCountLocal(type);
}

// ----- Ids and names -----

int16_t VMacResFile::GetResourceID(TbxHandle handle) {
  if (ref_ == -1) return -1;
  CurrentFileScope scope(ref_);
  return IdOf(handle);
}

int16_t VMacResFile::GetIndexedResourceID(TbxResType type, int16_t index) {
  if (ref_ == -1) return -1;
  CurrentFileScope scope(ref_);
  return IdOf(LookupIndexed(type, index, false));
}

int16_t VMacResFile::GetIDByPName(TbxResType type, TbxConstPString name) {
  if (ref_ == -1) return -1;
  CurrentFileScope scope(ref_);
  return IdOf(LookupNamed(type, name, false));
}

int16_t VMacResFile::GetIDByCName(TbxResType type, const char* name) {
  TbxStr255 pname;
  CNameToPString(name, pname);
  return GetIDByPName(type, pname);
}

int16_t VMacResFile::GetIDByName(TbxResType type, const VValue& name) {
  TbxStr255 pname;
  NameOf(&name, pname);
  return GetIDByPName(type, pname);
}

int16_t VMacResFile::GetUniqueID(TbxResType type) {
  if (ref_ == -1) return -1;
  CurrentFileScope scope(ref_);
  return allFiles_ ? TbxResourceUniqueId(type) : TbxResourceUniqueIdLocal(type);
}

void VMacResFile::GetResourceName(VString* out, TbxResType type, int16_t id) {
  out->Clear();
  if (ref_ == -1) return;
  CurrentFileScope scope(ref_);
  const TbxHandle h = Lookup(type, id, false);
  if (!h) return;
  TbxStr255 name;
  name[0] = 0;
  TbxResourceGetInfo(h, nullptr, nullptr, name);
  out->FromPString(name, kEncodingMacRoman);
}

void VMacResFile::GetHandleName(VString* out, TbxHandle handle) {
  out->Clear();
  if (ref_ == -1 || !handle) return;
  CurrentFileScope scope(ref_);
  TbxStr255 name;
  name[0] = 0;
  TbxResourceGetInfo(handle, nullptr, nullptr, name);
  if (TbxResourceError() == kNoErr) out->FromPString(name, kEncodingMacRoman);
}

void VMacResFile::SetResourceName(TbxResType type, int16_t id, const VValue* name) {
  if (ref_ == -1) return;
  CurrentFileScope scope(ref_);
  TbxHandle h;
  {
    LoadingOff off;
    h = TbxResourceGet(type, id);  // any open file, whatever the flag
  }
  if (!h) return;
  TbxStr255 pname;
  NameOf(name, pname);
  TbxResourceSetInfo(h, id, pname);
}

// ----- Arrays of types, names and ids -----

VArrayLong* VMacResFile::GetTypes() {
  if (ref_ == -1) return nullptr;
  CurrentFileScope scope(ref_);
  const int16_t count = allFiles_ ? TbxResourceTypeCount() : TbxResourceTypeCountLocal();
  auto* types = new VArrayLong(count > 0 ? count : 0);
  for (int16_t i = count; i >= 1; --i) {
    TbxResType type = 0;
    if (allFiles_) {
      TbxResourceGetIndexedType(&type, i);
    } else {
      TbxResourceGetIndexedTypeLocal(&type, i);
    }
    types->FromLong(int32_t(type), i);
  }
  return types;
}

VArrayString* VMacResFile::GetNames(TbxResType type) {
  if (ref_ == -1) return nullptr;
  CurrentFileScope scope(ref_);
  const int16_t count = allFiles_ ? TbxResourceCount(type) : TbxResourceCountLocal(type);
  auto* names = new VArrayString;
  for (int16_t i = 1; i <= count; ++i) {
    TbxStr255 name;
    name[0] = 0;
    if (const TbxHandle h = LookupIndexed(type, i, false))
      TbxResourceGetInfo(h, nullptr, nullptr, name);
    auto* text = new VMacStr<255>;
    text->FromPString(name, kEncodingMacRoman);
    names->AppendObject(text, false);
  }
  return names;
}

VArrayWord* VMacResFile::GetIDs(TbxResType type) {
  if (ref_ == -1) return nullptr;
  CurrentFileScope scope(ref_);
  const int16_t count = allFiles_ ? TbxResourceCount(type) : TbxResourceCountLocal(type);
  auto* ids = new VArrayWord;
  for (int16_t i = 1; i <= count; ++i) ids->AppendWord(IdOf(LookupIndexed(type, i, false)), false);
  return ids;
}

// ----- Releasing -----

void VMacResFile::ReleaseResource(TbxResType type, int16_t id) {
  if (ref_ == -1) return;
  CurrentFileScope scope(ref_);
  if (const TbxHandle h = Lookup(type, id, false)) TbxResourceRelease(h);
}

void VMacResFile::ReleaseHandle(TbxHandle handle) {
  // A changed resource (attribute 0x02) must survive until it is written.
  if (!handle) return;
  const int16_t attributes = TbxResourceGetAttributes(handle);
  if (TbxResourceError() != kNoErr || (attributes & kTbxResChanged)) return;
  TbxResourceRelease(handle);
}

// ----- Data -----

int16_t VMacResFile::Update() {
  if (ref_ == -1) return kResourceFileNotOpen;
  TbxResourceFileUpdate(ref_);
  return TbxResourceError();
}

void* VMacResFile::LockResource(TbxHandle handle) {
  if (!handle) return nullptr;
  if (TbxHandleDeref(handle) == nullptr) TbxResourceLoad(handle);  // not loaded yet
  TbxHandleLock(handle);
  return TbxHandleDeref(handle);
}

void VMacResFile::UnlockResource(TbxHandle handle) {
  if (handle) TbxHandleUnlock(handle);
}

int32_t VMacResFile::GetResourceSize(TbxHandle handle) {
  return handle ? TbxHandleGetSize(handle) : 0;
}

bool VMacResFile::SetResourceSize(TbxHandle handle, int32_t size) {
  if (ref_ == -1 || !handle) return false;
  CurrentFileScope scope(ref_);
  TbxHandleSetSize(handle, size);
  TbxResourceChanged(handle);
  return TbxHandleGetSize(handle) >= size;
}

TbxHandle VMacResFile::DetachResource(TbxHandle handle) {
  if (ref_ == -1 || !handle) return TbxHandle{};
  CurrentFileScope scope(ref_);
  TbxResourceDetach(handle);
  if (TbxResourceError() != kNoErr) return TbxHandle{};
  return GetMemoryMgr()->PrepareHandle(handle, true);
}

void VMacResFile::WriteResource(TbxHandle handle) {
  if (ref_ == -1 || !handle) return;
  CurrentFileScope scope(ref_);
  TbxResourceChanged(handle);
  if (TbxResourceError() == kNoErr) TbxResourceWrite(handle);
}

int32_t VMacResFile::GetResourceSizeOnDisk(TbxResType type, int16_t id) {
  if (ref_ == -1) return 0;
  CurrentFileScope scope(ref_);
  const TbxHandle h = Lookup(type, id, false);
  const int32_t size = h ? TbxResourceSizeOnDisk(h) : 0;
  return size > 0 ? size : 0;
}

// ----- Bracketed use -----

void VMacResFile::BeginUse() {
  savedFiles_.Push(TbxResourceFileCurrent());
  TbxResourceFileUse(ref_);
}

void VMacResFile::EndUse() {
  if (savedFiles_.IsEmpty()) return;
  const int16_t saved = savedFiles_.Pop();
  if (saved != -1) TbxResourceFileUse(saved);
}
