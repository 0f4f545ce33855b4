#include "chart/module/document/ct_chart_io.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/data/ct_chart_record.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/support/ct_memory.h"
#include "chart/neighbours/chart_neighbours.h"
#include "platform/tbx_memory.h"

namespace {

// Reals of the common part, by offset.
constexpr int32_t kCommonReals[] = {48, 58, 68, 78, 90, 102, 112};
// Integers of the common part.
constexpr CtSwapField kCommonInts[] = {{4, 2},  {6, 2},   {8, 2},  {10, 2}, {12, 2}, {14, 2},
                                       {16, 2}, {18, 2},  {20, 2}, {22, 2}, {24, 2}, {26, 2},
                                       {28, 2}, {30, 2},  {36, 2}, {38, 2}, {40, 2}, {42, 2},
                                       {88, 2}, {100, 2}, {122, 4}};
constexpr int32_t kOldCommonSize = 126;
constexpr int32_t kLegendSize = 64;
constexpr int32_t kLegendEntrySize = 20;

// Flat tail offsets (from the record's start).
constexpr int32_t kFlatValueLabels = 378;  // 10 bytes, the format ref at 382
constexpr int32_t kFlatAxes = 400;
constexpr int32_t kFlatGrids = 460;
constexpr int32_t kFlatLabels = 532;
constexpr int32_t kFlatTitles = 584;
// 3-D tail offsets.
constexpr int32_t k3DAxes = 342;
constexpr int32_t k3DGrids = 432;
constexpr int32_t k3DLabels = 540;
constexpr int32_t k3DTitles = 618;
constexpr int32_t k3DSeriesCount = 708;
constexpr int32_t k3DWalls = 712;
constexpr int32_t k3DView = 802;
constexpr int32_t k3DViewSize = 136;

constexpr int32_t kAxisSize = 30, kGridSize = 18, kLabelSize = 26, kTitleSize = 30;
constexpr int32_t kFormatHandle = 14;  // in a label block
constexpr int32_t kTitleText = 26;     // in a title record

// Handle fields of the record, which the packing leaves unaligned.
constexpr int32_t kLegendEntries =
    int32_t(offsetof(CtChartRec, legend) + offsetof(CtLegendRec, entries));
constexpr int32_t kSeriesFills = int32_t(offsetof(CtChartRec, seriesFills));
constexpr int32_t kSeriesLines = int32_t(offsetof(CtChartRec, seriesLines));
constexpr int32_t kSeriesValues = int32_t(offsetof(CtChartRec, seriesValues));
constexpr int32_t kCategories = int32_t(offsetof(CtChartRec, categories));
constexpr int32_t kSeriesNames = int32_t(offsetof(CtChartRec, seriesNames));
constexpr int32_t kTipFormat0 =
    int32_t(offsetof(CtChartRec, tips) + offsetof(CtTipSettings, slots) +
            offsetof(CtTipFormatSlot, format) + offsetof(CtFormatRef, text));
constexpr int32_t kTipFormat1 = kTipFormat0 + int32_t(sizeof(CtTipFormatSlot));
constexpr int32_t kFlatLabelFills = kCtTailStart + int32_t(offsetof(CtFlatTail, labelFills));
constexpr int32_t kFlatLabelTexts = kCtTailStart + int32_t(offsetof(CtFlatTail, labelTexts));

uint8_t* Bytes(TbxHandle h) { return static_cast<uint8_t*>(CtHandleData(h)); }

int16_t MemoryError() {
  const int16_t e = TbxMemoryError();
  return e != 0 ? e : int16_t(-108);
}

TbxHandle HandleAt(TbxHandle h, int32_t offset) { return CtLoad<TbxHandle>(Bytes(h), offset); }
void PutHandle(TbxHandle h, int32_t offset, TbxHandle v) { CtStore(Bytes(h), offset, v); }

// ---- Writing -------------------------------------------------------------

// Writes n bytes of a record with the handle fields at the offsets given as
// zeros: their values mean nothing outside this session.
void WriteWithoutHandles(CtDocStream& s, const uint8_t* bytes, int32_t n,
                         std::initializer_list<int32_t> handles) {
  uint8_t copy[64];
  std::memcpy(copy, bytes, size_t(n));
  for (int32_t at : handles) std::memset(copy + at, 0, 4);
  s.Write(copy, n);
}

void WriteStyleTable(CtDocStream& s, TbxHandle table, int32_t recordSize) {
  const int32_t n = CtStyleTableCount(table, recordSize);
  s.Write16(int16_t(n));
  if (n > 0) s.Write(CtStyleTableEntry(table, recordSize, 1), n * recordSize);
}

void WriteLegend(CtDocStream& s, TbxHandle chart) {
  s.Write16(int16_t(kLegendSize));
  WriteWithoutHandles(s, Bytes(chart) + offsetof(CtChartRec, legend), kLegendSize,
                      {kLegendSize - 4});
  const TbxHandle entries = HandleAt(chart, kLegendEntries);
  const int32_t n = CtHandleSize(entries) >= 2 ? CtLoad<int16_t>(Bytes(entries), 0) : 0;
  const int32_t fit = std::clamp<int32_t>(n, 0, (CtHandleSize(entries) - 2) / kLegendEntrySize);
  s.Write16(int16_t(fit));
  for (int32_t i = 0; i < fit; ++i) {
    const int32_t at = 2 + i * kLegendEntrySize;
    s.Write(Bytes(entries) + at, 14);
    s.Write8(Bytes(entries)[at + 14]);
    s.WriteLongBlock(HandleAt(entries, at + 16));
  }
}

void WriteSeries(CtDocStream& s, TbxHandle list) {
  const int32_t n = CtSeriesCount(list);
  s.Write16(int16_t(n));
  for (int32_t i = 0; i < n; ++i) {
    const CtSeriesEntry e = CtSeriesAt(list, i);
    s.Write16(e.source);
    s.WriteLongBlock(e.data);
    CtWriteTypedArray(s, e.values);
  }
}

// A label block's bytes, then its format text.
void WriteLabel(CtDocStream& s, TbxHandle chart, int32_t at) {
  WriteWithoutHandles(s, Bytes(chart) + at, kLabelSize, {kFormatHandle});
  s.WriteLongBlock(HandleAt(chart, at + kFormatHandle));
}

void WriteTitle(CtDocStream& s, TbxHandle chart, int32_t at) {
  WriteLabel(s, chart, at);
  s.WriteLongBlock(HandleAt(chart, at + kTitleText));
}

void WriteFlatTail(CtDocStream& s, TbxHandle chart) {
  const CtFlatTail* t = CtFlatOf(chart);
  s.Write8(t->catOnTicks);
  s.Write16(t->depthH);
  s.Write16(t->depthV);
  s.Write(&t->plotLine, 16);
  s.Write(&t->plotFill, 14);
  s.WriteReal(CtCatCross(*t));
  s.Write16(t->valueCross);
  const TbxHandle labelFills = HandleAt(chart, kFlatLabelFills);
  const TbxHandle labelTexts = HandleAt(chart, kFlatLabelTexts);
  WriteStyleTable(s, labelFills, 14);
  WriteStyleTable(s, labelTexts, 10);
  WriteWithoutHandles(s, Bytes(chart) + kFlatValueLabels, 10, {6});
  s.WriteLongBlock(HandleAt(chart, kFlatValueLabels + 4 + 2));
  s.Write(Bytes(chart) + kFlatAxes, 2 * kAxisSize);
  s.Write(Bytes(chart) + kFlatGrids, 4 * kGridSize);
  for (int i = 0; i < 2; ++i) WriteLabel(s, chart, kFlatLabels + i * kLabelSize);
  for (int i = 0; i < 2; ++i) WriteTitle(s, chart, kFlatTitles + i * kTitleSize);
}

void Write3DTail(CtDocStream& s, TbxHandle chart) {
  const uint8_t* b = Bytes(chart);
  s.Write(b + kCtTailStart, 8);
  s.Write(b + k3DSeriesCount, 2);
  s.Write(b + k3DSeriesCount + 2, 2);
  s.Write(b + k3DWalls, 90);
  s.Write(b + k3DView, k3DViewSize);
  s.Write(b + k3DAxes, 3 * kAxisSize);
  s.Write(b + k3DGrids, 6 * kGridSize);
  for (int i = 0; i < 3; ++i) WriteLabel(s, chart, k3DLabels + i * kLabelSize);
  for (int i = 0; i < 3; ++i) WriteTitle(s, chart, k3DTitles + i * kTitleSize);
}

// The common part with its reals in their stored form and the tip format
// texts copied into their inline strings; the record is not touched.
void WriteCommon(CtDocStream& s, TbxHandle chart) {
  uint8_t common[kCtCommonSize];
  std::memcpy(common, Bytes(chart), sizeof common);
  for (int32_t at : kCommonReals) {
    double d;
    std::memcpy(&d, common + at, 8);
    DoubleToExtended80(d, common + at);
  }
  constexpr int32_t kInline =
      int32_t(offsetof(CtTipFormatSlot, text) - offsetof(CtTipFormatSlot, format) -
              offsetof(CtFormatRef, text));
  for (int32_t at : {kTipFormat0, kTipFormat1}) {
    const TbxHandle text = CtLoad<TbxHandle>(common, at);
    const int32_t size = CtHandleSize(text);
    if (size < 1) continue;
    const int32_t n = std::min<int32_t>({Bytes(text)[0], size - 1, 31});
    common[at + kInline] = uint8_t(n);
    std::memcpy(common + at + kInline + 1, Bytes(text) + 1, size_t(n));
  }
  for (int32_t at : {kTipFormat0, kTipFormat1}) std::memset(common + at, 0, 4);
  s.Write16(int16_t(kCtCommonSize));
  s.Write(common, kCtCommonSize);
}

// ---- Reading -------------------------------------------------------------

void ReadStyleTable(CtDocStream& s, int32_t recordSize, TbxHandle* out) {
  *out = {};
  const int32_t n = s.Read16();
  if (s.error() != 0) return;
  if (n < 0 || int64_t(n) * recordSize > s.Remaining()) return s.Fail(kCtErrBadDocument);
  const int16_t e = CtNewStyleTable(recordSize, n, out);
  if (e != 0) return s.Fail(e);
  if (n == 0) return;
  uint8_t* first = CtStyleTableEntry(*out, recordSize, 1);
  s.Read(first, n * recordSize);
  if (s.foreign()) {
    for (int32_t i = 0; i < n; ++i) {
      uint8_t* entry = first + i * recordSize;
      if (recordSize == 14) CtSwapFillStyleAt(entry, 0);
      if (recordSize == 16) CtSwapLineStyleAt(entry, 0);
      if (recordSize == 10) CtSwapTextStyleAt(entry, 0);
    }
  }
}

void ReadLegendTable(CtDocStream& s, int32_t version, TbxHandle* out) {
  *out = {};
  const int32_t n = s.Read16();
  if (s.error() != 0) return;
  // Each entry takes at least its fill, its flag and a block count.
  if (n < 0 || int64_t(n) * 19 > s.Remaining()) return s.Fail(kCtErrBadDocument);
  const int16_t e = CtNewLegendTable(n, out);
  if (e != 0) return s.Fail(e);
  for (int32_t i = 0; i < n && s.error() == 0; ++i) {
    const int32_t at = 2 + i * kLegendEntrySize;
    uint8_t fill[14];
    s.Read(fill, 14);
    if (s.foreign()) CtSwapFillStyleAt(fill, 0);
    if (version == 7) s.Skip(16);
    const uint8_t fixedName = s.Read8();
    TbxHandle name{};
    s.ReadLongBlock(&name, 255);
    std::memcpy(Bytes(*out) + at, fill, 14);
    Bytes(*out)[at + 14] = fixedName;
    PutHandle(*out, at + 16, name);
  }
}

void ReadSeries(CtArea* area, CtDocStream& s, TbxHandle* out) {
  *out = {};
  const int32_t n = s.Read16();
  if (s.error() != 0) return;
  if (n < 0 || int64_t(n) * 14 > s.Remaining()) return s.Fail(kCtErrBadDocument);
  const int16_t e = CtNewSeriesList(n, out);
  if (e != 0) return s.Fail(e);
  for (int32_t i = 0; i < n && s.error() == 0; ++i) {
    CtSeriesEntry entry{};
    entry.source = s.Read16();
    s.ReadLongBlock(&entry.data, s.Remaining());
    CtReadTypedArray(area, s, &entry.values);
    if (s.error() == 0 && !entry.values) s.Fail(kCtErrBadDocument);
    CtSeriesPut(*out, i, entry);
  }
}

void SwapAxes(uint8_t* b, int32_t at, int n) {
  for (int i = 0; i < n; ++i) {
    const int32_t axis = at + i * kAxisSize;
    CtSwapLineStyleAt(b, axis + 2);
    std::reverse(b + axis + 18, b + axis + 20);
    CtSwapRectAt(b, axis + 20);
  }
}

void SwapGrids(uint8_t* b, int32_t at, int n) {
  for (int i = 0; i < n; ++i) CtSwapLineStyleAt(b, at + i * kGridSize + 2);
}

void ReadLabel(CtDocStream& s, TbxHandle chart, int32_t at) {
  s.Read(Bytes(chart) + at, kLabelSize);
  // The stored handle is another session's: never kept, even on an error.
  PutHandle(chart, at + kFormatHandle, TbxHandle{});
  if (s.error() != 0) return;
  if (s.foreign()) {
    CtSwapTextStyleAt(Bytes(chart), at + 2);
    CtSwapRectAt(Bytes(chart), at + 18);
  }
  TbxHandle format{};
  s.ReadLongBlock(&format, 256);
  PutHandle(chart, at + kFormatHandle, format);
}

void ReadTitle(CtDocStream& s, TbxHandle chart, int32_t at) {
  ReadLabel(s, chart, at);
  if (s.error() != 0) return;
  TbxHandle text{};
  s.ReadLongBlock(&text, 256);
  PutHandle(chart, at + kTitleText, text);
}

void ReadFlatTail(CtDocStream& s, TbxHandle chart) {
  uint8_t* b = Bytes(chart);
  b[335] = s.Read8();
  CtStore<int16_t>(b, 336, s.Read16());
  CtStore<int16_t>(b, 338, s.Read16());
  s.Read(b + 340, 16);
  s.Read(b + 356, 14);
  if (s.foreign()) {
    CtSwapLineStyleAt(b, 340);
    CtSwapFillStyleAt(b, 356);
  }
  CtSetCatCross(CtFlatOf(chart), s.ReadReal());
  CtStore<int16_t>(b, 398, s.Read16());
  TbxHandle fills{}, texts{};
  ReadStyleTable(s, 14, &fills);
  PutHandle(chart, kFlatLabelFills, fills);
  ReadStyleTable(s, 10, &texts);
  PutHandle(chart, kFlatLabelTexts, texts);
  if (s.error() != 0) return;
  s.Read(b + kFlatValueLabels, 10);
  PutHandle(chart, kFlatValueLabels + 6, TbxHandle{});
  TbxHandle format{};
  s.ReadLongBlock(&format, 256);
  PutHandle(chart, kFlatValueLabels + 6, format);
  s.Read(b + kFlatAxes, 2 * kAxisSize);
  s.Read(b + kFlatGrids, 4 * kGridSize);
  if (s.error() != 0) return;
  if (s.foreign()) {
    SwapAxes(b, kFlatAxes, 2);
    SwapGrids(b, kFlatGrids, 4);
  }
  for (int i = 0; i < 2 && s.error() == 0; ++i) ReadLabel(s, chart, kFlatLabels + i * kLabelSize);
  for (int i = 0; i < 2 && s.error() == 0; ++i) ReadTitle(s, chart, kFlatTitles + i * kTitleSize);
}

void Read3DTail(CtDocStream& s, TbxHandle chart) {
  uint8_t* b = Bytes(chart);
  CtStore<int32_t>(b, kCtTailStart, s.Read32());
  CtStore<int32_t>(b, kCtTailStart + 4, s.Read32());
  CtStore<int16_t>(b, k3DSeriesCount, s.Read16());
  s.Read(b + k3DSeriesCount + 2, 2);
  s.Read(b + k3DWalls, 90);
  s.Read(b + k3DView, k3DViewSize);
  s.Read(b + k3DAxes, 3 * kAxisSize);
  s.Read(b + k3DGrids, 6 * kGridSize);
  if (s.error() != 0) return;
  if (s.foreign()) {
    for (int i = 0; i < 3; ++i) {
      CtSwapLineStyleAt(b, k3DWalls + i * 30);
      CtSwapFillStyleAt(b, k3DWalls + i * 30 + 16);
    }
    for (int i = 0; i < k3DViewSize / 4; ++i)
      std::reverse(b + k3DView + 4 * i, b + k3DView + 4 * i + 4);
    SwapAxes(b, k3DAxes, 3);
    SwapGrids(b, k3DGrids, 6);
  }
  for (int i = 0; i < 3 && s.error() == 0; ++i) ReadLabel(s, chart, k3DLabels + i * kLabelSize);
  for (int i = 0; i < 3 && s.error() == 0; ++i) ReadTitle(s, chart, k3DTitles + i * kTitleSize);
}

// The tip settings after the common part was read: format handles made
// again from their inline texts, or the defaults for older records.
int16_t SetTipsAfterRead(TbxHandle chart, int32_t storedLength) {
  CtChartRec* c = CtChartOf(chart);
  if (storedLength < kCtCommonSize || c->styleVersion < 2) {
    CtDefaultTipSettings(&c->tips);
    return 0;
  }
  for (int i = 0; i < 2; ++i) {
    CtChartRec* r = CtChartOf(chart);
    uint8_t text[32];
    std::memcpy(text, r->tips.slots[i].text, 32);
    text[0] = std::min<uint8_t>(text[0], 31);
    if (text[0] == 0) continue;
    TbxHandle h = CtNewHandle(text[0] + 1);
    if (!h) return MemoryError();
    std::memcpy(Bytes(h), text, size_t(text[0]) + 1);
    PutHandle(chart, i == 0 ? kTipFormat0 : kTipFormat1, h);
  }
  return 0;
}

void ReadCommon(CtDocStream& s, TbxHandle chart, uint8_t flat) {
  const int32_t stored = s.Read16();
  if (s.error() != 0) return;
  if (stored < kOldCommonSize) return s.Fail(kCtErrBadDocument);
  const int32_t take = std::min(stored, kCtCommonSize);
  s.Read(Bytes(chart), take);
  for (int32_t at : {kTipFormat0, kTipFormat1}) PutHandle(chart, at, TbxHandle{});
  s.Skip(stored - take);
  if (s.error() != 0) return;
  uint8_t* b = Bytes(chart);
  if (s.foreign()) CtSwapFields(b, take, kCommonInts, int32_t(std::size(kCommonInts)));
  for (int32_t at : kCommonReals) Extended80ToDouble(b + at, b + at);
  if (stored <= 127) b[126] = b[127] = 1;
  CtChartRec* c = CtChartOf(chart);
  c->isFlat = flat;
  const int8_t type = c->chartType;
  if (CtProcSlotOfType(type) == kCtNoProcSlot || CtIsFlatType(type) != (flat != 0))
    return s.Fail(kCtErrBadDocument);
  const int16_t e = SetTipsAfterRead(chart, stored);
  if (e != 0) s.Fail(e);
}

void ReadLegend(CtDocStream& s, int32_t version, TbxHandle chart) {
  const int32_t stored = s.Read16();
  if (s.error() != 0) return;
  if (stored < 0) return s.Fail(kCtErrBadDocument);
  CtLegendRec legend = CtDefaultLegend();
  const int32_t take = std::min(stored, kLegendSize);
  if (take > 0) s.Read(&legend, take);
  s.Skip(stored - take);
  if (s.error() != 0) return;
  auto* b = reinterpret_cast<uint8_t*>(&legend);
  if (s.foreign()) {
    CtSwapRectAt(b, 6);
    CtSwapLineStyleAt(b, 14);
    CtSwapFillStyleAt(b, 30);
    CtSwapTextStyleAt(b, 44);
    for (int32_t at : {54, 56, 58}) std::reverse(b + at, b + at + 2);
  }
  std::memset(b + kLegendSize - 4, 0, 4);
  std::memcpy(Bytes(chart) + offsetof(CtChartRec, legend), &legend, kLegendSize);
  TbxHandle entries{};
  ReadLegendTable(s, version, &entries);
  PutHandle(chart, kLegendEntries, entries);
}

// Each series holds one value per category; the style tables are completed
// with the defaults where they are shorter than the series list.
void CheckData(CtArea* area, CtDocStream& s, TbxHandle chart) {
  const TbxHandle series = HandleAt(chart, kSeriesValues);
  const TbxHandle fills = HandleAt(chart, kSeriesFills), lines = HandleAt(chart, kSeriesLines);
  const TbxHandle categoryArray = HandleAt(chart, kCategories);
  const int32_t categories = categoryArray ? CtArrayCount(categoryArray) : 0;
  const int32_t n = CtSeriesCount(series);
  for (int32_t i = 0; i < n; ++i)
    if (CtArrayCount(CtSeriesAt(series, i).values) != categories) return s.Fail(kCtErrBadDocument);
  int16_t e = 0;
  if (CtStyleTableCount(fills, 14) < n) e = CtSetTableCountB(area, true, fills, n);
  if (e == 0 && CtStyleTableCount(lines, 16) < n) e = CtSetTableCountA(lines, n);
  if (e != 0) s.Fail(e);
}

void ReadStoredBlock(CtArea* area, CtDocStream& s, TbxHandle chart) {
  TbxHandle block{};
  s.ReadLongBlock(&block, s.Remaining());
  if (s.error() != 0 || !block) return;
  // The block's integers are in the writer's order; its proc swaps them.
  CtSetStoredBlockForeign(s.foreign());
  const int16_t e = CtSendCreate(area, block, chart);
  CtSetStoredBlockForeign(false);
  CtDisposeHandle(block);
  if (e != 0) s.Fail(e);
}

}  // namespace

