#include "chart/module/document/ct_doc_objects_io.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_chart_io.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_publications.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_text_attachment.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_text_edit.h"

namespace {

constexpr int32_t kRunSize = 20;
constexpr int kMaxGroupDepth = 32;
constexpr int32_t kLinkRecordSize = 36;

uint8_t* Bytes(TbxHandle h) { return static_cast<uint8_t*>(CtHandleData(h)); }

int16_t MemoryError() {
  const int16_t e = TbxMemoryError();
  return e != 0 ? e : int16_t(-108);
}

template <class T>
T FieldOf(TbxHandle h, int32_t offset) {
  return CtLoad<T>(Bytes(h), offset);
}
template <class T>
void PutField(TbxHandle h, int32_t offset, T v) {
  CtStore(Bytes(h), offset, v);
}

void ReadList(CtArea* area, CtDocStream& s, int32_t version, int depth, TbxHandle* out);

// ---- Text ------------------------------------------------------------------

uint8_t StoredAlign(int16_t align) {
  return align == kTbxAlignCenter ? 1 : align == kTbxAlignRight ? 255 : 0;
}

void WriteRuns(CtDocStream& s, TbxTextEdit edit, const std::string& text) {
  std::vector<uint8_t> runs(2);
  int16_t count = 0;
  TbxTextStyle last{};
  for (int32_t i = 0; i < int32_t(text.size()); ++i) {
    const TbxTextStyle st = TbxTextEditStyleAt(edit, i);
    if (i > 0 && st.font == last.font && st.face == last.face && st.size == last.size &&
        st.color.red == last.color.red && st.color.green == last.color.green &&
        st.color.blue == last.color.blue)
      continue;
    last = st;
    uint8_t run[kRunSize] = {};
    CtStore<int32_t>(run, 0, i);
    CtStore<int16_t>(run, 4, int16_t(st.size + st.size / 3));  // line height
    CtStore<int16_t>(run, 6, st.size);                         // ascent
    CtStore<int16_t>(run, 8, st.font);
    run[10] = uint8_t(st.face);
    CtStore<int16_t>(run, 12, st.size);
    CtStore<TbxColor48>(run, 14, st.color);
    runs.insert(runs.end(), run, run + kRunSize);
    ++count;
  }
  CtStore<int16_t>(runs.data(), 0, count);
  s.Write32(int32_t(runs.size()));
  s.Write(runs.data(), int32_t(runs.size()));
}

void WriteText(CtDocStream& s, TbxHandle object) {
  const auto edit = FieldOf<TbxTextEdit>(object, kCtTextEdit);
  TbxRect dest{}, view{};
  TbxTextEditGetRects(edit, &dest, &view);
  const std::string text = TbxTextEditText(edit);
  s.Write8(StoredAlign(TbxTextEditGetAlign(edit)));
  s.Write8(uint8_t(TbxTextEditGetCrOnly(edit)));
  s.Write(&dest, 8);
  s.Write(&view, 8);
  s.Write32(int32_t(text.size()));
  if (!text.empty()) s.Write(text.data(), int32_t(text.size()));
  if (text.empty()) {
    s.Write32(0);
  } else {
    WriteRuns(s, edit, text);
  }
  const TbxHandle list = FieldOf<TbxHandle>(object, kCtTextAttachments);
  const int32_t n = CtHandleSize(list) >= 2 ? FieldOf<int16_t>(list, 0) : 0;
  const int32_t fit = std::clamp<int32_t>(n, 0, (CtHandleSize(list) - 2) / 4);
  // Only attachments that hold their record are written: a reader refuses
  // any other.
  std::vector<TbxHandle> whole;
  for (int32_t i = 0; i < fit; ++i) {
    const TbxHandle a = FieldOf<TbxHandle>(list, 2 + 4 * i);
    const int32_t size = CtHandleSize(a);
    if (size >= kCtAttachTexts && size <= 32767) whole.push_back(a);
  }
  s.Write16(int16_t(whole.size()));
  for (TbxHandle a : whole) {
    s.Write16(int16_t(CtHandleSize(a)));
    s.Write(Bytes(a), CtHandleSize(a));
  }
}

void SwapRect(TbxRect* r) {
  for (int16_t* v : {&r->top, &r->left, &r->bottom, &r->right})
    *v = int16_t((uint16_t(*v) >> 8) | (uint16_t(*v) << 8));
}

// The style runs of a block: each start inside the text and after the one
// before; false for a block that does not hold its runs.
bool ApplyRuns(CtDocStream& s, TbxHandle runs, int32_t textLength, TbxTextEdit edit) {
  const int32_t size = CtHandleSize(runs);
  if (size < 2) return false;
  uint8_t* b = Bytes(runs);
  if (s.foreign()) std::reverse(b, b + 2);
  const int32_t n = CtLoad<int16_t>(b, 0);
  if (n < 0 || 2 + int64_t(n) * kRunSize > size) return false;
  int32_t previous = -1;
  for (int32_t i = 0; i < n; ++i) {
    uint8_t* run = b + 2 + i * kRunSize;
    if (s.foreign()) {
      std::reverse(run, run + 4);
      for (int32_t at : {4, 6, 8, 12, 14, 16, 18}) std::reverse(run + at, run + at + 2);
    }
    const int32_t start = CtLoad<int32_t>(run, 0);
    if (start <= previous || start < 0 || (start >= textLength && textLength > 0)) return false;
    previous = start;
  }
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* run = b + 2 + i * kRunSize;
    const int32_t start = CtLoad<int32_t>(run, 0);
    const int32_t end = i + 1 < n ? CtLoad<int32_t>(run + kRunSize, 0) : textLength;
    TbxTextStyle st;
    st.font = CtLoad<int16_t>(run, 8);
    st.face = run[10];
    st.size = CtLoad<int16_t>(run, 12);
    st.color = CtLoad<TbxColor48>(run, 14);
    TbxTextEditSetSelection(edit, start, end);
    TbxTextEditSetStyle(kTbxDoAll, st, false, edit);
  }
  TbxTextEditSetSelection(edit, 0, 0);
  return true;
}

