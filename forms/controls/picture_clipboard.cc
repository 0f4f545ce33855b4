#include "forms/controls/picture_clipboard.h"

#include <cstdint>

#include "forms/context/form_context.h"
#include "forms/controls/form_control.h"
#include "forms/entry/saisierec.h"
#include "language/forms/object_records.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_scrap.h"

namespace {

constexpr OSType kPictFlavour = TbxFourCC("PICT");
// Picture values end with the mode word and the offset point.
constexpr int32_t kTrailerBytes = 6;
// Below this a picture value holds no picture data worth copying.
constexpr int32_t kSmallestCopied = 7;

bool IsPictureField(VFormObject_Control* c) {
  return c->type() == kFormObjField && c->GetValueType() == kValPicture;
}

bool IsPictureArea(VFormObject_Control* c) {
  return c->type() == kFormObjVariable && c->SubKind() == kVarKindEnterable &&
         c->GetValueType() == kValPicture;
}

// The value stored changed: the object marked modified and redrawn, and the
// form's methods told (event 20).
void ValueReplaced(VFormObject_Control* c) {
  c->SetModified(true);
  c->InvalidateIfShown(true);
  c->RaiseEvent(20, 0);
}

void StorePicture(VFormObject_Control* c, TbxHandle picture, int32_t size) {
  ValueCell cell;
  cell.type = kValPicture;
  SetCellData(cell, size, picture);
  c->SetValueFromCell(&cell, true);  // stored as a copy
  ValueClear(&cell);
}

}  // namespace

bool HoldsPictureValue(VFormObject_Control* c) { return IsPictureField(c) || IsPictureArea(c); }

bool CopyPictureValue(VFormObject_Control* c) {
  if (!HoldsPictureValue(c)) return false;
  ValueCell value;
  c->GetValue(&value, nullptr, false);
  const TbxHandle picture = CellDataHandle(value);
  const int32_t size = picture ? TbxHandleGetSize(picture) : 0;
  bool copied = false;
  if (size >= kSmallestCopied && TbxScrapClear() == kNoErr) {
    const uint8_t state = TbxHandleGetState(picture);
    TbxHandleLock(picture);
    copied = TbxScrapPutData(size - kTrailerBytes, kPictFlavour, TbxHandleDeref(picture)) == kNoErr;
    TbxHandleSetState(picture, state);
  }
  ValueClear(&value);
  return copied;
}

bool PastePictureValue(VFormObject_Control* c) {
  if (!HoldsPictureValue(c) || TbxScrapDataLength(kPictFlavour) < 0) return false;
  const TbxHandle picture = TbxHandleNew(0);
  if (!picture) return false;
  const int32_t length = TbxScrapGetData(picture, kPictFlavour);
  // A zero trailer (grown bytes are zero): drawn as it comes, no offset.
  if (length >= 0) TbxHandleSetSize(picture, length + kTrailerBytes);
  if (length < 0 || TbxHandleGetSize(picture) != length + kTrailerBytes) {
    TbxHandleDispose(picture);
    return false;
  }
  if (saisierec* entry = c->context()->GetEntryContext())
    entry->ClearFieldFlags(c->context()->CurrentRecord());
  StorePicture(c, picture, length + kTrailerBytes);
  TbxHandleDispose(picture);
  ValueReplaced(c);
  return true;
}

bool ClearValueWithoutEdit(VFormObject_Control* c) {
  if (saisierec* entry = c->context()->GetEntryContext()) entry->ClearUndo();
  if (IsPictureField(c)) {
    StorePicture(c, TbxHandle{}, 0);
  } else if (c->type() == kFormObjField && c->GetValueType() == kValBoolean) {
    c->SetBooleanValue(false);
  } else if (IsPictureArea(c)) {
    ValueCell value;
    c->GetValue(&value, nullptr, false);
    const bool empty = CellDataSize(value) == 0;
    ValueClear(&value);
    if (empty) return false;
    StorePicture(c, TbxHandle{}, 0);
  } else {
    return false;
  }
  ValueReplaced(c);
  return true;
}