void CtWriteTypedArray(CtDocStream& s, TbxHandle array) {
  if (!array) {
    // No array: an empty header of type -1.
    s.Write16(-1);
    s.Write16(0);
    s.Write32(0);
    return;
  }
  const int16_t type = CtArrayType(array);
  const int16_t size = CtArrayElementSize(array);
  const int32_t n = CtArrayCount(array);
  s.Write16(type);
  s.Write16(type == kCtReal ? int16_t(10) : size);
  s.Write32(n);
  if (n == 0) return;
  if (type == kCtReal) {
    for (int32_t i = 0; i < n; ++i) s.WriteReal(CtLoad<double>(CtElementAddress(array, i + 1), 0));
  } else if (type == kCtTextType) {
    for (int32_t i = 0; i < n; ++i) {
      const uint8_t* e = CtElementAddress(array, i + 1);
      const int16_t length = CtLoad<int16_t>(e, 0);
      const TbxHandle text = CtLoad<TbxHandle>(e, 2);
      if (!text) {
        s.Write32(-1);
        continue;
      }
      const int32_t count = std::clamp<int32_t>(length, 0, CtHandleSize(text));
      s.Write32(count);
      if (count > 0) s.Write(CtHandleData(text), count);
    }
  } else {
    s.Write(CtElementAddress(array, 1), n * size);
  }
}

