#include "chart/module/routines/ct_chart_routines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/module/data/ct_chart_builders.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_record.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/dialogs/ct_chart_menu.h"
#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/routines/ct_routine_args.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int16_t kErrBadType = 31, kErrBadPlacement = 32, kErrNoSeries = 29;
constexpr int16_t kErrNoCategories = 27, kErrTooManySeries = 30;

bool IsLabelArray(uint8_t t) {
  return (t >= kCtHostReals && t <= kCtHostTexts) || t == kCtHostStrings || t == kCtHostBooleans;
}
bool IsValueArray(uint8_t t) { return t >= kCtHostReals && t <= kCtHostDates; }

int16_t ChartTypeOf(uint8_t t) {
  switch (t) {
    case kCtHostReals: return kCtReal;
    case kCtHostIntegers: return kCtInteger;
    case kCtHostLongs: return kCtLong;
    case kCtHostDates: return kCtDate;
    case kCtHostBooleans: return kCtBoolean;
    default: return kCtAlpha;
  }
}

// Element i (from 1) of an array that CtHostArrayFits accepted, as a chart
// element of its type.
void ElementOf(const CtHostArray& a, const uint8_t* bytes, int32_t i, CtValueBuffer* out) {
  std::memset(out, 0, sizeof *out);
  if (a.type == kCtHostBooleans) {
    out->bytes[0] = (bytes[i / 8] >> (i % 8)) & 1;
    return;
  }
  const int32_t width = CtHostElementWidth(a);
  const int32_t header = a.type == kCtHostStrings ? 2 : 0;
  const uint8_t* e = bytes + header + int64_t(i) * width;
  switch (a.type) {
    case kCtHostStrings: {
      const uint8_t length = std::min<int32_t>(e[0], width - 1);
      out->bytes[0] = length;
      std::memcpy(out->bytes + 1, e + 1, length);
      return;
    }
    case kCtHostTexts: {
      int16_t length = 0;
      uint32_t id = 0;
      std::memcpy(&length, e, 2);
      std::memcpy(&id, e + 2, 4);
      const TbxHandle text{id};
      const int32_t have = CtIsHandle(text) ? TbxHandleGetSize(text) : 0;
      const int32_t n = std::clamp<int32_t>(std::min<int32_t>(length, have), 0, 255);
      out->bytes[0] = uint8_t(n);
      if (n > 0) std::memcpy(out->bytes + 1, TbxHandleDeref(text), size_t(n));
      return;
    }
    default: std::memcpy(out->bytes, e, size_t(width)); return;
  }
}

// count elements of a from element first into a new chart value array.
int16_t ToChartArray(CtArea* area, const CtHostArray& a, int32_t first, int32_t count,
                     TbxHandle* out) {
  *out = {};
  if (const int16_t e = CtNewArray(area, 255, ChartTypeOf(a.type), count, out)) return e;
  const uint8_t state = TbxHandleGetState(a.storage);
  TbxHandleLock(a.storage);
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(a.storage));
  CtValueBuffer v;
  for (int32_t i = 0; i < count; ++i) {
    ElementOf(a, bytes, first + i, &v);
    CtSetElement(area, i + 1, v.bytes, *out);
  }
  TbxHandleSetState(a.storage, state);
  return 0;
}

bool IsCreatableType(int16_t type) {
  return (type >= 1 && type <= 8) || (type >= 100 && type <= 105);
}

// The checks every creation routine starts with.
int16_t CheckCreation(int16_t type, int16_t placement) {
  if (CtHostStackShort()) return kCtErrStackShort;
  if (!IsCreatableType(type)) return kErrBadType;
  if (placement < 1 || placement > 3) return kErrBadPlacement;
  return 0;
}

// The three arrays checked against each other, in the routine's order; the
// storage of each is checked against its count before any element is read.
int16_t CheckArrays(const CtHostArray& c, const CtHostArray& n, const CtHostArray& v) {
  if (!IsLabelArray(c.type)) return kCtErrBadArray;
  if (c.count < 1) return kErrNoCategories;
  if (!IsLabelArray(n.type)) return kCtErrBadArray;
  if (n.count < 1) return kErrNoSeries;
  if (!IsValueArray(v.type)) return kCtErrBadArray;
  if (int64_t(v.count) != int64_t(c.count) * n.count) return kErrNoSeries;
  if (!CtHostArrayFits(c) || !CtHostArrayFits(n) || !CtHostArrayFits(v)) return kCtErrBadArray;
  return 0;
}

