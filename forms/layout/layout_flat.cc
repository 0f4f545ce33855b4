// ReadRecordData: the older flat records, class by class.  Numbers are
// 16-bit in the order the resource reaches the reader; colours are two
// 16-bit colour indexes, foreground then background.
//
//   drawing (2, 3, 4, 6)  34  0 rect  8 pen width  10 pen height  12 filled
//                             13 hairline  14 fill pattern  22 border pattern
//                             30 fore  32 back
//   matrix (19)           38  the drawing record, 34 rows, 36 columns
//   picture (10)          12  0 rect  8 size (32-bit)  12 data, padded even
//   group (18)             8  0 rect (the members follow as records)
//   text (5, 20)          30  0 rect  8 fill pattern  16 face  18 font
//                             20 size  22 justification  24 fore  26 back
//                             28 text length  30 text, padded even
//   subform (11)          48  0 rect  8 flags  12 source  14 detail form
//                             name (16)  30 list form name (18)
//   variable (9)          42  0 rect  8 name (12)  20 font  22 face  24 size
//                             (negative: interprocess)  26 entry option
//                             27 justification  28 fore  30 back  32 sub-kind
//                             33 secondary  34 method  36 line option
//                             37 mask selector  38 shortcut character
//                             39 key code  40 modifiers  42 choice text
//   field (1)             28  0 rect  8 face  10 font  12 size  14 field
//                             16 entry option  17 table  18 mask selector
//                             19 justification  20 line option  22 fore
//                             24 back  26 method  28 choice text
// Fields and variables continue with optional blocks: -2 and a tip id; a
// 16-bit flag, when set a 68-byte entry block and, 70 bytes after the flag,
// the entry filter (padded even).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "forms/layout/default_event_masks.h"
#include "forms/layout/entry_info.h"
#include "forms/layout/flat_layout.h"
#include "forms/layout/layout_editable.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/clipboard_glue_colors.h"

namespace {

int16_t G16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
int32_t G32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
TbxRect GRect(const uint8_t* p) { return TbxRect{G16(p), G16(p + 2), G16(p + 4), G16(p + 6)}; }
int32_t Even(int32_t n) { return n + (n & 1); }

void Colors(LayoutObject* o, const uint8_t* pair) {
  ColorIndexesToRGB(G16(pair), G16(pair + 2), &o->foreColor, &o->backColor);
}

// A length-prefixed string of at most max characters within room bytes.
bool FlatString(const uint8_t* p, int32_t room, unsigned char* out, int max) {
  if (room < 1 || p[0] + 1 > room) return false;
  const uint8_t n = uint8_t(std::min<int>(p[0], max));
  out[0] = n;
  std::memcpy(out + 1, p + 1, n);
  return true;
}

// The optional blocks after a field's or variable's choice text.
int32_t ReadEditableBlocks(EditableObject* o, const uint8_t* data, int32_t at, int32_t available,
                           bool maskOn) {
  if (available - at >= 4 && G16(data + at) == -2) {
    o->tipIdCheck = G16(data + at + 2);
    at += 4;
  }
  if (available - at >= 2) {
    const int16_t flag = G16(data + at);
    const int32_t flagAt = at;
    at += 2;
    if (flag != 0) {
      if (available - flagAt < 71) return -1;
      unsigned char filter[256];
      const uint8_t* f = data + flagAt + 70;
      if (!FlatString(f, available - flagAt - 70, filter, 255)) return -1;
      TbxHandle info;
      if (!EntryInfoFromFlat(data + flagAt + 2, filter, &info)) return -1;
      o->SetEntryInfo(info);
      at = flagAt + 70 + Even(1 + f[0]);
    }
  }
  DefaultEventMask(o->EventMaskKind(), o->eventMask);
  if (!maskOn) o->eventMask[0] = o->eventMask[1] = 0;
  return at;
}

}  // namespace

int32_t DrawingObject::ReadRecordData(const uint8_t* d, int32_t available) {
  constexpr int32_t kMin = 34;
  if (available < kMin) return kMin;
  rect = GRect(d);
  penWidth = G16(d + 8);
  penHeight = G16(d + 10);
  filled = d[12];
  hairline = d[13];
  std::memcpy(fillPattern, d + 14, 8);
  std::memcpy(borderPattern, d + 22, 8);
  Colors(this, d + 30);
  hasBorder = 1;
  return kMin;
}

