#include "chart/module/editor/ct_attribute_sets.h"

#include <cstring>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_text_editing.h"
#include "chart/module/editor/ct_object_changes.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/module/support/ct_memory.h"

namespace {

constexpr int32_t kHeader = 8;
constexpr int32_t kMaxEntry = 24;
constexpr int16_t kNoJustification = -128;

// The change flags each type raises.
uint32_t TypeFlags(int16_t type) {
  switch (type) {
    case kCtAttrFillPattern: return 0x800;
    case kCtAttrFillColor: return 0x1000;
    case kCtAttrLinePattern: return 0x2000;
    case kCtAttrLineColor: return 0x4000;
    case kCtAttrLineWidth: return 0x8000;
    case kCtAttrTextStyle: return 0x3C0000;
    case kCtAttrCornerRadius: return 0x800000;
    case kCtAttrArrows: return 0x30000;
    case kCtAttrPosition: return 0x3C0;
    case kCtAttrRotation: return 0x400;
    case kCtAttrFrame: return 0x30003F0;
    default: return 0;
  }
}

// Where the object keeps its line style, its fill style; -1 for none.
int32_t LineOffset(uint8_t kind) {
  switch (kind) {
    case kCtText: return kCtTextFrame;
    case kCtRectangle:
    case kCtPolygon:
    case kCtOval:
    case kCtLine: return kCtShapeLine;
    default: return -1;
  }
}
int32_t FillOffset(uint8_t kind) {
  return kind == kCtRectangle || kind == kCtPolygon || kind == kCtOval ? kCtShapeFill : -1;
}

uint8_t* Bytes(TbxHandle h) { return static_cast<uint8_t*>(CtHandleData(h)); }

int32_t Count(TbxHandle set) { return set ? CtLoad<int32_t>(Bytes(set), 0) : 0; }
int16_t EntrySize(TbxHandle set) { return set ? CtLoad<int16_t>(Bytes(set), 4) : 0; }

// Swaps size bytes at offset of the object with value.
void SwapBytes(TbxHandle object, int32_t offset, uint8_t* value, size_t size) {
  if (offset < 0 || CtHandleSize(object) < offset + int32_t(size)) return;
  uint8_t old[32];
  uint8_t* at = Bytes(object) + offset;
  std::memcpy(old, at, size);
  std::memcpy(at, value, size);
  std::memcpy(value, old, size);
}

// A bitmap's fill as an entry keeps it: the record has no fill kind of its
// own (a bitmap is always filled solid, kind 1) and its 16-bit copy value
// is the intensity.
CtFillStyle BitmapFill(TbxHandle bitmap) {
  CtFillStyle f{};
  f.kind = 1;
  if (CtHandleSize(bitmap) >= kCtBitmapTransparency + 2)
    CtSetStyleIntensity(&f, CtLoad<int16_t>(Bytes(bitmap), kCtBitmapTransparency));
  return f;
}

void SwapBitmapFill(TbxHandle bitmap, uint8_t* value) {
  if (CtHandleSize(bitmap) < kCtBitmapTransparency + 2) return;
  CtFillStyle taken{};
  std::memcpy(&taken, value, sizeof taken);
  const CtFillStyle old = BitmapFill(bitmap);
  CtStore<int16_t>(Bytes(bitmap), kCtBitmapTransparency, CtStyleIntensity(taken));
  std::memcpy(value, &old, sizeof old);
}

// The object takes the value and the value receives the object's former
// one; false when the type does not apply to the object.
bool SwapValue(CtArea* area, int16_t type, TbxHandle object, uint8_t* value) {
  const uint8_t kind = CtObjectKindOf(object);
  const int32_t line = LineOffset(kind), fill = FillOffset(kind);
  switch (type) {
    case kCtAttrFillPattern:
      if (kind == kCtBitmap) {
        SwapBitmapFill(object, value);
        return true;
      }
      if (fill < 0) return false;
      SwapBytes(object, fill, value, sizeof(CtFillStyle));
      return true;
    case kCtAttrFillColor:
      if (kind == kCtBitmap) SwapBytes(object, kCtBitmapColor, value, 4);
      else if (fill >= 0) SwapBytes(object, fill + 2, value, 4);
      else return false;
      return true;
    case kCtAttrLinePattern:
      if (line < 0) return false;
      SwapBytes(object, line, value, sizeof(CtFillStyle));
      return true;
    case kCtAttrLineColor:
      if (line < 0) return false;
      SwapBytes(object, line + 2, value, 4);
      return true;
    case kCtAttrLineWidth:
      if (line < 0) return false;
      SwapBytes(object, line + int32_t(sizeof(CtFillStyle)), value, 2);
      return true;
    case kCtAttrCornerRadius:
      if (kind != kCtRectangle) return false;
      SwapBytes(object, kCtRectRadius, value, 4);
      return true;
    case kCtAttrArrows:
      if (kind != kCtLine) return false;
      SwapBytes(object, kCtLineArrowKind, value, 2);
      return true;
    case kCtAttrPosition: {
      const CtLongRect b = CtObjectBoundsOf(area, object);
      const CtLongPoint to = CtLoad<CtLongPoint>(value, 0);
      CtMoveObject(area, to.h - b.left, to.v - b.top, object);
      CtStore(value, 0, CtLongPoint{b.top, b.left});
      return true;
    }
    case kCtAttrRotation: {
      const int16_t angle = CtLoad<int16_t>(value, 0);
      CtStore(value, 0, CtObjectOf(object)->rotation);
      const CtLongRect b = CtObjectBoundsOf(area, object);
      CtRotateObject(area, object, angle, true, false, (b.left + b.right) / 2,
                     (b.top + b.bottom) / 2);
      return true;
    }
    case kCtAttrTextStyle: {
      const TbxTextEdit edit = CtTextRecordOf(object);
      const TbxHandle kept = CtLoad<TbxHandle>(value, 0);
      const TbxHandle now = edit != 0 ? CtPackTextStyles(edit, 0, 32767) : TbxHandle{};
      if (!now || !CtApplyTextStyles(edit, 0, 32767, kept)) {
        CtDisposeHandle(now);
        return false;
      }
      CtDisposeHandle(kept);
      CtStore(value, 0, now);
      CtStore(value, 4, TbxTextEditGetAlign(edit));
      CtFitTextFrame(area, object);
      return true;
    }
    case kCtAttrFrame: {
      const CtLongRect to = CtLoad<CtLongRect>(value, 0);
      CtStore(value, 0, CtObjectBoundsOf(area, object));
      CtSetObjectFrame(area, to, object);
      return true;
    }
    default: return false;
  }
}

void FillEntries(CtArea* area, int16_t type, bool recursive, uint16_t mask, TbxHandle list,
                 TbxHandle set, int32_t* count) {
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    const uint8_t kind = CtObjectKindOf(o);
    if (kind != 0 && (mask & CtKindBit(kind)) && *count < Count(set)) {
      uint8_t entry[kMaxEntry] = {};
      CtStore(entry, 0, CtObjectOf(o)->id);
      CtGetAttributeValue(area, type, o, entry + 4);
      CtPutAttributeEntry(set, ++*count, entry);
    }
    if (recursive && kind == kCtGroup)
      FillEntries(area, type, recursive, mask, CtObjectHandleField(o, kCtGroupMembers), set, count);
  }
}

}  // namespace