// The values cut into one array per series, series after series.
int16_t SeriesOf(CtArea* area, const CtHostArray& values, int32_t categories, int32_t series,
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

// The data made into a chart record, its object added to the document; the
// data handles are the routine's until the record takes them, and every
// one is released on failure.
struct ChartData {
  TbxHandle series, categories, names;
};
int16_t AddChart(CtArea* area, int8_t type, int16_t placement, uint8_t flag1, uint8_t flag2,
                 const CtCreateArgs& args, ChartData* d, int32_t* result) {
  TbxHandle chart{}, object{};
  // The new chart's series take the area's default fills for this screen.
  CtPrepareDefaultFills(area);
  int16_t e = CtNewChartFromData(area, type, placement, flag1, flag2, args, d->series,
                                 d->categories, d->names, &chart);
  if (e == 0) *d = {};  // the record owns them now
  if (e == 0) e = CtNewChartObjectFromRecord(area, chart, &object);
  if (e == 0) chart = {};
  if (e == 0) e = CtPlaceChartObject(area, placement, object);
  if (e == 0) {
    *result = CtObjectOf(object)->id;
    return 0;
  }
  if (object) CtDisposeObject(area, &object);
  if (chart) CtDisposeChartRecord(area, &chart);
  CtDisposeArrayList(area, &d->series);
  CtDisposeArray(area, &d->categories);
  CtDisposeArray(area, &d->names);
  return e;
}

// ---- Tables and fields ------------------------------------------------------

int16_t CheckTable(int16_t table) {
  int16_t tables = 0;
  if (table < 1 || CtHostCountTables(&tables) != 0 || table > tables) return kCtErrBadTable;
  bool hidden = false;
  if (CtHostTableName(table, &hidden, nullptr) != 0) return kCtErrBadTable;
  return 0;
}

// A field of the table, visible, whose type passes allowed (else wrongType).
int16_t CheckField(int16_t table, int16_t field, bool (*allowed)(int16_t), int16_t wrongType) {
  int16_t fields = 0;
  if (field < 1 || CtHostCountFields(table, &fields) != 0 || field > fields) return kCtErrBadField;
  int16_t type = 0;
  int32_t flags = 0;
  if (CtHostFieldInfo(table, field, &type, &flags, nullptr, false) != 0) return kCtErrBadField;
  if (flags & 0x100) return kCtErrBadField;
  return allowed(type) ? 0 : wrongType;
}

bool CarriesValues(int16_t type) { return CtValueKindOfType(type) != 0; }

// A series field number from an element of a real, integer or long array.
int16_t FieldNumberOf(const CtHostArray& a, const uint8_t* bytes, int32_t i) {
  switch (a.type) {
    case kCtHostReals: {
      double v = 0;
      std::memcpy(&v, bytes + 8 * int64_t(i), 8);
      if (!(v == v)) return 0;
      return int16_t(std::lround(std::clamp(v, -32768.0, 32767.0)));
    }
    case kCtHostIntegers: {
      int16_t v = 0;
      std::memcpy(&v, bytes + 2 * int64_t(i), 2);
      return v;
    }
    default: {
      int32_t v = 0;
      std::memcpy(&v, bytes + 4 * int64_t(i), 4);
      return int16_t(std::clamp<int32_t>(v, -32768, 32767));
    }
  }
}

// The series field array checked and turned into a series list whose
// entries name their fields.
int16_t SeriesFieldList(int16_t table, const CtHostArray& a, TbxHandle* list) {
  *list = {};
  if (a.type != kCtHostReals && a.type != kCtHostIntegers && a.type != kCtHostLongs)
    return kCtErrBadArray;
  if (a.count >= 32768) return kErrTooManySeries;
  if (a.count == 0) return kErrNoSeries;
  if (!CtHostArrayFits(a)) return kCtErrBadArray;
  if (const int16_t e = CtNewSeriesList(a.count, list)) return e;
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(a.storage));
  for (int32_t i = 0; i < a.count; ++i) {
    const int16_t field = FieldNumberOf(a, bytes, i + 1);
    int16_t e = CheckField(table, field, &CarriesValues, kCtErrBadValueField);
    if (e == 0) CtSeriesPut(*list, i, CtSeriesEntry{field, {}, {}});
    if (e != 0) {
      CtDisposeHandle(*list);
      *list = {};
      return e;
    }
  }
  return 0;
}

}  // namespace

int16_t CtNewChartFromFields(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = kCtUndefined;
  const int16_t type = CtReadInteger(params[1]), placement = CtReadInteger(params[2]);
  if (const int16_t e = CheckCreation(type, placement)) return e;
  const int16_t table = CtReadInteger(params[3]), categoryField = CtReadInteger(params[4]);
  if (const int16_t e = CheckTable(table)) return e;
  if (const int16_t e =
          CheckField(table, categoryField, &CtCategoryFieldAllowed, kCtErrBadCategoryField))
    return e;
  ChartData d{};
  if (const int16_t e = SeriesFieldList(table, CtReadHostArray(params[5]), &d.series)) return e;
  const bool merge = CtReadInteger(params[6]) != 0;
  int16_t e =
      CtSeriesFromTableFields(area, table, categoryField, d.series, {}, &d.categories, &d.names);
  if (e == 0) {
    if (merge) e = CtGroupDuplicateCategories(area, d.categories, d.series);
    else if (CtArrayCount(d.categories) > kCtMaxMergeCount) e = kCtErrTooManyCategories;
  }
  if (e != 0) {
    CtDisposeArrayList(area, &d.series);
    CtDisposeArray(area, &d.categories);
    CtDisposeArray(area, &d.names);
    return e;
  }
  const CtCreateArgs args{{table, categoryField, 0, 0}};
  return AddChart(area, int8_t(type), placement, merge ? 1 : 0, 0, args, &d, result);
}

