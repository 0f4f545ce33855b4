// The blob and the empty value.
#include "kernel/containers/memory_mgr.h"
#include "kernel/values/vvalue.h"

// ----- VBlob -----------------------------------------------------------------

VBlob::VBlob(const void* data, int32_t size) {
  VMemoryMgr* mgr = GetMemoryMgr();
  if (!data || size <= 0 || !mgr) return;
  data_ = mgr->NewHandleFromData(data, size);
  if (data_) size_ = size;
}

VBlob::~VBlob() {
  if (data_ && GetMemoryMgr()) GetMemoryMgr()->DisposeHandle(data_);
}

VValue* VBlob::Clone() const {
  VBlob* copy = new VBlob();
  VMemoryMgr* mgr = GetMemoryMgr();
  if (data_ && mgr) {
    copy->data_ = mgr->DuplicateHandle(data_);
    if (copy->data_) copy->size_ = size_;
  }
  return copy;
}

VValueKind VBlob::GetValueKind(int32_t) const { return kValueKindBlob; }

// ----- VEmpty ----------------------------------------------------------------

VEmpty::VEmpty() { VValue::SetNull(true); }

VValue* VEmpty::Clone() const { return new VEmpty(); }
VValueKind VEmpty::GetValueKind(int32_t) const { return kValueKindEmpty; }
void VEmpty::SetNull(bool, int32_t) {}
void VEmpty::Clear(int32_t) {}