int16_t CtAttrEntrySize(int16_t type) {
  switch (type) {
    case kCtAttrFillPattern:
    case kCtAttrLinePattern: return 18;
    case kCtAttrFillColor:
    case kCtAttrLineColor:
    case kCtAttrCornerRadius: return 8;
    case kCtAttrLineWidth:
    case kCtAttrArrows:
    case kCtAttrRotation: return 6;
    case kCtAttrTextStyle: return 10;
    case kCtAttrPosition: return 12;
    case kCtAttrFrame: return 20;
    default: return 4;
  }
}

TbxHandle CtNewAttributeSet(int16_t type, int32_t count) {
  if (count < 0) return {};
  const int16_t size = CtAttrEntrySize(type);
  const TbxHandle set = CtNewHandle(kHeader + count * size);
  if (!set) return {};
  CtStore(Bytes(set), 0, count);
  CtStore(Bytes(set), 4, size);
  CtStore(Bytes(set), 6, type);
  return set;
}

void CtSetAttributeSetCount(TbxHandle set, int32_t count) {
  if (!set || count < 0) return;
  CtSetHandleSize(set, kHeader + count * EntrySize(set));
  if (CtHandleSize(set) != kHeader + count * EntrySize(set)) return;
  CtStore(Bytes(set), 0, count);
}

int32_t CtAttributeSetCount(TbxHandle set) { return Count(set); }
int16_t CtAttributeSetType(TbxHandle set) { return set ? CtLoad<int16_t>(Bytes(set), 6) : 0; }

bool CtGetAttributeEntry(TbxHandle set, int32_t n, uint8_t* buffer) {
  if (n < 1 || n > Count(set)) return false;
  const int32_t size = EntrySize(set);
  if (CtHandleSize(set) < kHeader + n * size) return false;
  std::memcpy(buffer, Bytes(set) + kHeader + (n - 1) * size, size_t(size));
  return true;
}

bool CtPutAttributeEntry(TbxHandle set, int32_t n, const uint8_t* buffer) {
  if (n < 1 || n > Count(set)) return false;
  const int32_t size = EntrySize(set);
  if (CtHandleSize(set) < kHeader + n * size) return false;
  std::memcpy(Bytes(set) + kHeader + (n - 1) * size, buffer, size_t(size));
  return true;
}

