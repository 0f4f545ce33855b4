#include "chart/module/routines/ct_chart_routines.h"

#include <algorithm>
#include <cstring>

#include "chart/module/data/ct_chart_builders.h"
#include "chart/module/data/ct_chart_record.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int32_t kUndefined = -32000;
constexpr int16_t kErrBadType = 31, kErrBadPlacement = 32, kErrNoSeries = 29;
constexpr int16_t kErrBadArray = 35, kNoHandle = 8, kErrNoCategories = 27;
constexpr int16_t kErrStackShort = -9996;
constexpr int32_t kStackNeeded = 18000;

// The language's array types the routines take.
enum : uint8_t {
  kReals = 14,
  kIntegers = 15,
  kLongs = 16,
  kDates = 17,
  kTexts = 18,
  kStrings = 21,
  kBooleans = 22,
};

// A language array as its variable holds it.
struct HostArray {
  uint8_t type = 0;
  int32_t count = 0;
  TbxHandle storage{};
};

HostArray ReadHostArray(const void* param) {
  HostArray a;
  if (param == nullptr) return a;
  const auto* p = static_cast<const uint8_t*>(param);
  a.type = p[0];
  std::memcpy(&a.count, p + 2, 4);
  uint32_t id = 0;
  std::memcpy(&id, p + 6, 4);
  a.storage = TbxHandle{id};
  return a;
}

bool IsLabelArray(uint8_t t) {
  return (t >= kReals && t <= kTexts) || t == kStrings || t == kBooleans;
}
bool IsValueArray(uint8_t t) { return t >= kReals && t <= kDates; }

// The element width of the storage, the width word of a string array
// included; 0 when unreadable.
int32_t Width(const HostArray& a, const uint8_t* bytes, int32_t size) {
  switch (a.type) {
    case kReals: return 8;
    case kIntegers: return 2;
    case kLongs: return 4;
    case kDates:
    case kTexts: return 6;
    case kStrings: {
      if (size < 2) return 0;
      int16_t w = 0;
      std::memcpy(&w, bytes, 2);
      return w > 0 ? w : 0;
    }
    default: return 0;
  }
}

int16_t ChartTypeOf(uint8_t t) {
  switch (t) {
    case kReals: return kCtReal;
    case kIntegers: return kCtInteger;
    case kLongs: return kCtLong;
    case kDates: return kCtDate;
    case kBooleans: return kCtBoolean;
    default: return kCtAlpha;
  }
}

// Element i (from 1) of the array into a chart element of its type; false
// when the storage does not hold it.
bool ElementOf(const HostArray& a, const uint8_t* bytes, int32_t size, int32_t i,
               CtValueBuffer* out) {
  std::memset(out, 0, sizeof *out);
  if (a.type == kBooleans) {
    if (i / 8 >= size) return false;
    out->bytes[0] = (bytes[i / 8] >> (i % 8)) & 1;
    return true;
  }
  const int32_t width = Width(a, bytes, size);
  const int32_t header = a.type == kStrings ? 2 : 0;
  if (width == 0 || int64_t(header) + int64_t(i + 1) * width > size) return false;
  const uint8_t* e = bytes + header + int64_t(i) * width;
  switch (a.type) {
    case kStrings: {
      const uint8_t length = std::min<int32_t>(e[0], width - 1);
      out->bytes[0] = length;
      std::memcpy(out->bytes + 1, e + 1, length);
      return true;
    }
    case kTexts: {
      int16_t length = 0;
      uint32_t id = 0;
      std::memcpy(&length, e, 2);
      std::memcpy(&id, e + 2, 4);
      const TbxHandle text{id};
      const int32_t have = CtIsHandle(text) ? TbxHandleGetSize(text) : 0;
      const int32_t n = std::clamp<int32_t>(std::min<int32_t>(length, have), 0, 255);
      out->bytes[0] = uint8_t(n);
      if (n > 0) std::memcpy(out->bytes + 1, TbxHandleDeref(text), size_t(n));
      return true;
    }
    default: std::memcpy(out->bytes, e, size_t(width)); return true;
  }
}

// count elements of a from element first into a new chart value array.
int16_t ToChartArray(CtArea* area, const HostArray& a, int32_t first, int32_t count,
                     TbxHandle* out) {
  *out = {};
  if (!CtIsHandle(a.storage)) return kNoHandle;
  if (const int16_t e = CtNewArray(area, 255, ChartTypeOf(a.type), count, out)) return e;
  const uint8_t state = TbxHandleGetState(a.storage);
  TbxHandleLock(a.storage);
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(a.storage));
  const int32_t size = TbxHandleGetSize(a.storage);
  bool whole = true;
  CtValueBuffer v;
  for (int32_t i = 0; i < count && whole; ++i) {
    whole = ElementOf(a, bytes, size, first + i, &v);
    if (whole) CtSetElement(area, i + 1, v.bytes, *out);
  }
  TbxHandleSetState(a.storage, state);
  if (!whole) {
    CtDisposeArray(area, out);
    return kErrBadArray;
  }
  return 0;
}

