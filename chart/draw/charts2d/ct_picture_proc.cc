// The picture chart's proc: its own block, pictures, drawing, options and
// attribute mask; every other message is the column chart's.  The stored
// block is the 18 bytes, a 16-bit picture count, then per picture a 32-bit
// length and the picture's bytes (a picture stream is big-endian in either
// byte order, so its bytes are taken as they are).
#include <algorithm>
#include <cstring>

#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts2d/ct_flat_proc.h"
#include "chart/draw/charts2d/ct_picture.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/document/ct_doc_stream.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_swap.h"

namespace {

constexpr int32_t kBlockSize = int32_t(sizeof(CtPictureData));
constexpr int16_t kFirstPicture = 14700, kLastPicture = 14749;

// Picture chart attribute masks by the selected part.
uint32_t MaskOf(int16_t kind) {
  switch (kind) {
    case 1: return 0x02D6DBE0;
    case 2: return 0x02D6DBEF;
    case 3:
    case 6:
    case 7:
    case 8: return 0x02D6DB80;
    case 4:
    case 5: return 0x02D6D80F;
    case 9: return 0x02D6D86F;
    default: return 0x02D6D800;
  }
}

void ValueRange(CtArea* area, TbxHandle chart) {
  CtComputeValueRange(area, CtPictureOf(chart)->column.stackMode, CtChartOf(chart));
}

int16_t NewList(int32_t count, TbxHandle* out) {
  *out = CtNewHandleLocked(2 + 4 * std::clamp<int32_t>(count, 0, 0x7FFF));
  if (!*out) return -108;
  CtStore<int16_t>(CtHandleData(*out), 0, int16_t(std::clamp<int32_t>(count, 0, 0x7FFF)));
  return 0;
}

void PutPicture(TbxHandle list, int32_t j, TbxHandle picture) {
  if (j >= 1 && j <= CtPictureCount(list))
    CtStore<TbxHandle>(CtHandleData(list), 2 + 4 * (j - 1), picture);
}

// Disposes the list and its pictures (the caller clears its slot).
void DisposeList(TbxHandle list) {
  for (int32_t j = 1; j <= CtPictureCount(list); ++j) TbxPictureDispose(CtPictureAt(list, j));
  CtDisposeHandle(list);
}

int16_t NewDefaults(CtArea* area, TbxHandle chart) {
  const int32_t m = CtSeriesCount(CtChartOf(chart)->seriesValues);
  TbxHandle pictures{};
  if (const int16_t e = CtDefaultPictures(m, &pictures)) return e;
  // The column chart's tables, legend and defaults, then the picture block.
  int16_t e = CtColumnProc(area, kCtMsgCreate, 0, nullptr, chart);
  if (e == 0) e = CtResizeHandleZeroed(chart, kCtFlatRecordSize + kBlockSize);
  if (e != 0 || CtPictureOf(chart) == nullptr) {
    DisposeList(pictures);
    return CtFlatMemoryError(e);
  }
  CtPictureData* d = CtPictureOf(chart);
  d->alignH = 1;
  d->alignV = 2;
  d->fitH = 0;
  d->fitV = 1;
  d->pictures = pictures;
  return 0;
}

// Reads the stored list of pictures behind the block's 18 bytes.
int16_t LoadPictures(const uint8_t* b, int32_t size, bool foreign, TbxHandle* out) {
  *out = {};
  int32_t at = kBlockSize;
  if (size < at + 2) return 0;  // a block without a list: no pictures
  int16_t count = CtLoad<int16_t>(b, at);
  if (foreign) count = int16_t(TbxByteSwap16(uint16_t(count)));
  at += 2;
  if (count < 0) return kCtErrBadDocument;
  TbxHandle list{};
  if (const int16_t e = NewList(count, &list)) return e;
  for (int32_t j = 1; j <= count; ++j) {
    if (size - at < 4) {
      DisposeList(list);
      return kCtErrBadDocument;
    }
    int32_t length = CtLoad<int32_t>(b, at);
    if (foreign) length = int32_t(TbxByteSwap32(uint32_t(length)));
    at += 4;
    if (length < 0 || length > size - at) {
      DisposeList(list);
      return kCtErrBadDocument;
    }
    if (length == 0) continue;
    const TbxHandle picture = CtNewHandle(length);
    if (!picture) {
      DisposeList(list);
      return -108;
    }
    std::memcpy(CtHandleData(picture), b + at, size_t(length));
    PutPicture(list, j, picture);
    at += length;
  }
  *out = list;
  return 0;
}

int16_t Load(TbxHandle stored, TbxHandle chart) {
  CtChartOf(chart)->styleVersion = 2;
  const auto* b = static_cast<const uint8_t*>(CtHandleData(stored));
  const int32_t size = CtHandleSize(stored);
  if (b == nullptr || size < kBlockSize) return kCtErrBadDocument;
  CtPictureData* d = CtPictureOf(chart);
  std::memcpy(d, b, size_t(kBlockSize));
  d->column.rects = {};
  d->pictures = {};
  const bool foreign = CtStoredBlockForeign();
  if (foreign) {
    d->column.overlap = int16_t(TbxByteSwap16(uint16_t(d->column.overlap)));
    d->column.gap = int16_t(TbxByteSwap16(uint16_t(d->column.gap)));
  }
  TbxHandle pictures{};
  if (const int16_t e = LoadPictures(b, size, foreign, &pictures)) return e;
  CtPictureOf(chart)->pictures = pictures;
  return 0;
}

int16_t Create(CtArea* area, intptr_t argument, TbxHandle chart) {
  const TbxHandle stored{uint32_t(argument)};
  if (!stored) return NewDefaults(area, chart);
  const int16_t e = CtResizeHandleZeroed(chart, kCtFlatRecordSize + kBlockSize);
  if (e != 0 || CtPictureOf(chart) == nullptr) return CtFlatMemoryError(e);
  return Load(stored, chart);
}

int16_t CopyList(TbxHandle from, TbxHandle* out) {
  *out = {};
  if (!from) return 0;
  TbxHandle list{};
  if (const int16_t e = NewList(CtPictureCount(from), &list)) return e;
  for (int32_t j = 1; j <= CtPictureCount(from); ++j) {
    TbxHandle copy = CtPictureAt(from, j);
    if (!copy) continue;
    if (const int16_t e = CtHandToHand(&copy)) {
      DisposeList(list);
      return e;
    }
    PutPicture(list, j, copy);
  }
  *out = list;
  return 0;
}

int16_t Copy(intptr_t argument, TbxHandle chart) {
  uint8_t from[kBlockSize] = {};
  if (const CtPictureData* s = CtPictureOf(TbxHandle{uint32_t(argument)}))
    std::memcpy(from, s, sizeof from);
  int16_t e = CtResizeHandleZeroed(chart, kCtFlatRecordSize + kBlockSize);
  if (e != 0 || CtPictureOf(chart) == nullptr) return CtFlatMemoryError(e);
  std::memcpy(CtPictureOf(chart), from, sizeof from);
  CtPictureData* d = CtPictureOf(chart);
  d->column.rects = {};
  d->pictures = {};
  if (const TbxHandle rects = CtLoad<TbxHandle>(from, 0)) {
    TbxHandle copy = rects;
    e = CtHandToHand(&copy);
    if (e != 0) return e;
    CtPictureOf(chart)->column.rects = copy;
  }
  TbxHandle list{};
  e = CopyList(CtLoad<TbxHandle>(from, 14), &list);
  CtPictureOf(chart)->pictures = list;
  return e;
}

int16_t SaveData(int32_t* result, TbxHandle chart) {
  const CtPictureData* d = CtPictureOf(chart);
  const int32_t n = CtPictureCount(d->pictures);
  int64_t size = kBlockSize + 2;
  for (int32_t j = 1; j <= n; ++j)
    size += 4 + std::max<int32_t>(CtHandleSize(CtPictureAt(d->pictures, j)), 0);
  if (size > 0x7FFFFFFF) return -108;
  const TbxHandle h = CtNewHandleLocked(int32_t(size));
  if (!h) return -108;
  auto* b = static_cast<uint8_t*>(CtHandleData(h));
  std::memcpy(b, CtPictureOf(chart), size_t(kBlockSize));
  CtStore<TbxHandle>(b, 0, TbxHandle{});
  CtStore<TbxHandle>(b, 14, TbxHandle{});
  CtStore<int16_t>(b, kBlockSize, int16_t(n));
  int32_t at = kBlockSize + 2;
  for (int32_t j = 1; j <= n; ++j) {
    const TbxHandle picture = CtPictureAt(CtPictureOf(chart)->pictures, j);
    const int32_t length = std::max<int32_t>(CtHandleSize(picture), 0);
    CtStore<int32_t>(b, at, length);
    if (length > 0) std::memcpy(b + at + 4, CtHandleData(picture), size_t(length));
    at += 4 + length;
  }
  *result = int32_t(h.id);
  return 0;
}

void SetTypeParams(CtArea* area, intptr_t argument, TbxHandle chart) {
  int16_t v[8] = {};
  if (!CtFlatReadParams(TbxHandle{uint32_t(argument)}, v, 8)) return;
  CtPictureData* d = CtPictureOf(chart);
  if (v[0] >= 0) d->column.horizontal = v[0] != 0;
  if (v[1] >= 0 && v[1] <= 2) d->column.stackMode = uint8_t(v[1]);
  if (v[2] >= 0 && v[2] <= 100) d->column.overlap = v[2];
  if (v[3] >= 0 && v[3] <= 100) d->column.gap = v[3];
  uint8_t* settings[4] = {&d->alignH, &d->alignV, &d->fitH, &d->fitV};
  for (int k = 0; k < 4; ++k)
    if (v[4 + k] >= 0 && v[4 + k] <= 2) *settings[k] = uint8_t(v[4 + k]);
  ValueRange(area, chart);
  CtColumnRelayout(area, chart);
  CtColumnFitFrame(area, chart);
}

// Messages 23 and 24: the series the block names (or the selection).
int32_t SeriesOf(const CtPictureBlock& b, const CtChartRec& c, TbxHandle list) {
  int16_t kind = c.selKind, index = c.selItem;
  if (!b.flag) CtGetPartKind(kCtPartSeries, int32_t(b.series) * 100, &kind, &index);
  if (kind != kCtPartSeries || index < 1 || index > CtPictureCount(list)) return 0;
  return index;
}

int16_t Own(CtArea* area, int16_t message, intptr_t argument, int32_t* result, TbxHandle chart,
            bool* handled) {
  *handled = true;
  CtPictureData* d = CtPictureOf(chart);
  const CtChartRec* c = CtChartOf(chart);
  switch (message) {
    case kCtMsgDispose:
      CtDisposeHandle(d->column.rects);
      d->column.rects = {};
      DisposeList(d->pictures);
      d->pictures = {};
      return 0;
    case kCtMsgCopy: return Copy(argument, chart);
    case kCtMsgDraw: CtPictureDraw(area, chart); return 0;
    case kCtMsgGetTypeParams: {
      const int16_t v[8] = {d->column.horizontal,
                            d->column.stackMode,
                            d->column.overlap,
                            d->column.gap,
                            d->alignH,
                            d->alignV,
                            d->fitH,
                            d->fitV};
      return CtFlatWriteParams(v, 8, result);
    }
    case kCtMsgSetTypeParams: SetTypeParams(area, argument, chart); return 0;
    case kCtMsgOptionsDialog:
      *result = CtPictureOptionsDialog(chart, area) ? 1 : 0;
      CtColumnFitFrame(area, chart);
      return 0;
    case kCtMsgGetPicture: {
      auto* b = reinterpret_cast<CtPictureBlock*>(argument);
      if (const int32_t j = SeriesOf(*b, *c, d->pictures))
        b->picture = CtPictureAt(d->pictures, j).id;
      return 0;
    }
    case kCtMsgSetPicture: {
      const auto* b = reinterpret_cast<const CtPictureBlock*>(argument);
      if (const int32_t j = SeriesOf(*b, *c, d->pictures)) {
        TbxPictureDispose(CtPictureAt(d->pictures, j));
        PutPicture(d->pictures, j, TbxHandle{b->picture});
        CtChartOf(chart)->needsLayout = 1;
      }
      return 0;
    }
    case kCtMsgSaveData: return SaveData(result, chart);
    case kCtMsgAttrMask: *result = int32_t(MaskOf(c->selKind)); return 0;
    case kCtMsgGetDepth:
    case kCtMsgSetDepth: return kCtNotAnswered;
    default: *handled = false; return 0;
  }
}

}  // namespace

