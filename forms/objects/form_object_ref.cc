#include "forms/objects/form_object_ref.h"

#include <algorithm>
#include <cstring>

#include "forms/objects/form_object.h"
#include "language/tokens/name_tables.h"
#include "language/values/value_cell.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_memory.h"

namespace {

void CopyName31(TbxConstPString from, unsigned char out[32]) {
  std::memset(out, 0, 32);
  if (!from) return;
  out[0] = std::min<uint8_t>(from[0], 31);
  std::memcpy(out + 1, from + 1, out[0]);
}

// The pointer of a language value: a pointer cell's 42-byte record holds the
// description and its type code.  Kind 3 (fields, tables) copies the
// numbers; kind 9 (variables) resolves the name.  Anything else is cleared.
VQzPointer* PointerFromValue(const ValueCell* value) {
  if (!value || value->type != kValPointer) return new VQzPointer();
  const TbxHandle h = CellHandle(*value);
  if (!h || !TbxHandleIsValid(h) || TbxHandleGetSize(h) < kPointerRecordBytes)
    return new VQzPointer();
  VPointerDesc desc{};
  int16_t typeCode = 0;
  std::memcpy(&desc, TbxHandleDeref(h), sizeof desc);
  std::memcpy(&typeCode, static_cast<const uint8_t*>(TbxHandleDeref(h)) + sizeof desc, 2);
  if (desc.byName) {
    const VPointerDesc var = VariablePointerDesc(desc.var.name, desc.hostByte == 2);
    return new VQzPointer(var, typeCode);
  }
  return new VQzPointer(desc, typeCode);
}

}  // namespace

VPointerDesc VariablePointerDesc(TbxConstPString name, bool interprocess) {
  VPointerDesc d{};
  d.byName = 1;
  d.hostByte = interprocess ? 2 : 1;
  unsigned char cut[32];
  CopyName31(name, cut);
  ResolveVariableReference(cut, d.var.name, interprocess);
  d.var.name[0] = std::min<uint8_t>(d.var.name[0], 31);
  d.var.match = -1;
  return d;
}

VFormObjectRef::VFormObjectRef(const ValueCell* pointerValue, TbxConstPString name) {
  if (pointerValue) pointer_ = PointerFromValue(pointerValue);
  else CopyName31(name, name_);
}

VFormObjectRef::VFormObjectRef(TbxConstPString variable, bool interprocess) {
  pointer_ = new VQzPointer(VariablePointerDesc(variable, interprocess), 0);
}

VFormObjectRef::VFormObjectRef(TbxHandle record) {
  ObjectName(record, name_);
  VPointerDesc desc{};
  if (VFormObject* object = FormObjectOfRecord(record)) object->GetPointerDesc(&desc);
  pointer_ = new VQzPointer(desc, 0);
}

VFormObjectRef::~VFormObjectRef() { delete pointer_; }

void VFormObjectRef::GetName(unsigned char out[32]) const { std::memcpy(out, name_, 32); }

bool MatchesRefByNameOrPointer(VFormObject* object, const VFormObjectRef* ref) {
  if (!ref) return false;
  if (ref->HasName()) {
    unsigned char name[32], own[32];
    ref->GetName(name);
    ObjectName(object->record(), own);
    return CompareVariableNames(name, own) == 0;
  }
  // A cleared pointer designates nothing, and an object that shows no value
  // describes none: neither matches.
  if (!ref->pointer() || ref->pointer()->GetPointerKind() == 0) return false;
  VPointerDesc own{};
  object->GetPointerDesc(&own);
  const VPointer mine(own, 0);
  if (mine.GetPointerKind() == 0) return false;
  return VPointer::IsEqual(ref->pointer()->GetDescription(), own);
}