int16_t CtNewChartFromArrays(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = kCtUndefined;
  const int16_t type = CtReadInteger(params[1]), placement = CtReadInteger(params[2]);
  if (const int16_t e = CheckCreation(type, placement)) return e;
  const CtHostArray c = CtReadHostArray(params[3]);
  const CtHostArray n = CtReadHostArray(params[4]);
  const CtHostArray v = CtReadHostArray(params[5]);
  if (const int16_t e = CheckArrays(c, n, v)) return e;
  ChartData d{};
  int16_t e = ToChartArray(area, c, 1, c.count, &d.categories);
  if (e == 0) e = ToChartArray(area, n, 1, n.count, &d.names);
  if (e == 0) e = SeriesOf(area, v, c.count, n.count, &d.series);
  if (e != 0) {
    CtDisposeArray(area, &d.categories);
    CtDisposeArray(area, &d.names);
    return e;
  }
  return AddChart(area, int8_t(type), placement, 0, 0, CtCreateArgs{}, &d, result);
}

int16_t CtNewCrossChartFromFields(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = kCtUndefined;
  const int16_t type = CtReadInteger(params[1]), placement = CtReadInteger(params[2]);
  if (const int16_t e = CheckCreation(type, placement)) return e;
  const bool mergeCategories = CtReadInteger(params[3]) != 0;
  const bool mergeSeries = CtReadInteger(params[4]) != 0;
  const int16_t table = CtReadInteger(params[5]);
  const int16_t fields[3] = {CtReadInteger(params[6]), CtReadInteger(params[7]),
                             CtReadInteger(params[8])};
  if (const int16_t e = CheckTable(table)) return e;
  for (int k = 0; k < 2; ++k)
    if (const int16_t e =
            CheckField(table, fields[k], &CtCategoryFieldAllowed, kCtErrBadCategoryField))
      return e;
  if (const int16_t e = CheckField(table, fields[2], &CarriesValues, kCtErrBadValueField)) return e;
  TbxHandle arrays[3]{};
  int16_t e = CtThreeFieldsOfTable(area, table, fields[0], fields[1], fields[2], arrays);
  ChartData d{};
  if (e == 0)
    e = CtCrossTabulate(area, mergeCategories, mergeSeries, arrays[0], arrays[1], arrays[2],
                        &d.series);
  CtDisposeArray(area, &arrays[2]);
  if (e != 0) {
    CtDisposeArray(area, &arrays[0]);
    CtDisposeArray(area, &arrays[1]);
    return e;
  }
  d.categories = arrays[0];
  d.names = arrays[1];
  const CtCreateArgs args{{table, fields[0], fields[1], fields[2]}};
  return AddChart(area, int8_t(type), placement, mergeCategories ? 1 : 0, mergeSeries ? 1 : 0, args,
                  &d, result);
}

int16_t CtRefreshChartData(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  TbxHandle object{};
  if (const int16_t e = CtFindObject(area, kCtChart, CtReadLong(params[1]), &object)) return e;
  return CtUpdateChartData(area, CtReadInteger(params[2]) != 0, object);
}

int16_t CtGetChartType(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = kCtUndefined;
  TbxHandle object{};
  if (const int16_t e = CtFindObject(area, kCtChart, CtReadLong(params[1]), &object)) return e;
  const CtChartRec* c = CtChartOf(CtChartOfObject(object));
  if (c == nullptr) return kCtErrWrongKind;
  *result = c->chartType;
  return 0;
}

int16_t CtSetChartType(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  TbxHandle object{};
  if (const int16_t e = CtFindObject(area, kCtChart, CtReadLong(params[1]), &object)) return e;
  const CtChartRec* c = CtChartOf(CtChartOfObject(object));
  if (c == nullptr) return kCtErrWrongKind;
  const int16_t type = CtReadInteger(params[2]);
  // A chart keeps its family: flat types stay flat, 3-D types 3-D.
  const bool allowed = CtIsFlatType(c->chartType) ? ((type >= 1 && type <= 8) || type == 80)
                                                  : (type >= 100 && type <= 105);
  if (!allowed) return kErrBadType;
  return CtChangeObjectChartType(area, int8_t(type), object);
}

int16_t CtGetDocumentPicture(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = 0;
  const int32_t reference = CtReadLong(params[1]);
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

int16_t CtNewChartWithDialog(CtArea* area, int32_t* result, CtRoutineParams params) {
  // Shortage of memory is this routine's result, not its error.
  if (CtHostStackShort()) {
    *result = kCtErrStackShort;
    return 0;
  }
  *result = kCtUndefined;
  int32_t id = 0;
  const int16_t e = CtNewChartCommand(area, CtReadInteger(params[1]), &id);
  if (e == 0) *result = id;
  const TbxRect& r = area->contentRect;
  if (r.bottom > r.top && r.right > r.left) TbxInvalRect(r);
  return e;
}
