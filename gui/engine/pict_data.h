// A picture value (kind 10): the bytes of a toolbox picture in a handle the
// value owns, or no picture at all.
#pragma once

#include <cstdint>

#include "kernel/values/vvalue.h"
#include "platform/tbx_types.h"

class VPictData : public VValueSingle {
 public:
  // No picture.
  VPictData() = default;
  // A copy of size bytes at data; stays empty when the copy cannot be had.
  VPictData(const void* data, int32_t size);
  // Takes the handle (null: no picture).
  explicit VPictData(TbxHandle picture) : picture_(picture) {}
  ~VPictData() override;
  VPictData(const VPictData&) = delete;
  VPictData& operator=(const VPictData&) = delete;

  VValue* Clone() const override;  // a copy of the bytes
  VValueKind GetValueKind(int32_t = -1) const override { return kValueKindImage; }

  TbxHandle GetDataHandle() const { return picture_; }
  int32_t GetDataSize() const;
  // Gives the handle to the caller; the value is left without a picture.
  TbxHandle Detach();
  // Takes a picture handle in place of its own (disposed).
  void Adopt(TbxHandle picture);

 private:
  TbxHandle picture_{};
};
