// The string base, the storage of the concrete classes, the factory and the
// byte-string helpers.
#include "kernel/values/vstring.h"

#include <cstring>
#include <limits>

#include "kernel/containers/memory_mgr.h"
#include "kernel/intl/intl_mgr.h"

namespace {

// What LockText answers for a handle without data: a zero unit, read only.
alignas(2) uint8_t gNoText[4] = {0, 0, 0, 0};

}  // namespace

// ----- VString -----

VString::VString(const VString& other)
    : VValueSingle(other), capacity_(other.capacity_), converter_(other.converter_) {
  if (converter_) converter_->Retain();
}

VString::~VString() {
  if (converter_) converter_->Release();
}

void VString::SetIntlMgr(int32_t language) {
  if (converter_) converter_->Release();
  converter_ = GetIntlMgr(language);
}

VIntlMgr* VString::ConverterOrGlobal() const {
  return converter_ ? converter_ : GetGlobalIntlMgr();
}

// ----- Growable storage -----

VGrowableStore::VGrowableStore(int32_t unitSize, int32_t initialBytes, int32_t releaseBytes)
    : unitSize_(unitSize),
      releaseBytes_(releaseBytes),
      handle_(gMemoryMgr ? gMemoryMgr->NewHandleClear(initialBytes) : TbxHandle{}) {}

VGrowableStore::VGrowableStore(const VGrowableStore& other)
    : unitSize_(other.unitSize_), releaseBytes_(other.releaseBytes_), length_(other.length_) {
  if (other.handle_ && gMemoryMgr) handle_ = gMemoryMgr->DuplicateHandle(other.handle_);
  if (!handle_) length_ = 0;
}

VGrowableStore::~VGrowableStore() {
  if (handle_ && !shared_ && gMemoryMgr) gMemoryMgr->DisposeHandle(handle_);
}

bool VGrowableStore::SetLength(int32_t n) {
  if (n < 0 || !handle_) return false;
  const int64_t bytes = (int64_t(n) + 1) * unitSize_;
  if (bytes > std::numeric_limits<int32_t>::max()) return false;
  if (!gMemoryMgr->SetHandleSize(handle_, int32_t(bytes))) return false;
  length_ = n;
  SetTerminator();
  return true;
}

void VGrowableStore::MakeEmpty(bool release) {
  length_ = 0;
  if (!handle_) return;
  // Released: the handle shrinks to the few zero bytes of an emptied text.
  if (release && gMemoryMgr->SetHandleSize(handle_, releaseBytes_) && releaseBytes_ > 0) {
    std::memset(Lock(), 0, size_t(releaseBytes_));
    Unlock();
    return;
  }
  SetTerminator();
}

void VGrowableStore::SetTerminator() {
  if (!handle_ || gMemoryMgr->GetHandleSize(handle_) < (length_ + 1) * unitSize_) return;
  auto* p = static_cast<uint8_t*>(Lock());
  std::memset(p + size_t(length_) * unitSize_, 0, size_t(unitSize_));
  Unlock();
}

void* VGrowableStore::Lock() const {
  if (!handle_) return gNoText;
  void* p = gMemoryMgr->LockHandle(handle_);
  if (!p) {
    // A handle of no bytes: nothing to lock.  Undo the lock bit so that a
    // later resize is not refused.
    gMemoryMgr->UnlockHandle(handle_);
    return gNoText;
  }
  ++lockDepth_;
  return p;
}

void VGrowableStore::Unlock() const {
  if (lockDepth_ > 0 && --lockDepth_ == 0) gMemoryMgr->UnlockHandle(handle_);
}

void VGrowableStore::CopyFrom(const VGrowableStore& other) {
  if (&other == this) return;
  TbxHandle copy =
      other.handle_ && gMemoryMgr ? gMemoryMgr->DuplicateHandle(other.handle_) : TbxHandle{};
  if (!copy) return;  // no memory: the string stays as it was
  if (handle_ && !shared_) gMemoryMgr->DisposeHandle(handle_);
  handle_ = copy;
  length_ = other.length_;
  shared_ = false;
  lockDepth_ = 0;
}

// ----- VText -----

VText::VText() : VUniString(kGrowableStringCapacity), store_(2, 4, 4) {}

VText::VText(const VText& other) : VUniString(other), store_(other.store_) {}

VText::VText(const VString& other) : VText() { AssignString(other); }

VText& VText::operator=(const VText& other) {
  if (this != &other) AssignString(other);
  return *this;
}

VText::~VText() = default;

bool VText::SetLength(int32_t n) { return n <= capacity_ && store_.SetLength(n); }

bool VText::WriteText(const UniChar* units, int32_t count) {
  if (count < 0 || (count > 0 && units == nullptr)) return false;
  if (count > GetLength() && !SetLength(count)) return false;
  if (count > 0) {
    std::memcpy(LockText(), units, size_t(count) * sizeof(UniChar));
    UnlockText();
  }
  SetNull(false);
  return true;
}

VValue* VText::Clone() const {
  auto* copy = new VText(*this);
  copy->SetNull(false);
  return copy;
}

VValue* VTextPath::Clone() const {
  auto* copy = new VTextPath(*this);
  copy->SetNull(false);
  return copy;
}

// ----- VAnsiText, VMacText -----