// One attachment block: its texts inside the block and its range inside
// the text.  A foreign one has its integers and its tokens brought into
// this system's order.
bool CheckAttachment(CtDocStream& s, TbxHandle a, int32_t textLength) {
  const int32_t size = CtHandleSize(a);
  if (size < kCtAttachTexts) return false;
  uint8_t* b = Bytes(a);
  if (s.foreign())
    for (int32_t at = 0; at < 12; at += 2) std::reverse(b + at, b + at + 2);
  const int32_t start = CtLoad<int16_t>(b, kCtAttachStart);
  const int32_t length = CtLoad<int16_t>(b, kCtAttachLength);
  const int32_t reference = CtLoad<int16_t>(b, kCtAttachReferenceLength);
  const int32_t format = CtLoad<int16_t>(b, kCtAttachFormatLength);
  if (reference < 0 || format < 0 || kCtAttachTexts + reference + format > size) return false;
  if (start < 1 || length < 0 || start - 1 + length > textLength) return false;
  if (s.foreign() && reference > 0) {
    TbxHandle tokens = CtNewHandle(reference);
    if (!tokens) return false;
    std::memcpy(Bytes(tokens), Bytes(a) + kCtAttachTexts, size_t(reference));
    if (CtHostConvertTokens(tokens) == 0 && CtHandleSize(tokens) == reference)
      std::memcpy(Bytes(a) + kCtAttachTexts, Bytes(tokens), size_t(reference));
    CtDisposeHandle(tokens);
  }
  return true;
}

