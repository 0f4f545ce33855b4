#include "language/forms/object_records.h"

#include <cstring>
#include <initializer_list>

#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"

namespace {

FormRecordDisposeHooks gDisposeHooks;

// The record's bytes when [at, at + count) lies inside it, else null.
uint8_t* FieldAt(TbxHandle record, int32_t at, int32_t count) {
  const int32_t size = TbxHandleGetSize(record);
  if (at < 0 || count < 0 || size < 0 || at > size - count) return nullptr;
  return static_cast<uint8_t*>(TbxHandleDeref(record)) + at;
}

void DisposeOwned(TbxHandle record, int32_t at) {
  const TbxHandle owned = ObjGetHandle(record, at);
  if (owned && TbxHandleIsValid(owned)) TbxHandleDispose(owned);
}

// Blocks the layout converter gives fields, variables and list boxes: their
// drag-and-drop properties (fields 128, variables 200, list boxes 114) and a
// variable's default style (136).
constexpr int32_t kFieldDragDropBlock = 128, kVarDragDropBlock = 200, kVarDefaultStyle = 136;
constexpr int32_t kListBoxDragDropBlock = 114;
constexpr uint8_t kListBoxKind = 22;

void DisposeOwnedByKind(TbxHandle record) {
  switch (ObjGet8(record, kObjType)) {
    case kFormObjField:
      DisposeOwned(record, kFieldEntryInfo);
      DisposeOwned(record, kFieldDragDropBlock);
      break;
    case kFormObjText:
    case kFormObjGroupBox: DisposeOwned(record, kTextHandle); break;
    case kFormObjVariable:
      DisposeOwned(record, kVarEntryInfo);
      DisposeOwned(record, kVarChoiceList);
      if (gDisposeHooks.is_text_input && gDisposeHooks.dispose_text_input &&
          gDisposeHooks.is_text_input(record))
        gDisposeHooks.dispose_text_input(record);
      DisposeOwned(record, kVarDefaultStyle);
      DisposeOwned(record, kVarDragDropBlock);
      break;
    case kFormObjPicture: DisposeOwned(record, kPictureData); break;
    case kListBoxKind: DisposeOwned(record, kListBoxDragDropBlock); break;
    case kFormObjPageSet: {
      const int16_t pages = ObjGet16(record, kFormPageCount);
      for (int32_t i = 0; i <= pages; ++i)
        ObjectTreeDispose(ObjGetHandle(record, kFormPages + 8 * i));
      break;
    }
    default: break;
  }
}

}  // namespace

int16_t ObjGet16(TbxHandle record, int32_t at) {
  int16_t v = 0;
  if (const uint8_t* p = FieldAt(record, at, 2)) std::memcpy(&v, p, 2);
  return v;
}

int32_t ObjGet32(TbxHandle record, int32_t at) {
  int32_t v = 0;
  if (const uint8_t* p = FieldAt(record, at, 4)) std::memcpy(&v, p, 4);
  return v;
}

uint8_t ObjGet8(TbxHandle record, int32_t at) {
  const uint8_t* p = FieldAt(record, at, 1);
  return p ? *p : 0;
}

void ObjPut16(TbxHandle record, int32_t at, int16_t value) { ObjPutBytes(record, at, &value, 2); }

void ObjPut32(TbxHandle record, int32_t at, int32_t value) { ObjPutBytes(record, at, &value, 4); }

TbxHandle ObjGetHandle(TbxHandle record, int32_t at) {
  return TbxHandle{uint32_t(ObjGet32(record, at))};
}

void ObjPutHandle(TbxHandle record, int32_t at, TbxHandle value) {
  ObjPut32(record, at, int32_t(value.id));
}

void ObjPutBytes(TbxHandle record, int32_t at, const void* bytes, int32_t count) {
  if (uint8_t* p = FieldAt(record, at, count)) std::memcpy(p, bytes, size_t(count));
}

void ClearObjectRecordHeader(TbxHandle record) {
  ObjPut32(record, kObjNext, 0);
  ObjPut32(record, kObjLive, 0);
  ObjPut32(record, kObjCounters, 0);
  if (uint8_t* flags = FieldAt(record, kObjFlags, 1)) *flags &= uint8_t(~3u);
}

TbxHandle NewObjectRecord(uint8_t kind, int32_t size) {
  const TbxHandle h = TbxHandleNew(size);
  if (!h) return TbxHandle{};
  ClearObjectRecordHeader(h);
  if (uint8_t* p = FieldAt(h, kObjType, 1)) *p = kind;
  return h;
}

TbxHandle NewFieldObjectRecord() { return NewObjectRecord(kFormObjField, kFieldRecordSize); }
TbxHandle NewRectangleObjectRecord() {
  return NewObjectRecord(kFormObjRectangle, kShapeRecordSize);
}
TbxHandle NewRoundRectObjectRecord() {
  return NewObjectRecord(kFormObjRoundRect, kShapeRecordSize);
}
TbxHandle NewOvalObjectRecord() { return NewObjectRecord(kFormObjOval, kShapeRecordSize); }
TbxHandle NewTextObjectRecord() { return NewObjectRecord(kFormObjText, kTextRecordSize); }
TbxHandle NewLineObjectRecord() { return NewObjectRecord(kFormObjLine, kShapeRecordSize); }
TbxHandle NewPictureObjectRecord() { return NewObjectRecord(kFormObjPicture, kPictureRecordSize); }
TbxHandle NewSubformObjectRecord() { return NewObjectRecord(kFormObjSubform, kSubformRecordSize); }
TbxHandle NewGroupObjectRecord() { return NewObjectRecord(kFormObjGroup, kGroupRecordSize); }
TbxHandle NewMatrixObjectRecord() { return NewObjectRecord(kFormObjMatrix, kMatrixRecordSize); }

TbxHandle NewVariableObjectRecord() {
  const TbxHandle h = NewObjectRecord(kFormObjVariable, kVariableRecordSize);
  if (!h) return TbxHandle{};
  ObjPut16(h, kVarElement, -1);
  ObjPut32(h, kVarLink, -2);
  return h;
}

TbxHandle NewFormRecord() {
  const TbxHandle h = NewObjectRecord(kFormObjPageSet, kFormRecordSize);
  if (!h) return TbxHandle{};
  for (int32_t at : {kFormWidthMin, kFormHeightMin, kFormWidthMax, kFormHeightMax})
    ObjPut16(h, at, kFormSizeLimitDefault);
  return h;
}

void SetFormRecordDisposeHooks(const FormRecordDisposeHooks& hooks) { gDisposeHooks = hooks; }

const FormRecordDisposeHooks& GetFormRecordDisposeHooks() { return gDisposeHooks; }

void ObjectTreeDispose(TbxHandle first) {
  // Freeing a live object may draw or set another port.
  const TbxPort port = TbxPortGet();
  TbxHandle record = first;
  // A freed id is no longer valid, so a chain that leads back to a freed
  // record stops there instead of freeing it twice.
  while (record && TbxHandleIsValid(record)) {
    const TbxHandle next = ObjGetHandle(record, kObjNext);
    if (gDisposeHooks.dispose_attached) gDisposeHooks.dispose_attached(record);
    DisposeOwnedByKind(record);
    TbxHandleDispose(record);
    record = next;
  }
  if (TbxPortGet() != port) TbxPortSet(port);
}