bool StackShort() {
  PluginParamBlock block = CtNewBlock();
  block.paramA = kStackNeeded;
  CtCallHost(255, &block);
  return block.paramB != 0 && block.paramB < kStackNeeded;
}

int16_t ReadInteger(const void* p) {
  int16_t v = 0;
  if (p) std::memcpy(&v, p, 2);
  return v;
}
int32_t ReadLong(const void* p) {
  int32_t v = 0;
  if (p) std::memcpy(&v, p, 4);
  return v;
}

// The three arrays checked against each other, in the routine's order.
int16_t CheckArrays(const HostArray& c, const HostArray& n, const HostArray& v) {
  if (!IsLabelArray(c.type)) return kErrBadArray;
  if (c.count < 1) return kErrNoCategories;
  if (!IsLabelArray(n.type)) return kErrBadArray;
  if (n.count < 1) return kErrNoSeries;
  if (!IsValueArray(v.type)) return kErrBadArray;
  if (int64_t(v.count) != int64_t(c.count) * n.count) return kErrNoSeries;
  return 0;
}

// The values cut into one array per series, series after series.
int16_t SeriesOf(CtArea* area, const HostArray& values, int32_t categories, int32_t series,
                 TbxHandle* list) {
  if (const int16_t e = CtNewSeriesList(series, list)) return e;
  for (int32_t s = 0; s < series; ++s) {
    TbxHandle array{};
    if (const int16_t e = ToChartArray(area, values, 1 + s * categories, categories, &array)) {
      CtDisposeArrayList(area, list);
      return e;
    }
    CtSeriesPut(*list, s, CtSeriesEntry{0, {}, array});
  }
  return 0;
}

int16_t MakeChart(CtArea* area, int8_t type, int16_t placement, const HostArray& c,
                  const HostArray& n, const HostArray& v, int32_t* result) {
  TbxHandle categories{}, names{}, series{}, chart{}, object{};
  int16_t e = ToChartArray(area, c, 1, c.count, &categories);
  if (e == 0) e = ToChartArray(area, n, 1, n.count, &names);
  if (e == 0) e = SeriesOf(area, v, c.count, n.count, &series);
  if (e == 0) {
    // The new chart's series take the area's default fills for this screen.
    CtPrepareDefaultFills(area);
    e = CtNewChartFromData(area, type, placement, 0, 0, CtCreateArgs{}, series, categories, names,
                           &chart);
    if (e == 0) series = categories = names = {};  // the record owns them now
  }
  if (e == 0) e = CtNewChartObjectFromRecord(area, chart, &object);
  if (e == 0) chart = {};
  if (e == 0) e = CtPlaceChartObject(area, placement, object);
  if (e == 0) {
    *result = CtObjectOf(object)->id;
    return 0;
  }
  if (object) CtDisposeObject(area, &object);
  if (chart) CtDisposeChartRecord(area, &chart);
  CtDisposeArrayList(area, &series);
  CtDisposeArray(area, &categories);
  CtDisposeArray(area, &names);
  return e;
}

}  // namespace

int16_t CtNewChartFromArrays(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = kUndefined;
  if (StackShort()) return kErrStackShort;
  const int16_t type = ReadInteger(params[1]);
  const int16_t placement = ReadInteger(params[2]);
  if (!((type >= 1 && type <= 8) || (type >= 100 && type <= 105))) return kErrBadType;
  if (placement < 1 || placement > 3) return kErrBadPlacement;
  const HostArray c = ReadHostArray(params[3]);
  const HostArray n = ReadHostArray(params[4]);
  const HostArray v = ReadHostArray(params[5]);
  if (const int16_t e = CheckArrays(c, n, v)) return e;
  return MakeChart(area, int8_t(type), placement, c, n, v, result);
}

int16_t CtGetDocumentPicture(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = 0;
  const int32_t reference = ReadLong(params[1]);
  const bool plain = reference == -3;
  bool temporary = false;
  TbxHandle list{};
  const int32_t lookup = reference == -3 || reference == -2 ? -1 : reference;
  if (const int16_t e = CtObjectListOf(area, false, lookup, &temporary, &list)) return e;
  TbxHandle picture{};
  int16_t e = CtObjectsToPicture(area, list, &picture, false);
  // Unless plain, the document follows the picture (its settings for -2),
  // then the host's 6 trailing bytes.
  if (e == 0 && !plain) e = CtAppendEmbeddedDocument(area, reference == -2, list, picture);
  if (e == 0 && !plain) e = CtResizeHandleZeroed(picture, TbxHandleGetSize(picture) + 6);
  if (temporary) CtDisposeHandle(list);
  if (e != 0) {
    CtDisposeHandle(picture);
    return e;
  }
  *result = int32_t(picture.id);
  return 0;
}