void CtReadTypedArray(CtArea* area, CtDocStream& s, TbxHandle* out) {
  *out = {};
  const int16_t type = s.Read16();
  const int16_t size = s.Read16();
  const int32_t n = s.Read32();
  if (s.error() != 0) return;
  if (type == -1 && n == 0) return;
  if (n < 0) return s.Fail(kCtErrBadDocument);
  int16_t maxLength = 0;
  int64_t need = int64_t(n) * size;
  if (type == kCtReal) {
    if (size != 10) return s.Fail(kCtErrBadDocument);
  } else if (type == kCtTextType) {
    need = int64_t(n) * 4;
  } else if (type == kCtAlpha) {
    if (size < 1 || size > 256) return s.Fail(kCtErrBadDocument);
    maxLength = int16_t(size - 1);
  } else if (CtElementSize(type, 0) == 0 || size != CtElementSize(type, 0)) {
    return s.Fail(kCtErrBadDocument);
  }
  if (need > s.Remaining()) return s.Fail(kCtErrBadDocument);
  TbxHandle array{};
  const int16_t e = CtNewArray(area, maxLength, type, n, &array);
  if (e != 0) return s.Fail(e);
  if (type == kCtReal) {
    for (int32_t i = 0; i < n && s.error() == 0; ++i)
      CtStore<double>(CtElementAddress(array, i + 1), 0, s.ReadReal());
  } else if (type == kCtTextType) {
    for (int32_t i = 0; i < n && s.error() == 0; ++i) {
      TbxHandle text{};
      s.ReadLongBlock(&text, kCtMaxText);
      uint8_t* element = CtElementAddress(array, i + 1);
      CtStore<int16_t>(element, 0, int16_t(text ? CtHandleSize(text) : 0));
      CtStore<TbxHandle>(element, 2, text);
    }
  } else if (n > 0) {
    uint8_t* first = CtElementAddress(array, 1);
    s.Read(first, n * size);
    for (int32_t i = 0; i < n && s.error() == 0; ++i) {
      uint8_t* element = first + i * size;
      if (type == kCtAlpha && element[0] > maxLength) s.Fail(kCtErrBadDocument);
      // A stored picture element is a handle of another session.
      if (type == kCtPictureType) std::memset(element, 0, 4);
      if (!s.foreign()) continue;
      if (type == kCtDate)
        for (int k = 0; k < 3; ++k) std::reverse(element + 2 * k, element + 2 * k + 2);
      if (type == kCtInteger || type == kCtLong || type == kCtTime)
        std::reverse(element, element + size);
    }
  }
  if (s.error() != 0) {
    CtDisposeArray(area, &array);
    return;
  }
  *out = array;
}