void ReadAttachments(CtDocStream& s, TbxHandle object, int32_t textLength) {
  const int32_t n = s.Read16();
  if (s.error() != 0 || n == 0) return;
  if (n < 0 || int64_t(n) * 2 > s.Remaining()) return s.Fail(kCtErrBadDocument);
  TbxHandle list = CtNewHandle(2);
  if (!list || CtSetListCount(int16_t(n), list) != 0) {
    CtDisposeHandle(list);
    return s.Fail(MemoryError());
  }
  PutField(object, kCtTextAttachments, list);
  for (int32_t i = 0; i < n && s.error() == 0; ++i) {
    const int32_t size = uint16_t(s.Read16());
    if (s.error() != 0) return;
    if (size > s.Remaining()) return s.Fail(kCtErrBadDocument);
    TbxHandle a = CtNewHandle(size);
    if (!a) return s.Fail(MemoryError());
    PutField(list, 2 + 4 * i, a);
    if (size > 0) s.Read(Bytes(a), size);
    if (s.error() == 0 && !CheckAttachment(s, a, textLength)) s.Fail(kCtErrBadDocument);
  }
}

void ReadText(CtArea* area, CtDocStream& s, TbxHandle object) {
  const uint8_t align = s.Read8();
  const auto crOnly = int8_t(s.Read8());
  TbxRect dest{}, view{};
  s.Read(&dest, 8);
  s.Read(&view, 8);
  if (s.foreign()) {
    SwapRect(&dest);
    SwapRect(&view);
  }
  TbxHandle chars{}, runs{};
  s.ReadLongBlock(&chars, kCtMaxText);
  if (s.error() == 0) s.ReadLongBlock(&runs, s.Remaining());
  if (s.error() != 0) {
    CtDisposeHandle(chars);
    return;
  }
  // The record belongs to the area's port, whichever port is current.
  const TbxPort saved = TbxPortGet();
  const TbxPort port = area->hostWindow ? area->hostWindow : area->ownWindow;
  if (port) TbxPortSet(port);
  const TbxTextEdit edit = TbxTextEditNewStyled(dest, view);
  if (saved) TbxPortSet(saved);
  if (edit == 0) {
    CtDisposeHandle(chars);
    CtDisposeHandle(runs);
    return s.Fail(-108);
  }
  PutField<TbxTextEdit>(object, kCtTextEdit, edit);
  const int32_t length = CtHandleSize(chars);
  {
    TbxTextEditDrawOff quiet;
    TbxTextEditSetAlign(align == 1     ? kTbxAlignCenter
                        : align == 255 ? kTbxAlignRight
                                       : kTbxAlignLeft,
                        edit);
    TbxTextEditSetCrOnly(crOnly, edit);
    if (length > 0) TbxTextEditSetText(edit, static_cast<const char*>(CtHandleData(chars)), length);
    if (runs && CtHandleSize(runs) > 0 && !ApplyRuns(s, runs, length, edit))
      s.Fail(kCtErrBadDocument);
    TbxTextEditRecalc(edit);
  }
  CtDisposeHandle(chars);
  CtDisposeHandle(runs);
  if (s.error() == 0) ReadAttachments(s, object, length);
}

// ---- Other kinds -------------------------------------------------------------

void WritePolygon(CtDocStream& s, TbxHandle object) {
  const TbxHandle points = FieldOf<TbxHandle>(object, kCtPolygonPoints);
  const int16_t n = CtPointCount(points);
  s.Write16(n);
  if (n > 0) s.Write(Bytes(points) + 2, n * 8);
}

void ReadPolygon(CtDocStream& s, TbxHandle object) {
  const int32_t n = s.Read16();
  if (s.error() != 0) return;
  if (n < 0 || int64_t(n) * 8 > s.Remaining()) return s.Fail(kCtErrBadDocument);
  TbxHandle points{};
  const int16_t e = CtNewPointList(int16_t(n), &points);
  if (e != 0) return s.Fail(e);
  PutField(object, kCtPolygonPoints, points);
  for (int32_t i = 0; i < n && s.error() == 0; ++i) {
    CtLongPoint p{};
    p.v = s.Read32();
    p.h = s.Read32();
    CtPutPoint(points, int16_t(i), p);
  }
}