CtPictureData* CtPictureOf(TbxHandle chart) {
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || !c->isFlat || c->chartType != 3 ||
      CtHandleSize(chart) < kCtFlatRecordSize + kBlockSize)
    return nullptr;
  return reinterpret_cast<CtPictureData*>(reinterpret_cast<uint8_t*>(c) + kCtFlatRecordSize);
}

int32_t CtPictureCount(TbxHandle list) {
  const void* data = CtHandleData(list);
  if (data == nullptr || CtHandleSize(list) < 2) return 0;
  return std::clamp<int32_t>(CtLoad<int16_t>(data, 0), 0, (CtHandleSize(list) - 2) / 4);
}

TbxHandle CtPictureAt(TbxHandle list, int32_t j) {
  if (j < 1 || j > CtPictureCount(list)) return TbxHandle{};
  return CtLoad<TbxHandle>(CtHandleData(list), 2 + 4 * (j - 1));
}

namespace {

TbxHandle ResourcePicture(int16_t id, OSErr* error) {
  const TbxHandle picture = TbxResourceGet(TbxFourCC("PICT"), id);
  *error = picture ? OSErr(0) : TbxResourceError();
  return picture;
}

}  // namespace

int16_t CtDefaultPictures(int32_t count, TbxHandle* out) {
  return CtDefaultPicturesFrom(count, &ResourcePicture, out);
}

