#include "language/runtime/command_params.h"

#include <cstring>

namespace {

constexpr int kNameAt = 2, kElementAt = 34, kKindAt = 38, kOwnerAt = 40;
constexpr int kFieldAt = 2, kTableAt = 4, kNumberAt = 2;

template <typename T>
T RefGet(const CommandRefParam* p, int at) {
  T v;
  std::memcpy(&v, p->bytes + at, sizeof v);
  return v;
}
template <typename T>
void RefPut(CommandRefParam* p, int at, T v) {
  std::memcpy(p->bytes + at, &v, sizeof v);
}

}  // namespace

void MakeVariableParam(CommandRefParam* p, TbxConstPString name, int32_t element, uint8_t kind,
                       IVariableOwner* owner) {
  *p = CommandRefParam{};
  p->bytes[0] = kRefVariable;
  p->bytes[1] = 1;
  const uint8_t length = name[0] > 31 ? 31 : name[0];
  p->bytes[kNameAt] = length;
  std::memcpy(p->bytes + kNameAt + 1, name + 1, length);
  RefPut(p, kElementAt, element);
  p->bytes[kKindAt] = kind;
  RefPut(p, kOwnerAt, owner);
}

void MakeFieldParam(CommandRefParam* p, int16_t table, int16_t field) {
  *p = CommandRefParam{};
  p->bytes[0] = kRefField;
  p->bytes[1] = 1;
  RefPut(p, kFieldAt, field);
  RefPut(p, kTableAt, table);
}

void MakeMethodParam(CommandRefParam* p, int16_t number) {
  *p = CommandRefParam{};
  p->bytes[0] = kRefMethodParam;
  p->bytes[1] = 1;
  RefPut(p, kNumberAt, number);
}

void MakeMarkerParam(CommandRefParam* p, uint8_t op) {
  *p = CommandRefParam{};
  p->bytes[0] = kRefMarker;
  p->bytes[1] = 1;
  p->bytes[2] = op;
}

void VariableParamName(const CommandRefParam* p, unsigned char out[32]) {
  const uint8_t length = p->bytes[kNameAt] > 31 ? 31 : p->bytes[kNameAt];
  out[0] = length;
  std::memcpy(out + 1, p->bytes + kNameAt + 1, length);
}
int32_t VariableParamElement(const CommandRefParam* p) { return RefGet<int32_t>(p, kElementAt); }
uint8_t VariableParamKind(const CommandRefParam* p) { return p->bytes[kKindAt]; }
IVariableOwner* VariableParamOwner(const CommandRefParam* p) {
  return RefGet<IVariableOwner*>(p, kOwnerAt);
}
int16_t FieldParamTable(const CommandRefParam* p) { return RefGet<int16_t>(p, kTableAt); }
int16_t FieldParamField(const CommandRefParam* p) { return RefGet<int16_t>(p, kFieldAt); }
int16_t MethodParamNumber(const CommandRefParam* p) { return RefGet<int16_t>(p, kNumberAt); }
uint8_t MarkerParamCode(const CommandRefParam* p) { return p->bytes[2]; }