int32_t MatrixObject::ReadRecordData(const uint8_t* d, int32_t available) {
  constexpr int32_t kMin = 38;
  if (available < kMin) return kMin;
  DrawingObject::ReadRecordData(d, available);
  rowCount = G16(d + 34);
  columnCount = G16(d + 36);
  return kMin;
}

int32_t ImageObject::ReadRecordData(const uint8_t* d, int32_t available) {
  constexpr int32_t kMin = 12;
  if (available < kMin) return kMin;
  rect = GRect(d);
  const int32_t size = G32(d + 8);
  if (size < 0 || size > available - kMin) return -1;
  const TbxHandle h = TbxHandleNew(size);
  if (!h) return -1;
  if (size > 0) std::memcpy(TbxHandleDeref(h), d + kMin, size_t(size));
  SetPicture(h);
  return std::min(available, kMin + Even(size));
}

int32_t GroupObject::ReadRecordData(const uint8_t* d, int32_t available) {
  constexpr int32_t kMin = 8;
  if (available < kMin) return kMin;
  rect = GRect(d);
  return kMin;
}

int32_t TextObject::ReadRecordData(const uint8_t* d, int32_t available) {
  constexpr int32_t kMin = 30;
  if (available < kMin) return kMin;
  rect = GRect(d);
  std::memcpy(fillPattern, d + 8, 8);
  face = G16(d + 16);
  fontId = G16(d + 18);
  fontSize = G16(d + 20);
  justification = G16(d + 22);
  Colors(this, d + 24);
  const int32_t length = G16(d + 28);
  if (length < 0 || length > available - kMin) return -1;
  if (SetText(d + kMin, length) != 0) return -1;
  filled = 1;
  styleSheet = -1;
  return std::min(available, kMin + Even(length));
}

int32_t SubFormObject::ReadRecordData(const uint8_t* d, int32_t available) {
  constexpr int32_t kMin = 48;
  if (available < kMin) return kMin;
  rect = GRect(d);
  subformFlags = G16(d + 8);
  subformSource = G16(d + 12);
  FlatString(d + 14, 16, detailFormName, 15);
  FlatString(d + 30, 18, listFormName, 17);
  DeriveOptionsFromFlags();
  return kMin;
}

int32_t VarObject::ReadRecordData(const uint8_t* d, int32_t available) {
  constexpr int32_t kMin = 42;
  if (available < kMin) return available;
  rect = GRect(d);
  unsigned char n[32];
  if (FlatString(d + 8, 12, n, 11)) SetVariableName(n);
  fontId = G16(d + 20);
  face = G16(d + 22);
  const int16_t size = G16(d + 24);
  fontSize = int16_t(std::abs(size));
  if (size < 0) interprocess = 1;
  entryOption = d[26];
  justification = d[27];
  Colors(this, d + 28);
  SetSubKind(d[32]);
  secondarySubKind = d[33];
  methodNumber = G16(d + 34);
  lineOption = d[36];
  const uint8_t selector = d[37];
  shortcutCharacter = d[38];
  shortcutKeyCode = d[39];
  shortcutModifiers = G16(d + 40);
  if (!FlatString(d + kMin, available - kMin, choiceText, 255)) return -1;
  const int32_t at = kMin + Even(1 + d[kMin]);
  styleSheet = -1;
  return ReadEditableBlocks(this, d, std::min(at, available), available, selector == 0);
}

int32_t FieldObject::ReadRecordData(const uint8_t* d, int32_t available) {
  constexpr int32_t kMin = 28;
  if (available < kMin) return available;
  rect = GRect(d);
  face = G16(d + 8);
  fontId = G16(d + 10);
  fontSize = G16(d + 12);
  fieldNumber = G16(d + 14);
  entryOption = d[16];
  tableNumber = d[17];
  const uint8_t selector = d[18];
  justification = d[19];
  lineOption = d[20];
  Colors(this, d + 22);
  methodNumber = G16(d + 26);
  if (!FlatString(d + kMin, available - kMin, choiceText, 255)) return -1;
  // A one-character format between 16 and 31 kept a flag in its high bits.
  if (choiceText[0] == 1 && choiceText[1] >= 16 && choiceText[1] <= 31) choiceText[1] &= 0x0F;
  const int32_t at = kMin + Even(1 + d[kMin]);
  styleSheet = -1;
  return ReadEditableBlocks(this, d, std::min(at, available), available, selector != 0);
}