void ReadBitmap(CtDocStream& s, TbxHandle object) {
  TbxHandle pixels{};
  s.ReadLongBlock(&pixels, s.Remaining());
  if (s.error() != 0) return;
  constexpr int32_t at = kCtBitmapImage;
  PutField(object, at, pixels);
  const int32_t count = CtHandleSize(pixels);
  PutField<int32_t>(object, at + 4, count);
  Bytes(object)[at + 8] = 0;
  PutField<int16_t>(object, at + 10, 1);
  const int32_t rowBytes = FieldOf<int16_t>(object, at + 12);
  const TbxRect bounds = FieldOf<TbxRect>(object, at + 14);
  const int32_t height = int32_t(bounds.bottom) - bounds.top;
  // The rows the image record names must lie in the pixels read.
  if (rowBytes < 0 || height < 0 || int64_t(rowBytes) * height > count) s.Fail(kCtErrBadDocument);
}

// The integers of the record's kind fields, reversed.
void SwapKindFields(uint8_t* b, uint8_t kind) {
  auto swap16 = [b](int32_t at) { std::reverse(b + at, b + at + 2); };
  auto swap32 = [b](int32_t at) { std::reverse(b + at, b + at + 4); };
  switch (kind) {
    case kCtText: CtSwapLineStyleAt(b, kCtTextFrame); break;
    case kCtPicture:
      swap16(kCtPictureTable);
      swap16(kCtPictureField);
      break;
    case kCtBitmap:
      swap16(kCtBitmapImage + 12);
      CtSwapRectAt(b, kCtBitmapImage + 14);
      CtSwapRectAt(b, kCtBitmapSource);
      swap32(kCtBitmapColor);
      swap16(kCtBitmapTransparency);
      break;
    case kCtRectangle:
    case kCtPolygon:
    case kCtOval:
    case kCtLine:
      CtSwapLineStyleAt(b, kCtShapeLine);
      if (kind != kCtLine) CtSwapFillStyleAt(b, kCtShapeFill);
      if (kind == kCtRectangle) swap32(kCtRectRadius);
      if (kind == kCtOval) {
        for (int32_t at : {60, 64, 68, 72}) swap32(at);
        swap16(kCtOvalStart);
        swap16(kCtOvalArc);
      }
      if (kind == kCtLine)
        for (int32_t at : {48, 52, 56, 60}) swap32(at);
      break;
    default: break;
  }
}

// Handle fields of a stored record are another session's: cleared before
// anything can dispose them.
void ClearHandleFields(uint8_t* b, uint8_t kind) {
  if (kind == kCtText || kind == kCtPicture || kind == kCtBitmap)
    std::memset(b + kCtObjImageCache, 0, kCtImageRecordSize);
  switch (kind) {
    case kCtText:
      std::memset(b + kCtTextEdit, 0, 4);
      std::memset(b + kCtTextAttachments, 0, 4);
      break;
    case kCtPicture: std::memset(b + kCtPictureHandle, 0, 4); break;
    case kCtChart: std::memset(b + kCtChartRecord, 0, 4); break;
    case kCtBitmap: std::memset(b + kCtBitmapImage, 0, 4); break;
    case kCtPolygon: std::memset(b + kCtPolygonPoints, 0, 4); break;
    case kCtGroup: std::memset(b + kCtGroupMembers, 0, 4); break;
    default: break;
  }
}

// The record's size is its kind's and its link's; a link's name fills it.
bool RecordFits(const uint8_t* b, int32_t size) {
  const int32_t fixed = CtKindSize(b[0]);
  if (fixed == 0 || size != fixed + b[1]) return false;
  if (b[1] == 0) return true;
  return b[1] >= 9 && b[fixed + 8] + 9 == b[1];
}

void WriteObject(CtArea* area, CtDocStream& s, TbxHandle object) {
  const int32_t size = CtHandleSize(object);
  const uint8_t kind = CtObjectKindOf(object);
  s.Write32(size);
  // Handle fields are written as zeros: their values mean nothing outside
  // this session.
  std::vector<uint8_t> record(Bytes(object), Bytes(object) + size);
  ClearHandleFields(record.data(), kind);
  s.Write(record.data(), size);
  switch (kind) {
    case kCtText: WriteText(s, object); break;
    case kCtPicture: s.WriteLongBlock(FieldOf<TbxHandle>(object, kCtPictureHandle)); break;
    case kCtChart: CtWriteChartRecord(area, s, FieldOf<TbxHandle>(object, kCtChartRecord)); break;
    case kCtBitmap: s.WriteLongBlock(FieldOf<TbxHandle>(object, kCtBitmapImage)); break;
    case kCtPolygon: WritePolygon(s, object); break;
    case kCtGroup: CtWriteObjectList(area, s, FieldOf<TbxHandle>(object, kCtGroupMembers)); break;
    default: break;
  }
}