VAnsiText::VAnsiText() : VAnsiString(kGrowableStringCapacity), store_(1, 0, 1) {}
VAnsiText::VAnsiText(const VAnsiText& other) : VAnsiString(other), store_(other.store_) {}
VAnsiText::VAnsiText(const VString& other) : VAnsiText() { AssignString(other); }
VAnsiText& VAnsiText::operator=(const VAnsiText& other) {
  if (this != &other) AssignString(other);
  return *this;
}
VAnsiText::~VAnsiText() = default;
bool VAnsiText::SetLength(int32_t n) { return n <= capacity_ && store_.SetLength(n); }
VValue* VAnsiText::Clone() const {
  auto* copy = new VAnsiText(*this);
  copy->SetNull(false);
  return copy;
}

VMacText::VMacText() : VMacString(kGrowableStringCapacity), store_(1, 2, 2) {}
VMacText::VMacText(const VMacText& other) : VMacString(other), store_(other.store_) {}
VMacText::VMacText(const VString& other) : VMacText() { AssignString(other); }
VMacText& VMacText::operator=(const VMacText& other) {
  if (this != &other) AssignString(other);
  return *this;
}
VMacText::~VMacText() = default;
bool VMacText::SetLength(int32_t n) { return n <= capacity_ && store_.SetLength(n); }
VValue* VMacText::Clone() const {
  auto* copy = new VMacText(*this);
  copy->SetNull(false);
  return copy;
}

// ----- Buffer strings -----

VStrInMem::VStrInMem(uint16_t* buffer, int32_t capacity, bool clear)
    : VUniString(capacity < 0       ? 0
                 : capacity > 65535 ? 65535
                                    : capacity),
      buffer_(buffer) {
  if (clear) MakeEmpty(true);
}

void VStrInMem::MakeEmpty(bool) {
  buffer_[0] = 0;
  buffer_[1] = 0;
}

bool VStrInMem::SetLength(int32_t n) {
  if (n < 0 || n > capacity_) return false;
  buffer_[0] = uint16_t(n);
  buffer_[1 + n] = 0;
  return true;
}

VValue* VStrInMem::Clone() const {
  auto* copy = new VStrInMem(*this);  // over the same buffer
  copy->SetNull(false);
  return copy;
}

bool VByteBufferStore::SetLength(int32_t n) {
  if (n < 0 || n > capacity_) return false;
  buffer_[0] = uint8_t(n);
  buffer_[1 + n] = 0;
  return buffer_[0] == n;
}

namespace {
int32_t ByteCapacity(int32_t capacity) {
  return capacity < 0 ? 0 : capacity > 255 ? 255 : capacity;
}
}  // namespace

VAnsiStrInMem::VAnsiStrInMem(uint8_t* buffer, int32_t capacity, bool clear)
    : VAnsiString(ByteCapacity(capacity)), store_(buffer, ByteCapacity(capacity)) {
  if (clear) store_.MakeEmpty();
}

bool VAnsiStrInMem::SetLength(int32_t n) { return store_.SetLength(n); }

VValue* VAnsiStrInMem::Clone() const {
  auto* copy = new VAnsiStrInMem(*this);
  copy->SetNull(false);
  return copy;
}

VMacStrInMem::VMacStrInMem(uint8_t* buffer, int32_t capacity, bool clear)
    : VMacString(ByteCapacity(capacity)), store_(buffer, ByteCapacity(capacity)) {
  if (clear) store_.MakeEmpty();
}

bool VMacStrInMem::SetLength(int32_t n) { return store_.SetLength(n); }

VValue* VMacStrInMem::Clone() const {
  auto* copy = new VMacStrInMem(*this);
  copy->SetNull(false);
  return copy;
}

// ----- Factory -----

VString* NewString(int32_t kind) {
  switch (kind) {
    case kStringKindUniInMem: return new VStr<255>;
    case kStringKindText: return new VText;
    case kStringKindMacInMem: return new VMacStr<255>;
    case kStringKindMacText: return new VMacText;
    case kStringKindAnsiInMem: return new VAnsiStr<255>;
    case kStringKindAnsiText: return new VAnsiText;
    default: return nullptr;
  }
}

// ----- Byte-string helpers -----

int32_t CStringLength(const char* bytes) {
  if (!bytes) return 0;
  const size_t n = std::strlen(bytes);
  return n > size_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                         : int32_t(n);
}

int32_t UniStringLength(const UniChar* units) {
  if (!units) return 0;
  int32_t n = 0;
  while (units[n] != 0 && n < std::numeric_limits<int32_t>::max()) ++n;
  return n;
}

void CopyCString(const char* source, char* destination) {
  if (!source || !destination) return;
  std::memmove(destination, source, std::strlen(source) + 1);
}

void CopyPString(const uint8_t* source, uint8_t* destination, int32_t size) {
  if (!source || !destination || size <= 0) return;
  const int32_t n = source[0] < size - 1 ? source[0] : size - 1;
  std::memmove(destination + 1, source + 1, size_t(n));
  destination[0] = uint8_t(n);
}

void CopyCStringToPString(const char* source, uint8_t* destination, int32_t size) {
  if (!source || !destination || size <= 0) return;
  int32_t limit = size - 1 > 255 ? 255 : size - 1;
  int32_t n = 0;
  while (n < limit && source[n] != 0) ++n;
  std::memmove(destination + 1, source, size_t(n));
  destination[0] = uint8_t(n);
}
