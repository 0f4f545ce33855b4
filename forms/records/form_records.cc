#include "forms/records/form_records.h"

#include <algorithm>
#include <cstring>

#include "platform/tbx_memory.h"

int16_t FormPageCount(TbxHandle form) {
  if (!form || ObjectType(form) != kFormObjPageSet) return 0;
  const int32_t size = TbxHandleGetSize(form);
  const int32_t room = size < kFormPages + 8 ? -1 : (size - kFormPages - 8) / 8;
  const int16_t stored = ObjGet16(form, kFormPageCount);
  return int16_t(std::clamp<int32_t>(stored, 0, std::max(room, 0)));
}

TbxHandle FormPageFirst(TbxHandle form, int32_t page) {
  if (page < 0 || page > FormPageCount(form)) return TbxHandle{};
  if (TbxHandleGetSize(form) < kFormPages + 8 * page + 8) return TbxHandle{};
  const TbxHandle h = ObjGetHandle(form, kFormPages + 8 * page);
  return h && TbxHandleIsValid(h) ? h : TbxHandle{};
}

TbxHandle FormPageLast(TbxHandle form, int32_t page) {
  if (page < 0 || page > FormPageCount(form)) return TbxHandle{};
  if (TbxHandleGetSize(form) < kFormPages + 8 * page + 8) return TbxHandle{};
  const TbxHandle h = ObjGetHandle(form, kFormPages + 8 * page + 4);
  return h && TbxHandleIsValid(h) ? h : TbxHandle{};
}

TbxHandle ObjectNext(TbxHandle record) {
  if (!record) return TbxHandle{};
  const TbxHandle h = ObjGetHandle(record, kObjNext);
  return h && TbxHandleIsValid(h) ? h : TbxHandle{};
}

uint8_t ObjectType(TbxHandle record) { return record ? ObjGet8(record, kObjType) : 0; }

uint8_t VariableSubKind(TbxHandle record) {
  return ObjectType(record) == kFormObjVariable ? ObjGet8(record, kVarSubKind) : 0;
}

void ObjectName(TbxHandle record, unsigned char out[32]) {
  std::memset(out, 0, 32);
  if (!record || TbxHandleGetSize(record) < kObjName + 32) return;
  std::memcpy(out, static_cast<const uint8_t*>(TbxHandleDeref(record)) + kObjName, 32);
  out[0] = std::min<uint8_t>(out[0], 31);
}

TbxRect ObjectRect(TbxHandle record) {
  return TbxRect{ObjGet16(record, kObjRect), ObjGet16(record, kObjRect + 2),
                 ObjGet16(record, kObjRect + 4), ObjGet16(record, kObjRect + 6)};
}

void SetObjectRect(TbxHandle record, const TbxRect& rect) {
  ObjPut16(record, kObjRect, rect.top);
  ObjPut16(record, kObjRect + 2, rect.left);
  ObjPut16(record, kObjRect + 4, rect.bottom);
  ObjPut16(record, kObjRect + 6, rect.right);
}

bool ObjectHiddenBit(TbxHandle record) {
  return (ObjGet8(record, kObjFlags) & kObjFlagHidden) != 0;
}

bool ReadObjectRecordHead(TbxHandle record, ObjectRecordHead* out) {
  *out = ObjectRecordHead{};
  if (!record || !TbxHandleIsValid(record) || TbxHandleGetSize(record) < kObjRect + 8) return false;
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(record));
  std::memcpy(&out->next.id, p + kObjNext, 4);
  std::memcpy(&out->live, p + kObjLive, 4);
  out->type = p[kObjType];
  out->flags = p[kObjFlags];
  std::memcpy(&out->rect, p + kObjRect, 8);
  return true;
}

bool IsPluginAreaObject(TbxHandle record) {
  if (ObjectType(record) != kFormObjVariable) return false;
  const uint8_t kind = ObjGet8(record, kVarSubKind);
  return kind == kVarKindPluginArea || kind == kVarKindExternalArea;
}

FormEventMask ReadEventMask(TbxHandle record, int32_t at) {
  FormEventMask mask;
  mask.words[0] = uint32_t(ObjGet32(record, at));
  mask.words[1] = uint32_t(ObjGet32(record, at + 4));
  return mask;
}