int16_t CtDefaultPicturesFrom(int32_t count, CtPictureSource source, TbxHandle* out) {
  if (const int16_t e = NewList(count, out)) return e;
  int16_t id = kFirstPicture;
  for (int32_t j = 1; j <= count; ++j) {
    OSErr e = 0;
    TbxHandle picture = source(id, &e);
    if (!picture && e == kResNotFound && id != kFirstPicture) {
      id = kFirstPicture;
      picture = source(id, &e);
    }
    if (!picture) {
      // Without the first picture the rest of the series get none.
      if (e == kResNotFound || e == 0) return 0;
      DisposeList(*out);
      *out = {};
      return e;
    }
    TbxResourceDetach(picture);
    TbxHandleSetState(picture, uint8_t(TbxHandleGetState(picture) & ~kTbxHandlePurgeable));
    PutPicture(*out, j, picture);
    id = id == kLastPicture ? kFirstPicture : int16_t(id + 1);
  }
  return 0;
}

int16_t CtPictureProc(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                      TbxHandle chart) {
  if (message == kCtMsgCreate) return Create(area, argument, chart);
  if (message == kCtMsgCheckType) return CtFlatCheckType(chart, nullptr);
  int32_t ignored = 0;
  if (result == nullptr) result = &ignored;
  if (CtPictureOf(chart) == nullptr) return kCtNotAnswered;
  CtHLock(chart);
  bool handled = false;
  const int16_t e = Own(area, message, argument, result, chart, &handled);
  CtHUnlock(chart);
  if (handled) return e;
  return CtColumnProc(area, message, argument, result, chart);
}
