// The picture array: each element an image value (value kind 10) owned by
// the array, or missing.  It has no order and no stream form; the only
// conversion in is FromValue of an image value.
#include "kernel/values/varray_value.h"

namespace {
bool IsImageValue(const VValue& value) {
  return value.GetValueKind() == kValueKindImage && !value.IsArray();
}
}  // namespace

VArrayImage::VArrayImage(int32_t count) : VArrayValue(int32_t(sizeof(VValue*)), true, count) {}

VArrayImage::VArrayImage(const VArrayImage& other) : VArrayValue(other) { CloneSharedElements(); }

VValue* VArrayImage::Clone() const { return new VArrayImage(*this); }

VValueKind VArrayImage::GetValueKind(int32_t) const { return kValueKindArrayImage; }

VValueKind VArrayImage::GetElementKind() const { return kValueKindImage; }

bool VArrayImage::AcceptsObject(const VValue& object) const { return IsImageValue(object); }

void VArrayImage::GetNumber(VValue* target, int32_t index) const {
  const int32_t position = Resolve(index);
  if (!target || position == 0) return;
  if (const VValue* element = Load<VValue*>(position)) {
    target->FromValue(element);
  } else {
    target->Clear();
  }
}

void VArrayImage::GetValue(VValue* target, int32_t index) const {
  if (!target) return;
  const int32_t position = Resolve(index);
  const VValue* element = position != 0 ? Load<VValue*>(position) : nullptr;
  if (element) {
    target->FromValue(element);
  } else {
    target->Clear();
  }
}

void VArrayImage::FromValue(const VValue* source, int32_t index) {
  const int32_t position = Resolve(index);
  if (position == 0) return;
  // The clone comes first: source may be the element being replaced.
  VValue* copy = source && IsImageValue(*source) ? source->Clone() : nullptr;
  delete Load<VValue*>(position);
  Save<VValue*>(position, copy);
}

int32_t VArrayImage::FindValue(const VValue*, int32_t, bool, int32_t) const { return -1; }

int32_t VArrayImage::CompareElements(int32_t, int32_t) const { return kValueNotComparable; }