void ReadObject(CtArea* area, CtDocStream& s, int32_t version, int depth, TbxHandle* out) {
  *out = {};
  const int32_t size = s.Read32();
  if (s.error() != 0) return;
  // The largest record: a bitmap with a link of a 255-character name.
  if (size < int32_t(sizeof(CtDocObject)) || size > 98 + 264) return s.Fail(kCtErrBadDocument);
  TbxHandle object = CtNewHandle(size);
  if (!object) return s.Fail(MemoryError());
  uint8_t* b = Bytes(object);
  s.Read(b, size);
  if (s.error() == 0 && !RecordFits(b, size)) s.Fail(kCtErrBadDocument);
  if (s.error() != 0) {
    CtDisposeHandle(object);
    return;
  }
  const uint8_t kind = b[0];
  ClearHandleFields(b, kind);
  if (s.foreign()) {
    std::reverse(b + 2, b + 4);
    for (int32_t at : {4, 8, 12, 16, 20, 24}) std::reverse(b + at, b + at + 4);
    std::reverse(b + 28, b + 30);
    SwapKindFields(b, kind);
  }
  CtObjectOf(object)->flags = CtStoredFlags(CtObjectOf(object)->flags);
  switch (kind) {
    case kCtText: ReadText(area, s, object); break;
    case kCtPicture: {
      TbxHandle picture{};
      s.ReadLongBlock(&picture, s.Remaining());
      PutField(object, kCtPictureHandle, picture);
      break;
    }
    case kCtChart: {
      TbxHandle chart{};
      CtReadChartRecord(area, s, version, &chart);
      PutField(object, kCtChartRecord, chart);
      break;
    }
    case kCtBitmap: ReadBitmap(s, object); break;
    case kCtPolygon: ReadPolygon(s, object); break;
    case kCtGroup: {
      if (depth >= kMaxGroupDepth) {
        s.Fail(kCtErrBadDocument);
        break;
      }
      TbxHandle members{};
      ReadList(area, s, version, depth + 1, &members);
      PutField(object, kCtGroupMembers, members);
      break;
    }
    default: break;
  }
  if (s.error() != 0) {
    CtDisposeObject(area, &object);
    return;
  }
  *out = object;
}

void ReadList(CtArea* area, CtDocStream& s, int32_t version, int depth, TbxHandle* out) {
  *out = {};
  const int32_t n = s.Read16();
  if (s.error() != 0) return;
  if (n < 0 || n > kCtMaxListCount || int64_t(n) * 34 > s.Remaining())
    return s.Fail(kCtErrBadDocument);
  TbxHandle list{};
  const int16_t e = CtNewObjectList(n, &list);
  if (e != 0) return s.Fail(e);
  for (int32_t i = 0; i < n && s.error() == 0; ++i) {
    TbxHandle object{};
    ReadObject(area, s, version, depth, &object);
    CtListPut(list, i, object);
  }
  if (s.error() != 0) {
    CtDisposeList(area, &list);
    return;
  }
  *out = list;
}

// ---- Links -------------------------------------------------------------------

TbxHandle FindId(TbxHandle list, int32_t id) {
  const int32_t n = CtListCount(list);
  for (int32_t i = 0; i < n; ++i) {
    const CtDocObject* o = CtObjectOf(CtListAt(list, i));
    if (o != nullptr && o->id == id) return CtListAt(list, i);
  }
  for (int32_t i = 0; i < n; ++i) {
    const TbxHandle object = CtListAt(list, i);
    if (CtObjectKindOf(object) != kCtGroup) continue;
    if (TbxHandle found = FindId(CtObjectHandleField(object, kCtGroupMembers), id)) return found;
  }
  return {};
}

}  // namespace

