#include "gui/engine/pict_data.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/tbx_memory.h"

VPictData::VPictData(const void* data, int32_t size) {
  if (data == nullptr || size <= 0) return;
  picture_ = TbxHandleNew(size);
  if (!picture_) return;
  TbxHandleLock(picture_);
  std::memcpy(TbxHandleDeref(picture_), data, size_t(size));
  TbxHandleUnlock(picture_);
}

VPictData::~VPictData() {
  if (picture_) TbxHandleDispose(picture_);
}

VValue* VPictData::Clone() const {
  auto* copy = new (std::nothrow) VPictData;
  if (copy != nullptr && picture_) copy->picture_ = TbxHandleDuplicate(picture_);
  return copy;
}

int32_t VPictData::GetDataSize() const {
  return picture_ ? std::max<int32_t>(TbxHandleGetSize(picture_), 0) : 0;
}

TbxHandle VPictData::Detach() {
  const TbxHandle picture = picture_;
  picture_ = TbxHandle{};
  return picture;
}

void VPictData::Adopt(TbxHandle picture) {
  if (picture == picture_) return;
  if (picture_) TbxHandleDispose(picture_);
  picture_ = picture;
}
