#include "shell/constants/constants_table.h"

#include <cstring>
#include <new>

#include "resources/runtime/text_compare.h"

bool ConstantsTable::Define(TbxConstPString name, const QzConstant& value) {
  unsigned char cut[kConstantNameMax + 1];
  cut[0] = uint8_t(name[0] > kConstantNameMax ? kConstantNameMax : name[0]);
  std::memcpy(cut + 1, name + 1, cut[0]);
  try {
    QzConstant* slot = Find(cut);
    if (slot == nullptr) {
      constants_.emplace_back();
      slot = &constants_.back();
    }
    *slot = value;
    std::memcpy(slot->name, cut, size_t(cut[0]) + 1);
    slot->resourceId = 0;
    slot->index = 0;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

QzConstant* ConstantsTable::Find(TbxConstPString name) {
  for (QzConstant& c : constants_)
    if (PStrCompareCollated(name, c.name, false) == 0) return &c;
  return nullptr;
}

const QzConstant* ConstantsTable::Find(TbxConstPString name) const {
  return const_cast<ConstantsTable*>(this)->Find(name);
}