void CtWriteObjectList(CtArea* area, CtDocStream& s, TbxHandle list) {
  const int32_t n = CtListCount(list);
  s.Write16(int16_t(n));
  for (int32_t i = 0; i < n && s.error() == 0; ++i) WriteObject(area, s, CtListAt(list, i));
}

void CtReadObjectList(CtArea* area, CtDocStream& s, int32_t version, TbxHandle* out) {
  ReadList(area, s, version, 0, out);
}

void CtWriteLinks(CtDocStream& s, TbxHandle links) {
  int32_t n = 0;
  for (TbxHandle p = links; p; p = FieldOf<TbxHandle>(p, kCtPubNext)) ++n;
  s.Write16(int16_t(n));
  for (TbxHandle p = links; p && s.error() == 0; p = FieldOf<TbxHandle>(p, kCtPubNext)) {
    uint8_t record[kLinkRecordSize] = {};
    CtStore<uint32_t>(record, 0, FieldOf<uint32_t>(p, kCtPubType));
    const uint8_t* name = Bytes(p) + kCtPubName;
    const int32_t length = std::min<int32_t>(name[0], kCtMaxLinkName);
    record[4] = uint8_t(length);
    std::memcpy(record + 5, name + 1, size_t(length));
    s.Write(record, kLinkRecordSize);
    const TbxHandle objects = FieldOf<TbxHandle>(p, kCtPubObjects);
    const int32_t count = CtListCount(objects);
    s.Write16(int16_t(count));
    for (int32_t i = 0; i < count; ++i) {
      const CtDocObject* o = CtObjectOf(CtListAt(objects, i));
      s.Write32(o != nullptr ? o->id : 0);
    }
  }
}

void CtDisposeLinks(TbxHandle* links) {
  TbxHandle p = *links;
  while (p) {
    const TbxHandle next = FieldOf<TbxHandle>(p, kCtPubNext);
    CtDisposeHandle(FieldOf<TbxHandle>(p, kCtPubObjects));
    CtDisposeHandle(FieldOf<TbxHandle>(p, kCtPubPrevious));
    CtDisposeHandle(p);
    p = next;
  }
  *links = {};
}

void CtReadLinks(CtDocStream& s, TbxHandle objects, TbxHandle* out) {
  *out = {};
  const int32_t n = s.Read16();
  if (s.error() != 0) return;
  if (n < 0 || int64_t(n) * (kLinkRecordSize + 2) > s.Remaining()) return s.Fail(kCtErrBadDocument);
  TbxHandle last{};
  for (int32_t i = 0; i < n && s.error() == 0; ++i) {
    uint8_t record[kLinkRecordSize];
    s.Read(record, kLinkRecordSize);
    const uint32_t type = uint32_t(CtLoad<int32_t>(record, 0));
    const int32_t count = s.Read16();
    if (s.error() != 0) break;
    const uint32_t storedType = s.foreign() ? __builtin_bswap32(type) : type;
    if (record[4] > kCtMaxLinkName || count < 0 || int64_t(count) * 4 > s.Remaining()) {
      s.Fail(kCtErrBadDocument);
      break;
    }
    TbxHandle list{};
    if (const int16_t e = CtNewObjectList(0, &list); e != 0) {
      s.Fail(e);
      break;
    }
    for (int32_t k = 0; k < count && s.error() == 0; ++k) {
      // An id that names no object of the document is dropped.
      if (TbxHandle found = FindId(objects, s.Read32())) CtAppendObject(found, list);
    }
    TbxHandle pub = CtNewHandle(kCtPubName + 1 + record[4]);
    if (!pub) {
      CtDisposeHandle(list);
      s.Fail(MemoryError());
      break;
    }
    PutField(pub, kCtPubObjects, list);
    PutField(pub, kCtPubType, storedType);
    std::memcpy(Bytes(pub) + kCtPubName, record + 4, size_t(record[4]) + 1);
    if (last) PutField(last, kCtPubNext, pub);
    else *out = pub;
    last = pub;
  }
  if (s.error() != 0) CtDisposeLinks(out);
}
