#include "chart/module/data/ct_chart_builders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_parse_date.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/support/ct_memory.h"

namespace {

constexpr uint8_t kCR = 13, kLF = 10, kTab = 9;
constexpr int32_t kMaxShape = 32767;

// ---- Host values --------------------------------------------------------------

// Stores a host value as element index of array (of the value's type).
void StoreValue(CtArea* area, TbxHandle array, int32_t index, CtTypedValue* v) {
  uint8_t* e = CtElementAddress(array, index);
  if (e == nullptr) return;
  switch (CtArrayType(array)) {
    case kCtAlpha: {
      const int32_t max = CtArrayElementSize(array) - 1;
      const uint8_t n = uint8_t(std::min<int32_t>(v->string[0], max));
      e[0] = n;
      std::memcpy(e + 1, v->string + 1, n);
      break;
    }
    case kCtReal:
      CtStore(e, 0,
              v->type == kCtReal      ? v->real
              : v->type == kCtInteger ? double(v->integer)
                                      : double(v->longValue));
      break;
    case kCtTextType:
      // The array owns the text from now on.
      CtStore<int16_t>(e, 0, v->textLength);
      CtStore(e, 2, v->handle);
      v->handle = {};
      break;
    case kCtDate: std::memcpy(e, v->date, 6); break;
    case kCtBoolean: e[0] = v->boolean; break;
    case kCtInteger: CtStore<int16_t>(e, 0, v->integer); break;
    case kCtLong:
    case kCtTime:
      CtStore<int32_t>(e, 0, v->type == kCtInteger ? int32_t(v->integer) : v->longValue);
      break;
    default: break;
  }
  (void)area;
}

int16_t NewFieldArray(CtArea* area, int16_t table, int16_t field, int32_t n, TbxHandle* out) {
  int16_t type = 0, length = 0;
  if (const int16_t e = CtHostFieldType(table, field, &type); e != 0) return e;
  if (type == kCtAlpha) CtHostFieldLength(table, field, &length);
  return CtNewArray(area, length, type, n, out);
}

// The text of a formula or expression entry.
std::vector<char> SourceText(TbxHandle data) {
  const auto* bytes = static_cast<const char*>(CtHandleData(data));
  return bytes != nullptr ? std::vector<char>(bytes, bytes + CtHandleSize(data))
                          : std::vector<char>{};
}

int16_t Evaluate(TbxHandle data, CtTypedValue* out) {
  const std::vector<char> text = SourceText(data);
  return CtHostEvaluate(text.data(), int32_t(text.size()), out);
}

// Walks the selection of table from its first record, calling visit with
// the record's 1-based number; the host's position is restored.
template <class Visit>
int16_t WalkSelection(int16_t table, int32_t n, Visit visit) {
  int32_t saved = 0;
  const bool restore = CtHostSelectedRecordPosition(table, &saved) == 0;
  int16_t e = CtHostFirstRecord(table);
  for (int32_t j = 1; e == 0 && j <= n; ++j) {
    e = visit(j);
    if (e == 0 && j < n) e = CtHostNextRecord(table);
  }
  if (restore) CtHostGotoSelectedRecord(table, saved);
  return e;
}

void DisposeSeriesArrays(CtArea* area, TbxHandle sources) {
  for (int32_t i = 0; i < CtSeriesCount(sources); ++i) {
    CtSeriesEntry s = CtSeriesAt(sources, i);
    CtDisposeArray(area, &s.values);
    CtSeriesPut(sources, i, s);
  }
}

// ---- Text cells ---------------------------------------------------------------------

struct Span {
  int32_t at, length;
};

// Every row's cells; false when the rows disagree with the first one.
bool SplitCells(const uint8_t* text, int32_t length, std::vector<Span>* cells, int32_t* columns,
                int32_t* rows) {
  cells->clear();
  *columns = 0;
  *rows = 0;
  int32_t inRow = 0, start = 0;
  bool agree = true;
  auto endRow = [&](int32_t end) {
    cells->push_back({start, end - start});
    ++inRow;
    if (*rows == 0) *columns = inRow;
    else if (inRow != *columns) agree = false;
    ++*rows;
    inRow = 0;
  };
  int32_t i = 0;
  while (i < length) {
    const uint8_t c = text[i];
    if (c == kTab) {
      cells->push_back({start, i - start});
      ++inRow;
      start = ++i;
    } else if (c == kCR) {
      endRow(i);
      ++i;
      if (i < length && text[i] == kLF) ++i;
      start = i;
    } else {
      ++i;
    }
  }
  // The last row may end at the end of the text; an empty text is one cell.
  if (start < length || inRow > 0 || *rows == 0) endRow(length);
  return agree;
}

bool ParseNumber(const uint8_t* s, int32_t n, double* out, bool* hasPoint) {
  const uint8_t point = gCtGlobals != nullptr && gCtGlobals->decimalPoint != 0
                            ? uint8_t(gCtGlobals->decimalPoint)
                            : '.';
  int32_t i = 0;
  while (i < n && s[i] == ' ') ++i;
  while (n > i && s[n - 1] == ' ') --n;
  bool negative = false;
  if (i < n && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  double v = 0, scale = 1;
  int digits = 0;
  *hasPoint = false;
  for (; i < n; ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      ++digits;
      if (*hasPoint) {
        scale /= 10;
        v += (s[i] - '0') * scale;
      } else {
        v = v * 10 + (s[i] - '0');
      }
    } else if (s[i] == point && !*hasPoint) {
      *hasPoint = true;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  *out = negative ? -v : v;
  return true;
}

// The text's bytes with its trailing row ends dropped.
int32_t TrimmedLength(const uint8_t* text, int32_t length) {
  while (length > 0 && (text[length - 1] == kCR || text[length - 1] == kLF)) --length;
  return length;
}

// A parsed cell without its text (an alpha cell's text stays in the
// input): type -1 empty, else 0 alpha, 1 real, 4 date, 8 integer, 9 long.
struct Cell {
  int16_t type = -1;
  double number = 0;
  int16_t date[3] = {0, 0, 0};
};

// Only a cell holding a slash can be a date, so the date parser runs only
// for those.
void ParseSpan(const uint8_t* s, int32_t n, Cell* out) {
  *out = Cell{};
  if (n <= 0) return;
  if (std::memchr(s, '/', size_t(n)) != nullptr) {
    uint8_t text[256];
    text[0] = uint8_t(std::min<int32_t>(n, 255));
    std::memcpy(text + 1, s, text[0]);
    if (n <= 255 && CtParseDate(text, &out->date[0], &out->date[1], &out->date[2])) {
      out->type = kCtDate;
      return;
    }
  }
  bool point = false;
  if (!ParseNumber(s, n, &out->number, &point)) {
    out->type = kCtAlpha;
    return;
  }
  const double v = out->number;
  if (point || v < -2147483648.0 || v > 2147483647.0) out->type = kCtReal;
  else if (v >= -32768 && v <= 32767) out->type = kCtInteger;
  else out->type = kCtLong;
}

struct Inferred {
  int16_t type = -1;  // no value yet
  int32_t longest = 0;
};

// The cells of one column (rows firstRow on) or of the first row (columns
// 1 on).
struct Line {
  int32_t first, count, step, origin;
  size_t At(int32_t k) const { return size_t(origin + k * step); }
};

Line ColumnLine(int32_t columns, int32_t rows, int32_t column) {
  return {1, rows, columns, column};
}
Line HeaderLine(int32_t columns) { return {1, columns, 1, 0}; }

Inferred InferType(const std::vector<Span>& spans, const std::vector<Cell>& cells,
                   const Line& line) {
  Inferred r;
  bool sawDate = false, sawNumber = false;
  for (int32_t k = line.first; k < line.count; ++k) {
    const size_t at = line.At(k);
    r.longest = std::max(r.longest, std::min<int32_t>(spans[at].length, 255));
    const int16_t type = cells[at].type;
    if (r.type == kCtAlpha || type < 0) continue;
    const bool date = type == kCtDate, number = !date && type != kCtAlpha;
    if (r.type < 0) {
      r.type = type;
    } else if (type == kCtAlpha) {
      r.type = kCtAlpha;
    } else if (type == kCtReal) {
      r.type = sawDate ? kCtAlpha : kCtReal;
    } else if (date) {
      if (sawNumber) r.type = kCtAlpha;
    } else if (type == kCtInteger) {
      if (sawDate) r.type = kCtAlpha;
    } else if (type == kCtLong) {
      r.type = sawDate ? kCtAlpha : r.type == kCtReal ? kCtReal : kCtLong;
    }
    sawDate |= date;
    sawNumber |= number;
  }
  return r;
}

// Stores a parsed cell as element index of an array of any type; cells
// that do not parse as the array's kind store its zero value.
void StoreCell(const Cell& cell, const uint8_t* text, int32_t length, TbxHandle array,
               int32_t index) {
  uint8_t* e = CtElementAddress(array, index);
  if (e == nullptr || cell.type < 0) return;
  const bool numeric = cell.type == kCtReal || cell.type == kCtInteger || cell.type == kCtLong;
  switch (CtArrayType(array)) {
    case kCtAlpha: {
      const uint8_t n = uint8_t(std::min<int32_t>({length, 255, CtArrayElementSize(array) - 1}));
      e[0] = n;
      std::memcpy(e + 1, text, n);
      break;
    }
    case kCtReal:
      if (numeric) CtStore(e, 0, cell.number);
      break;
    case kCtDate:
      if (cell.type == kCtDate) std::memcpy(e, cell.date, 6);
      break;
    case kCtInteger:
      if (numeric)
        CtStore<int16_t>(e, 0, int16_t(std::clamp(std::trunc(cell.number), -32768.0, 32767.0)));
      break;
    case kCtLong:
      if (numeric)
        CtStore<int32_t>(e, 0,
                         int32_t(std::clamp(std::trunc(cell.number), -2147483648.0, 2147483647.0)));
      break;
    default: break;
  }
}

bool IsSeriesType(int16_t t) {
  return t == kCtReal || t == kCtDate || t == kCtInteger || t == kCtLong;
}

// The cells of a text, split and parsed once.
struct Table {
  const uint8_t* text = nullptr;
  std::vector<Span> spans;
  std::vector<Cell> cells;
  int32_t columns = 0, rows = 0;
};

// 57 unless the text is a rectangular table of 2 to 32767 columns and rows.
int16_t ReadTable(TbxHandle handle, Table* t) {
  t->text = static_cast<const uint8_t*>(CtHandleData(handle));
  const int32_t length = t->text != nullptr ? TrimmedLength(t->text, CtHandleSize(handle)) : 0;
  if (!SplitCells(t->text, length, &t->spans, &t->columns, &t->rows) || t->columns < 2 ||
      t->rows < 2 || t->columns > kMaxShape || t->rows > kMaxShape)
    return kCtErrNotATable;
  t->cells.resize(t->spans.size());
  for (size_t i = 0; i < t->spans.size(); ++i)
    ParseSpan(t->text + t->spans[i].at, t->spans[i].length, &t->cells[i]);
  return 0;
}

// An array of a line's cells.
int16_t FillArray(CtArea* area, const Table& t, const Line& line, bool seriesOnly, TbxHandle* out) {
  const Inferred inferred = InferType(t.spans, t.cells, line);
  const int16_t type = inferred.type < 0 ? int16_t(kCtInteger) : inferred.type;
  if (seriesOnly && !IsSeriesType(type)) return kCtErrSeriesText;
  const int32_t n = line.count - 1;
  if (const int16_t e = CtNewArray(area, int16_t(inferred.longest), type, n, out); e != 0) return e;
  for (int32_t k = 1; k <= n; ++k) {
    const size_t at = line.At(k);
    StoreCell(t.cells[at], t.text + t.spans[at].at, t.spans[at].length, *out, k);
  }
  return 0;
}

}  // namespace

int16_t CtValueKindOfType(int16_t type) {
  if (type == kCtReal || type == kCtInteger || type == kCtLong) return 1;
  return type == kCtDate ? 2 : 0;
}

bool CtCategoryFieldAllowed(int16_t type) {
  return type >= 0 && type <= 11 && type != 3 && type != 5 && type != 7 && type != 10;
}

// ---- Host tables -------------------------------------------------------------------

int16_t CtSeriesFromTableFields(CtArea* area, int16_t table, int16_t categoryField,
                                TbxHandle sources, TbxHandle keep, TbxHandle* categories,
                                TbxHandle* names) {
  *categories = {};
  *names = {};
  int32_t n = 0;
  if (const int16_t e = CtHostRecordsInSelection(table, &n); e != 0) return e;
  if (n <= 0) return kCtErrNoRecords;
  int16_t e = NewFieldArray(area, table, categoryField, n, categories);
  const int32_t count = CtSeriesCount(sources);
  for (int32_t i = 0; e == 0 && i < count; ++i) {
    CtSeriesEntry s = CtSeriesAt(sources, i);
    if (s.source >= 1) {
      e = NewFieldArray(area, table, s.source, n, &s.values);
    } else if (keep) {
      // Kept values: the chart's own, as many as there are records.
      e = CtDuplicateArray(area, CtSeriesAt(keep, i).values, &s.values);
      if (e == 0 && !s.values) e = CtNewArray(area, 0, kCtReal, n, &s.values);
      if (e == 0) e = CtSetArrayCount(s.values, n);
    } else {
      CtTypedValue v{};
      e = Evaluate(s.data, &v);
      if (e == 0) e = CtNewArray(area, 255, v.type < 0 ? int16_t(kCtReal) : v.type, n, &s.values);
      if (v.type == kCtTextType) CtDisposeHandle(v.handle);
    }
    CtSeriesPut(sources, i, s);
  }
  if (e == 0)
    e = WalkSelection(table, n, [&](int32_t j) -> int16_t {
      CtTypedValue v{};
      if (int16_t r = CtHostGetFieldValue(table, categoryField, &v); r != 0) return r;
      StoreValue(area, *categories, j, &v);
      CtDisposeHandle(v.handle);
      for (int32_t i = 0; i < count; ++i) {
        const CtSeriesEntry s = CtSeriesAt(sources, i);
        if (s.source < 1 && keep) continue;
        CtTypedValue x{};
        const int16_t r =
            s.source >= 1 ? CtHostGetFieldValue(table, s.source, &x) : Evaluate(s.data, &x);
        if (r != 0) return r;
        StoreValue(area, s.values, j, &x);
        CtDisposeHandle(x.handle);
      }
      return 0;
    });
  if (e == 0) e = CtSeriesNamesFromSources(area, table, sources, names);
  if (e != 0) {
    CtDisposeArray(area, categories);
    CtDisposeArray(area, names);
    DisposeSeriesArrays(area, sources);
  }
  return e;
}

int16_t CtThreeFieldsOfTable(CtArea* area, int16_t table, int16_t f1, int16_t f2, int16_t f3,
                             TbxHandle out[3]) {
  out[0] = out[1] = out[2] = {};
  int32_t n = 0;
  if (const int16_t e = CtHostRecordsInSelection(table, &n); e != 0) return e;
  if (n <= 0) return kCtErrNoRecords;
  const int16_t fields[3] = {f1, f2, f3};
  int16_t e = 0;
  for (int k = 0; e == 0 && k < 3; ++k) e = NewFieldArray(area, table, fields[k], n, &out[k]);
  if (e == 0)
    e = WalkSelection(table, n, [&](int32_t j) -> int16_t {
      for (int k = 0; k < 3; ++k) {
        CtTypedValue v{};
        if (int16_t r = CtHostGetFieldValue(table, fields[k], &v); r != 0) return r;
        StoreValue(area, out[k], j, &v);
        CtDisposeHandle(v.handle);
      }
      return 0;
    });
  if (e != 0)
    for (int k = 0; k < 3; ++k) CtDisposeArray(area, &out[k]);
  return e;
}

int16_t CtSeriesNamesFromSources(CtArea* area, int16_t table, TbxHandle sources, TbxHandle* out) {
  const int32_t n = CtSeriesCount(sources);
  int32_t longest = 31;
  for (int32_t i = 0; i < n; ++i)
    if (CtSeriesAt(sources, i).source < 1)
      longest = std::max(longest, CtHandleSize(CtSeriesAt(sources, i).data));
  const int16_t max = int16_t(std::min<int32_t>(longest + 1, 255));
  if (const int16_t e = CtNewArray(area, max, kCtAlpha, n, out); e != 0) return e;
  const bool visible = CtHostHasVirtualStructure();
  for (int32_t i = 0; i < n; ++i) {
    const CtSeriesEntry s = CtSeriesAt(sources, i);
    uint8_t name[256] = {0};
    if (s.source < 1) {
      const std::vector<char> text = SourceText(s.data);
      name[0] = uint8_t(std::min<size_t>(text.size(), 255));
      std::memcpy(name + 1, text.data(), name[0]);
    } else {
      int16_t type = 0;
      int32_t flags = 0;
      if (CtHostFieldInfo(table, s.source, &type, &flags, name, visible) != 0) name[0] = 0;
    }
    CtSetElement(area, i + 1, name, *out);
  }
  return 0;
}

int16_t CtGroupDuplicateCategories(CtArea* area, TbxHandle categories, TbxHandle seriesList) {
  TbxHandle map{};
  if (const int16_t e = CtMergeCategories(area, &map, categories); e != 0) return e;
  if (!map) return 0;
  const int16_t e = CtSumSeriesByMap(area, map, seriesList);
  CtDisposeHandle(map);
  return e;
}

int16_t CtCrossTabulate(CtArea* area, bool mergeFirst, bool mergeSecond, TbxHandle categoryKeys,
                        TbxHandle seriesKeys, TbxHandle values, TbxHandle* out) {
  *out = {};
  if (CtArrayCount(categoryKeys) > kCtMaxMergeCount) return kCtErrTooManyCategories;
  if (CtArrayCount(seriesKeys) > kCtMaxMergeCount) return kCtErrTooManySeriesKeys;
  TbxHandle categoryMap{}, seriesMap{};
  int16_t e = mergeFirst ? CtMergeCategories(area, &categoryMap, categoryKeys) : 0;
  if (e == 0 && mergeSecond) e = CtMergeCategories(area, &seriesMap, seriesKeys);
  if (e == kCtErrTooManyCategories && mergeSecond && categoryMap) e = kCtErrTooManySeriesKeys;
  if (e == 0)
    e = CtBuildSeriesByCells(area, values, seriesMap, categoryMap, CtArrayCount(seriesKeys),
                             CtArrayCount(categoryKeys), out);
  CtDisposeHandle(categoryMap);
  CtDisposeHandle(seriesMap);
  return e;
}

int16_t CtNewChartFromData(CtArea* area, int8_t type, int16_t option, uint8_t flag1, uint8_t flag2,
                           const CtCreateArgs& args, TbxHandle series, TbxHandle categories,
                           TbxHandle names, TbxHandle* chart) {
  TbxRect bounds{};
  if (option == 3) {
    const CtLongRectState& d = area->editor.docBounds;
    CtDocToPortRect(area, CtLongRect{d.top, d.left, d.bottom, d.right}, &bounds);
  } else {
    const TbxRect& c = area->contentRect;
    const TbxRect& w = area->editor.windowRect;
    const int16_t width = std::max<int16_t>(int16_t(c.right - c.left), int16_t(w.right - w.left));
    const int16_t height = std::max<int16_t>(int16_t(c.bottom - c.top), int16_t(w.bottom - w.top));
    bounds = {c.top, c.left, int16_t(c.top + height), int16_t(c.left + width)};
  }
  bounds = {int16_t(bounds.top + 10), int16_t(bounds.left + 10), int16_t(bounds.bottom - 10),
            int16_t(bounds.right - 10)};
  if (bounds.bottom <= bounds.top || bounds.right <= bounds.left) bounds = {};
  if (const int16_t e = CtNewChartRecord(area, type, uint8_t(option), bounds, args, series,
                                         categories, names, chart);
      e != 0)
    return e;
  CtChartRec* c = CtChartOf(*chart);
  c->srcMergeCategories = flag1;
  c->srcMergeSeries = flag2;
  if (option == 1) CtSetChartBounds(area, bounds, *chart);
  return 0;
}

// ---- Text ----------------------------------------------------------------------------

void CtParseCell(const uint8_t* cell, int32_t length, CtParsedCell* out) {
  Cell c;
  ParseSpan(cell, length, &c);
  out->type = c.type;
  if (c.type < 0) return;
  out->text[0] = uint8_t(std::min<int32_t>(length, 255));
  std::memcpy(out->text + 1, cell, out->text[0]);
  std::memcpy(out->date, c.date, sizeof out->date);
  out->real = c.number;
  out->integer = c.type == kCtInteger ? int16_t(c.number) : int16_t(0);
  out->longValue = c.type == kCtLong || c.type == kCtInteger ? int32_t(c.number) : 0;
}

bool CtTextShape(const uint8_t* text, int32_t length, int32_t* columns, int32_t* rows) {
  std::vector<Span> cells;
  return SplitCells(text, length, &cells, columns, rows);
}

int16_t CtImportTextAsChartData(CtArea* area, TbxHandle textHandle, TbxHandle* series,
                                TbxHandle* categories, TbxHandle* names) {
  *series = *categories = *names = {};
  Table t;
  if (const int16_t e = ReadTable(textHandle, &t); e != 0) return e;
  int16_t e = CtNewSeriesList(t.columns - 1, series);
  for (int32_t c = 1; e == 0 && c < t.columns; ++c) {
    CtSeriesEntry s{};
    e = FillArray(area, t, ColumnLine(t.columns, t.rows, c), true, &s.values);
    CtSeriesPut(*series, c - 1, s);
  }
  if (e == 0) e = FillArray(area, t, ColumnLine(t.columns, t.rows, 0), false, categories);
  if (e == 0) e = FillArray(area, t, HeaderLine(t.columns), false, names);
  if (e != 0) {
    CtDisposeArrayList(area, series);
    CtDisposeArray(area, categories);
    CtDisposeArray(area, names);
  }
  return e;
}

int16_t CtImportThreeTextColumns(CtArea* area, TbxHandle textHandle, int32_t key1, int32_t key2,
                                 int32_t valueColumn, TbxHandle out[3]) {
  out[0] = out[1] = out[2] = {};
  Table t;
  if (const int16_t e = ReadTable(textHandle, &t); e != 0) return e;
  const int32_t wanted[3] = {key1, key2, valueColumn};
  int16_t e = 0;
  for (int k = 0; e == 0 && k < 3; ++k) {
    if (wanted[k] < 1 || wanted[k] > t.columns) {
      e = kCtErrNotATable;
      break;
    }
    e = FillArray(area, t, ColumnLine(t.columns, t.rows, wanted[k] - 1), k == 2, &out[k]);
  }
  if (e != 0)
    for (int k = 0; k < 3; ++k) CtDisposeArray(area, &out[k]);
  return e;
}

// ---- Linked objects ------------------------------------------------------------------------

bool CtUpdateLinkedObjects(CtArea* area, TbxHandle list) {
  bool any = false;
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    if (CtObjectKindOf(o) == kCtGroup) {
      const TbxHandle members = CtObjectHandleField(o, kCtGroupMembers);
      if (CtUpdateLinkedObjects(area, members)) {
        CtSetObjectChanged(area, true, o);
        CtUpdateBounds(area, o);
        any = true;
      }
      continue;
    }
    CtObjectLink link{};
    CtGetObjectLink(area, &link, o);
    if (link.name[0] == 0) continue;
    // This host serves no linked data: the request fails and the link is
    // dropped, the object keeping its last content.
    TbxHandle data{};
    if (CtHostSubscribe(link.name, &data) != 0 || !data) {
      CtClearObjectLink(area, o);
      continue;
    }
    CtDisposeHandle(data);
    CtClearObjectLink(area, o);
  }
  return any;
}

bool CtListHasPublishedContent(CtArea* area, TbxHandle list) {
  for (int32_t i = CtListCount(list) - 1; i >= 0; --i) {
    const TbxHandle o = CtListAt(list, i);
    const uint8_t kind = CtObjectKindOf(o);
    if (kind == kCtGroup &&
        CtListHasPublishedContent(area, CtObjectHandleField(o, kCtGroupMembers)))
      return true;
    if (kind == kCtText && CtObjectHandleField(o, kCtTextAttachments)) return true;
  }
  return false;
}
