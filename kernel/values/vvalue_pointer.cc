// The language's pointer values.
//
// Pointer description: see vvalue.h.  The handle of ToHandle (42 bytes):
//   0  40  the description
//  40   2  the type code (host order)
#include <algorithm>
#include <cstring>

#include "kernel/containers/memory_mgr.h"
#include "kernel/system/host_services.h"
#include "kernel/values/vvalue.h"

namespace {

// The host's comparison of two variable names; its parameter block carries the
// two host bytes (flagA, flagB) and the two names (text, name) and answers 1 in
// paramA for the same variable.
constexpr int16_t kServiceCompareNames = -566;

// The most indexes the 40-byte description has room for.
constexpr int16_t kMaxIndexes = 16;

// A name field holds a length byte and at most 31 characters.
void CopyName(uint8_t* field, const uint8_t* name) {
  uint8_t n = std::min<uint8_t>(name[0], 31);
  field[0] = n;
  std::memcpy(field + 1, name + 1, n);
}

bool SameVariable(const VPointerDesc& a, const VPointerDesc& b) {
  PluginParamBlock block{};
  block.flagA = a.hostByte;
  block.flagB = b.hostByte;
  CopyName(block.text, a.var.name);
  CopyName(block.name, b.var.name);
  if (!CallHostService(kServiceCompareNames, &block)) return false;
  return block.paramA == 1;
}

}  // namespace

VPointer::VPointer() { std::memset(&desc_, 0, sizeof desc_); }

VPointer::VPointer(const VPointerDesc& description, int16_t type) : type_(type) {
  std::memcpy(&desc_, &description, sizeof desc_);
}

VValue* VPointer::Clone() const { return new VPointer(desc_, type_); }

VValueKind VPointer::GetValueKind(int32_t) const { return kValueKindPointer; }

int32_t VPointer::GetPointerKind() const {
  if (desc_.byName) return 1;
  if (desc_.item.second == 0) return 0;
  return desc_.item.first != 0 ? 3 : 2;
}

void VPointer::Clear(int32_t) {
  std::memset(&desc_, 0, sizeof desc_);
  type_ = 0;
}

TbxHandle VPointer::ToHandle() const {
  VMemoryMgr* mgr = GetMemoryMgr();
  if (!mgr) return TbxHandle{};
  uint8_t bytes[sizeof(VPointerDesc) + 2];
  std::memcpy(bytes, &desc_, sizeof desc_);
  std::memcpy(bytes + sizeof desc_, &type_, 2);
  return mgr->NewHandleFromData(bytes, sizeof bytes);
}

bool VPointer::IsEqual(const VPointerDesc& a, const VPointerDesc& b) {
  bool aByName = a.byName != 0;
  bool bByName = b.byName != 0;
  if (aByName != bByName) return false;
  if (aByName) return a.var.match == b.var.match && SameVariable(a, b);
  if (a.item.first != b.item.first || a.item.second != b.item.second ||
      a.item.indexCount != b.item.indexCount) {
    return false;
  }
  // The count comes from the description's owner; only the 16 indexes the
  // description holds are compared.
  int16_t count = std::clamp<int16_t>(a.item.indexCount, 0, kMaxIndexes);
  for (int16_t i = 0; i < count; ++i) {
    if (a.item.indexes[i] != b.item.indexes[i]) return false;
  }
  return true;
}

VValue* VQzPointer::Clone() const { return new VQzPointer(GetDescription(), GetType()); }
