// Outside text that becomes chart data: tab-separated rows pasted, typed or
// delivered through a link, imported as a table (categories, series names,
// one series per column) and as three columns to cross-tabulate, then
// merged and cross-tabulated as a chart would.
#include <cstddef>
#include <cstdint>

#include "chart/module/data/ct_chart_builders.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/support/ct_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  TbxHandle text = CtNewHandleLocked(int32_t(size));
  if (!text) return 0;
  CtBlockMove(data, CtHandleData(text), int32_t(size));
  TbxHandle series{}, categories{}, names{};
  if (CtImportTextAsChartData(nullptr, text, &series, &categories, &names) == 0) {
    CtGroupDuplicateCategories(nullptr, categories, series);
    CtDisposeArrayList(nullptr, &series);
    CtDisposeArray(nullptr, &categories);
    CtDisposeArray(nullptr, &names);
  }
  TbxHandle columns[3]{};
  if (CtImportThreeTextColumns(nullptr, text, 1, 2, 3, columns) == 0) {
    TbxHandle list{};
    if (CtCrossTabulate(nullptr, true, true, columns[0], columns[1], columns[2], &list) == 0)
      CtDisposeArrayList(nullptr, &list);
    for (TbxHandle& h : columns) CtDisposeArray(nullptr, &h);
  }
  CtParsedCell cell;
  CtParseCell(data, int32_t(size), &cell);
  CtDisposeHandle(text);
  return 0;
}
