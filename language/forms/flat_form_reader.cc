#include "language/forms/flat_form_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "language/forms/object_records.h"
#include "language/interpreter/text_references.h"
#include "platform/tbx_extended.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/clipboard_glue_colors.h"

namespace {

// Range block: 68 bytes stored, kept in a 326-byte handle with its string
// from byte 70.
constexpr int32_t kRangeStored = 68;
constexpr int32_t kRangeHandleSize = 326;
constexpr int32_t kRangeString = 70;
constexpr int32_t kRangeBoundTypes[2] = {10, 22};
constexpr int16_t kMethodMarker = -2;
constexpr int32_t kNameMax = 31;
// A list reference (":list,item") is read from at most this many characters.
constexpr int32_t kListReferenceMax = 40;

struct Reader {
  const uint8_t* data = nullptr;
  int32_t size = 0;
  int32_t at = 0;
  OSErr error = 0;
  std::vector<TbxHandle> arrays;  // sub-kind 6 variables of the group being read
};

struct Chain {
  TbxHandle first;
  TbxHandle last;
};

bool Fail(Reader& r, OSErr code) {
  if (!r.error) r.error = code;
  return false;
}

// count bytes at the reading position, which moves past them.
const uint8_t* Take(Reader& r, int32_t count) {
  if (count < 0 || r.at > r.size - count) {
    Fail(r, kFormResourceErr);
    return nullptr;
  }
  const uint8_t* p = r.data + r.at;
  r.at += count;
  return p;
}

bool Read16(Reader& r, int16_t* v) {
  const uint8_t* p = Take(r, 2);
  if (p) std::memcpy(v, p, 2);
  return p != nullptr;
}

bool Read32(Reader& r, int32_t* v) {
  const uint8_t* p = Take(r, 4);
  if (p) std::memcpy(v, p, 4);
  return p != nullptr;
}

// Bytes padded to an even length.
const uint8_t* TakePadded(Reader& r, int32_t count) {
  const uint8_t* p = Take(r, count);
  if (p && (count & 1) && !Take(r, 1)) return nullptr;
  return p;
}

// A length byte and its characters, padded to even: *s points at the length.
bool ReadString(Reader& r, const uint8_t** s) {
  if (r.at >= r.size) return Fail(r, kFormResourceErr);
  *s = TakePadded(r, 1 + r.data[r.at]);
  return *s != nullptr;
}

TbxHandle NewRecordOrFail(Reader& r, TbxHandle h) {
  if (!h) Fail(r, kMemFullErr);
  return h;
}

void Append(Chain& chain, TbxHandle record) {
  if (chain.last) ObjPutHandle(chain.last, kObjNext, record);
  else chain.first = record;
  chain.last = record;
}

// The stored fixed part goes into the record from its rectangle onwards.
bool ReadBody(Reader& r, TbxHandle record, int32_t count) {
  const uint8_t* p = Take(r, count);
  if (p) ObjPutBytes(record, kObjRect, p, count);
  return p != nullptr;
}

// The colour pair stored at body offset pair becomes two 0xRRGGBB values.
void ResolveColors(TbxHandle record, int32_t pair, int32_t foreAt, int32_t backAt) {
  int32_t fore = 0, back = 0;
  ColorIndexesToRGB(ObjGet16(record, kObjRect + pair), ObjGet16(record, kObjRect + pair + 2), &fore,
                    &back);
  ObjPut32(record, foreAt, fore);
  ObjPut32(record, backAt, back);
}

void NormalizeRect(TbxHandle record) {
  int16_t top = ObjGet16(record, kObjRect), left = ObjGet16(record, kObjRect + 2);
  int16_t bottom = ObjGet16(record, kObjRect + 4), right = ObjGet16(record, kObjRect + 6);
  if (top > bottom) std::swap(top, bottom);
  if (left > right) std::swap(left, right);
  const int16_t rect[4] = {top, left, bottom, right};
  ObjPutBytes(record, kObjRect, rect, 8);
}

// A line without extent would not be drawn: it gets the pen's thickness.
void WidenEmptyLine(TbxHandle record) {
  const int16_t top = ObjGet16(record, kObjRect), left = ObjGet16(record, kObjRect + 2);
  if (ObjGet16(record, kObjRect + 4) == top)
    ObjPut16(record, kObjRect + 4, int16_t(top + ObjGet16(record, kShapePenHeight)));
  if (ObjGet16(record, kObjRect + 6) == left)
    ObjPut16(record, kObjRect + 6, int16_t(left + ObjGet16(record, kShapePenWidth)));
}

// The 68-byte range block and its string, in their own handle; bounds of
// type 1 or 11 hold extended reals, turned into doubles in place.
bool ReadRangeBlock(Reader& r, TbxHandle record, int32_t slot) {
  const uint8_t* block = Take(r, kRangeStored);
  const uint8_t* s = nullptr;
  if (!block || !ReadString(r, &s)) return false;
  const TbxHandle h = TbxHandleNew(kRangeHandleSize);
  if (!h) return Fail(r, kMemFullErr);
  ObjPutHandle(record, slot, h);  // owned by the record from here on
  uint8_t* p = static_cast<uint8_t*>(TbxHandleDeref(h));
  std::memcpy(p, block, kRangeStored);
  for (int32_t typeAt : kRangeBoundTypes) {
    if (p[typeAt] != 1 && p[typeAt] != 11) continue;
    double value = 0;
    TbxExtended80ToDouble(p + typeAt + 2, &value);
    std::memcpy(p + typeAt + 2, &value, sizeof value);
  }
  std::memcpy(p + kRangeString, s, size_t(1 + s[0]));
  TbxHandleSetSize(h, s[0] + 72);
  return true;
}

// What follows the string of a field or variable: an optional method
// (marker -2 and its number), a flag, and when it is set a range block.
bool ReadTail(Reader& r, TbxHandle record, int32_t methodAt, int32_t rangeAt) {
  int16_t v = 0;
  if (!Read16(r, &v)) return false;
  if (v == kMethodMarker) {
    int16_t method = 0;
    if (!Read16(r, &method) || !Read16(r, &v)) return false;
    ObjPut16(record, methodAt, method);
  }
  return v == 0 || ReadRangeBlock(r, record, rangeAt);
}

bool IsListReference(const uint8_t* characters, int32_t count) {
  return count > 1 && characters[0] == ':';
}

// A string or text beginning with ':' may name an item of a string list (the
// first kListReferenceMax characters are read); out is that item when it
// does.  False, and out untouched, when it names none.
bool ExpandReference(const uint8_t* characters, int32_t count, uint8_t out[256]) {
  if (!IsListReference(characters, count)) return false;
  uint8_t reference[256];
  reference[0] = uint8_t(std::min(count, kListReferenceMax));
  std::memcpy(reference + 1, characters, reference[0]);
  if (!ExpandStringListReference(reference)) return false;
  std::memcpy(out, reference, size_t(1 + reference[0]));
  return true;
}

// The string expanded, or as it stands when it names no list item; out
// holds at most limit characters.
void CopyExpanded(const uint8_t* characters, int32_t count, int32_t limit, uint8_t out[256]) {
  if (!ExpandReference(characters, count, out)) {
    out[0] = uint8_t(std::min(count, int32_t(255)));
    std::memcpy(out + 1, characters, out[0]);
  }
  out[0] = uint8_t(std::min<int32_t>(out[0], limit));
}

bool ReadField(Reader& r, TbxHandle record) {
  const uint8_t* s = nullptr;
  if (!ReadBody(r, record, 28) || !ReadString(r, &s)) return false;
  ResolveColors(record, 22, kFieldForeColor, kFieldBackColor);
  uint8_t format[256];
  CopyExpanded(s + 1, s[0], 255, format);
  ObjPutBytes(record, kFieldFormat, format, 1 + format[0]);
  return ReadTail(r, record, kFieldMethod, kFieldEntryInfo);
}

bool ReadVariable(Reader& r, TbxHandle record) {
  const uint8_t* s = nullptr;
  int16_t unused = 0;
  if (!ReadBody(r, record, 40) || !Read16(r, &unused) || !ReadString(r, &s)) return false;
  if (s[0] > kNameMax) return Fail(r, kFormResourceErr);
  ResolveColors(record, 28, kVarForeColor, kVarBackColor);
  uint8_t name[256];
  CopyExpanded(s + 1, s[0], kNameMax, name);
  ObjPutBytes(record, kVarName, name, 1 + name[0]);
  if (!ReadTail(r, record, kVarMethod, kVarEntryInfo)) return false;
  if (ObjGet8(record, kVarSubKind) == kVarSubKindArray) r.arrays.push_back(record);
  return true;
}

bool ReadShape(Reader& r, TbxHandle record, uint8_t kind) {
  if (!ReadBody(r, record, 34)) return false;
  ResolveColors(record, 30, kShapeForeColor, kShapeBackColor);
  NormalizeRect(record);
  if (kind == kFormObjLine) WidenEmptyLine(record);
  return true;
}

// A new handle holding count bytes, kept by the record at slot.
bool KeepBytes(Reader& r, TbxHandle record, int32_t slot, const uint8_t* bytes, int32_t count) {
  const TbxHandle h = TbxHandleNew(count);
  if (!h) return Fail(r, kMemFullErr);
  if (count > 0) std::memcpy(TbxHandleDeref(h), bytes, size_t(count));  // empty: no data address
  ObjPutHandle(record, slot, h);
  return true;
}

bool ReadText(Reader& r, TbxHandle record) {
  int16_t length = 0;
  if (!ReadBody(r, record, 28) || !Read16(r, &length)) return false;
  if (length < 0) return Fail(r, kFormResourceErr);
  const uint8_t* text = TakePadded(r, length);
  if (!text) return false;
  ResolveColors(record, 24, kTextForeColor, kTextBackColor);
  uint8_t item[256];
  if (!ExpandReference(text, length, item)) return KeepBytes(r, record, kTextHandle, text, length);
  return KeepBytes(r, record, kTextHandle, item + 1, item[0]);
}

bool ReadPicture(Reader& r, TbxHandle record) {
  int32_t length = 0;
  if (!ReadBody(r, record, 8) || !Read32(r, &length)) return false;
  const uint8_t* bytes = TakePadded(r, length);  // a negative size is damage too
  if (!bytes) return false;
  return KeepBytes(r, record, kPictureData, bytes, length);
}

bool ReadSubform(Reader& r, TbxHandle record) {
  if (!ReadBody(r, record, 48)) return false;
  if (ObjGet8(record, kObjRect + 30) > kNameMax) return Fail(r, kFormResourceErr);
  return true;
}

bool ReadMatrix(Reader& r, TbxHandle record) {
  if (!ReadBody(r, record, 38)) return false;
  ResolveColors(record, 30, kMatrixForeColor, kMatrixBackColor);
  return true;
}

int16_t LineHeightOf(TbxHandle variable) {
  const TbxFontMetrics m =
      TbxFontMetricsOf(ObjGet16(variable, kVarFontNumber), ObjGet16(variable, kVarFontSize),
                       ObjGet8(variable, kVarStyle));
  return int16_t(m.ascent + m.descent + m.leading);
}

// The arrays of a group all take the height of the one whose font has the
// greatest line height, and keep that line height as their row height.
void EqualizeArrayHeights(std::vector<TbxHandle>& arrays) {
  if (arrays.empty()) return;
  TbxHandle tallest = arrays.front();
  int16_t best = LineHeightOf(tallest);
  for (TbxHandle a : arrays) {
    const int16_t lh = LineHeightOf(a);
    if (lh > best) best = lh, tallest = a;
  }
  const int16_t height = int16_t(ObjGet16(tallest, kObjRect + 4) - ObjGet16(tallest, kObjRect));
  for (TbxHandle a : arrays) {
    ObjPut16(a, kObjRect + 4, int16_t(ObjGet16(a, kObjRect) + height));
    ObjPut16(a, kVarRowHeight, best);
  }
  arrays.clear();
}

bool ReadObjectList(Reader& r, Chain& chain, int depth);

// A group's objects stand in the chain where the group stood; the group
// itself keeps no record.
bool ReadGroup(Reader& r, Chain& chain, int depth) {
  if (depth >= kMaxFormGroupDepth) return Fail(r, kFormResourceErr);
  if (!Take(r, 8) || !ReadObjectList(r, chain, depth + 1)) return false;
  if (depth == 0) EqualizeArrayHeights(r.arrays);
  return true;
}

TbxHandle NewRecordOfKind(uint8_t kind) {
  switch (kind) {
    case kFormObjField: return NewFieldObjectRecord();
    case kFormObjRectangle: return NewRectangleObjectRecord();
    case kFormObjRoundRect: return NewRoundRectObjectRecord();
    case kFormObjOval: return NewOvalObjectRecord();
    case kFormObjText: return NewTextObjectRecord();
    case kFormObjLine: return NewLineObjectRecord();
    case kFormObjVariable: return NewVariableObjectRecord();
    case kFormObjPicture: return NewPictureObjectRecord();
    case kFormObjSubform: return NewSubformObjectRecord();
    case kFormObjMatrix: return NewMatrixObjectRecord();
    default: return NewObjectRecord(kind, kTextRecordSize);  // 20, group box
  }
}

bool ReadObjectBody(Reader& r, TbxHandle record, uint8_t kind) {
  switch (kind) {
    case kFormObjField: return ReadField(r, record);
    case kFormObjVariable: return ReadVariable(r, record);
    case kFormObjText:
    case kFormObjGroupBox: return ReadText(r, record);
    case kFormObjPicture: return ReadPicture(r, record);
    case kFormObjSubform: return ReadSubform(r, record);
    case kFormObjMatrix: return ReadMatrix(r, record);
    default: return ReadShape(r, record, kind);
  }
}

bool EndsList(uint8_t kind) {
  return kind == 0 || kind > 20 || kind == 7 || kind == 8 || (kind >= 12 && kind <= 17);
}

// One object list into chain.  A record is in the chain before its body is
// read, so that what it already owns is freed with the chain on damage.
bool ReadObjectList(Reader& r, Chain& chain, int depth) {
  for (;;) {
    const uint8_t* word = Take(r, 2);
    if (!word) return false;
    const uint8_t kind = word[0];
    if (EndsList(kind)) return true;
    if (kind == kFormObjGroup) {
      if (!ReadGroup(r, chain, depth)) return false;
      continue;
    }
    const TbxHandle record = NewRecordOrFail(r, NewRecordOfKind(kind));
    if (!record) return false;
    Append(chain, record);
    if (!ReadObjectBody(r, record, kind)) return false;
  }
}

}  // namespace

OSErr ReadFlatFormRecord(const uint8_t* data, int32_t size, TbxHandle* form) {
  *form = TbxHandle{};
  Reader r;
  r.data = data;
  r.size = data ? size : 0;
  int16_t version = 0, pages = 0;
  if (!Read16(r, &version) || version != kFlatFormVersion || !Read16(r, &pages) || pages < 0)
    return kFormResourceErr;
  // Each page takes at least its 2-byte end word.
  if (pages > (r.size - r.at) / 2) return kFormResourceErr;
  const TbxHandle record = NewFormRecord();
  if (!record) return kMemFullErr;
  TbxHandleSetSize(record, kFormRecordSize + 8 * pages);
  if (TbxMemoryError()) {
    TbxHandleDispose(record);
    return kMemFullErr;
  }
  ObjPut16(record, kFormPageCount, pages);
  for (int32_t page = 1; page <= pages; ++page) {
    Chain chain;
    const bool read = ReadObjectList(r, chain, 0);
    ObjPutHandle(record, kFormPages + 8 * page, chain.first);
    ObjPutHandle(record, kFormPages + 8 * page + 4, chain.last);
    if (!read) {
      ObjectTreeDispose(record);
      return r.error;
    }
  }
  *form = record;
  return 0;
}