void CtDisposeAttributeSet(TbxHandle* set) {
  if (!*set) return;
  if (CtAttributeSetType(*set) == kCtAttrTextStyle) {
    uint8_t entry[kMaxEntry];
    for (int32_t n = 1; n <= Count(*set); ++n)
      if (CtGetAttributeEntry(*set, n, entry)) CtDisposeHandle(CtLoad<TbxHandle>(entry, 4));
  }
  CtDisposeHandle(*set);
  *set = {};
}

int32_t CtCountMaskedObjects(bool recursive, uint16_t mask, TbxHandle list) {
  int32_t n = 0;
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    const uint8_t kind = CtObjectKindOf(o);
    if (kind != 0 && (mask & CtKindBit(kind))) ++n;
    if (recursive && kind == kCtGroup)
      n += CtCountMaskedObjects(true, mask, CtObjectHandleField(o, kCtGroupMembers));
  }
  return n;
}

void CtGetAttributeValue(CtArea* area, int16_t type, TbxHandle object, uint8_t* value) {
  const uint8_t kind = CtObjectKindOf(object);
  const int32_t line = LineOffset(kind), fill = FillOffset(kind);
  const uint8_t* b = Bytes(object);
  switch (type) {
    case kCtAttrFillPattern:
      if (kind == kCtBitmap) {
        const CtFillStyle f = BitmapFill(object);
        std::memcpy(value, &f, sizeof f);
      } else if (fill >= 0) {
        std::memcpy(value, b + fill, sizeof(CtFillStyle));
      }
      break;
    case kCtAttrFillColor:
      if (kind == kCtBitmap) std::memcpy(value, b + kCtBitmapColor, 4);
      else if (fill >= 0) std::memcpy(value, b + fill + 2, 4);
      break;
    case kCtAttrLinePattern:
      if (line >= 0) std::memcpy(value, b + line, sizeof(CtFillStyle));
      break;
    case kCtAttrLineColor:
      if (line >= 0) std::memcpy(value, b + line + 2, 4);
      break;
    case kCtAttrLineWidth:
      if (line >= 0) std::memcpy(value, b + line + sizeof(CtFillStyle), 2);
      break;
    case kCtAttrTextStyle: {
      // The whole text's styles and justification, kept in a handle.
      const TbxTextEdit edit = CtTextRecordOf(object);
      CtStore(value, 0, edit != 0 ? CtPackTextStyles(edit, 0, 32767) : TbxHandle{});
      CtStore(value, 4, edit != 0 ? TbxTextEditGetAlign(edit) : kNoJustification);
      break;
    }
    case kCtAttrCornerRadius:
      if (kind == kCtRectangle) std::memcpy(value, b + kCtRectRadius, 4);
      break;
    case kCtAttrArrows:
      if (kind == kCtLine) std::memcpy(value, b + kCtLineArrowKind, 2);
      break;
    case kCtAttrPosition: {
      const CtLongRect r = CtObjectBoundsOf(area, object);
      CtStore(value, 0, CtLongPoint{r.top, r.left});
      break;
    }
    case kCtAttrRotation: CtStore(value, 0, CtObjectOf(object)->rotation); break;
    case kCtAttrFrame: CtStore(value, 0, CtObjectBoundsOf(area, object)); break;
    default: break;
  }
}

void CtSaveAttributes(CtArea* area, int16_t type, bool recursive, uint16_t mask, TbxHandle list) {
  CtCommitUndo(area);
  const int32_t n = CtCountMaskedObjects(recursive, mask, list);
  if (n <= 0) return;
  TbxHandle set = CtNewAttributeSet(type, n);
  if (!set) return;
  int32_t filled = 0;
  FillEntries(area, type, recursive, mask, list, set, &filled);
  CtSetAttributeSetCount(set, filled);
  CtBeginUndo(area, kCtUndoAttributes);
  area->editor.undo.data = set;
}

void CtApplyAttributeSet(CtArea* area, bool remember, TbxHandle set, TbxHandle list) {
  const int16_t type = CtAttributeSetType(set);
  const uint32_t flags = TypeFlags(type);
  uint8_t entry[kMaxEntry];
  for (int32_t n = Count(set); n >= 1; --n) {
    if (!CtGetAttributeEntry(set, n, entry)) continue;
    const TbxHandle o = CtFindObjectById(true, CtLoad<int32_t>(entry, 0), list);
    if (!o) continue;
    const TbxRect old = remember ? CtObjectFrame(area, o) : TbxRect{};
    if (!SwapValue(area, type, o, entry + 4)) continue;
    CtPutAttributeEntry(set, n, entry);
    CtDropImageCache(o);
    CtMarkObjectChanged(area, o);
    area->editor.changeFlags |= flags;
    if (remember) {
      CtInvalidateRect(area, old);
      CtInvalidateObject(area, o);
    }
  }
}