void CtWriteChartRecord(CtArea* area, CtDocStream& s, TbxHandle chart) {
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || (c->isFlat ? CtFlatOf(chart) == nullptr : Ct3DOf(chart) == nullptr))
    return s.Fail(-50);
  s.Write8(c->isFlat);
  WriteCommon(s, chart);
  WriteLegend(s, chart);
  WriteStyleTable(s, HandleAt(chart, kSeriesFills), 14);
  WriteStyleTable(s, HandleAt(chart, kSeriesLines), 16);
  WriteSeries(s, HandleAt(chart, kSeriesValues));
  CtWriteTypedArray(s, HandleAt(chart, kCategories));
  CtWriteTypedArray(s, HandleAt(chart, kSeriesNames));
  if (CtChartOf(chart)->isFlat) WriteFlatTail(s, chart);
  else Write3DTail(s, chart);
  if (s.error() != 0) return;
  TbxHandle stored{};
  if (CtSendSaveData(area, &stored, chart) != 0) stored = {};
  s.WriteLongBlock(stored);
  CtDisposeHandle(stored);
}

void CtReadChartRecord(CtArea* area, CtDocStream& s, int32_t version, TbxHandle* out) {
  *out = {};
  const uint8_t flat = s.Read8();
  if (s.error() != 0) return;
  if (flat > 1) return s.Fail(kCtErrBadDocument);
  TbxHandle chart = CtNewHandle(flat ? kCtFlatRecordSize : kCt3DRecordSize);
  if (!chart) return s.Fail(MemoryError());
  ReadCommon(s, chart, flat);
  if (s.error() == 0) ReadLegend(s, version, chart);
  TbxHandle table{};
  if (s.error() == 0) ReadStyleTable(s, 14, &table);
  PutHandle(chart, kSeriesFills, table);
  table = {};
  if (s.error() == 0) ReadStyleTable(s, 16, &table);
  PutHandle(chart, kSeriesLines, table);
  table = {};
  if (s.error() == 0) ReadSeries(area, s, &table);
  PutHandle(chart, kSeriesValues, table);
  table = {};
  if (s.error() == 0) CtReadTypedArray(area, s, &table);
  PutHandle(chart, kCategories, table);
  table = {};
  if (s.error() == 0) CtReadTypedArray(area, s, &table);
  PutHandle(chart, kSeriesNames, table);
  if (s.error() == 0) (flat ? ReadFlatTail : Read3DTail)(s, chart);
  if (s.error() == 0) CheckData(area, s, chart);
  if (s.error() == 0) ReadStoredBlock(area, s, chart);
  if (s.error() != 0) {
    // No proc hears of a record it never made.
    CtChartOf(chart)->chartType = 0;
    CtDisposeChartRecord(area, &chart);
    return;
  }
  *out = chart;
}
