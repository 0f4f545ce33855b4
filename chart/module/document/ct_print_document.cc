#include "chart/module/document/ct_print_document.h"

#include <algorithm>
#include <cstring>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_host_data.h"
#include "chart/module/document/ct_print_status.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_pages.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_print_job.h"

namespace {

constexpr int32_t kOverlap = 1024;  // one pixel at zoom 1.0
constexpr int32_t kFirstPage = 62, kLastPage = 64, kCopies = 66, kSpooling = 68;
constexpr int32_t kPagesPerDocument = 128;

int16_t RecordValue(TbxHandle record, int32_t offset) {
  return CtHandleSize(record) >= kTbxPrintRecordSize ? CtLoad<int16_t>(CtHandleData(record), offset)
                                                     : int16_t(0);
}

void PageSize(CtArea* area, int32_t* w, int32_t* h) {
  TbxRect page{};
  CtPrintPageRect(&page, area->settings.pageSetup);
  *w = std::max<int32_t>(CtPixelsToUnits(int16_t(page.right - page.left)), kOverlap + 1);
  *h = std::max<int32_t>(CtPixelsToUnits(int16_t(page.bottom - page.top)), kOverlap + 1);
}

int32_t CeilDiv(int64_t a, int64_t b) { return int32_t(std::max<int64_t>((a + b - 1) / b, 1)); }

bool ListMeets(CtArea* area, TbxHandle list, const CtLongRect& rect) {
  for (int32_t i = 0; i < CtListCount(list); ++i)
    if (CtLongRectsOverlap(CtObjectBoundsOf(area, CtListAt(list, i)), rect)) return true;
  return false;
}

void PrintPage(CtArea* area, TbxPort port, const CtPageGeometry& g, TbxHandle list) {
  TbxPrintOpenPage(port);
  if (TbxPrintError() != 0) return;
  TbxPenMoveTo(-32000, -32000);
  CtSetDocOrigin(area, g.rect.left, g.rect.top);
  CtSetPortOrigin(area, g.offsetH, g.offsetV);
  CtDrawListInRect(area, g.rect, list);
  TbxPrintClosePage(port);
}

struct SavedState {
  uint8_t recording;
  TbxFixed zoom;
  int32_t docH, docV;
  int16_t portH, portV;
};

}  // namespace

void CtPageCounts(CtArea* area, int32_t* across, int32_t* down) {
  int32_t w = 0, h = 0;
  PageSize(area, &w, &h);
  const CtLongRectState& d = area->editor.docBounds;
  *across = CeilDiv(int64_t(d.right) - d.left, w);
  *down = CeilDiv(int64_t(d.top) - d.bottom, h);
}

void CtPageRect(CtArea* area, int32_t n, CtPageGeometry* out) {
  int32_t w = 0, h = 0, across = 1, down = 1;
  PageSize(area, &w, &h);
  CtPageCounts(area, &across, &down);
  const CtLongRectState& d = area->editor.docBounds;
  const int32_t column = area->settings.chartOptionB ? (n - 1) % across : (n - 1) / down;
  const int32_t row = area->settings.chartOptionB ? (n - 1) / across : (n - 1) % down;
  *out = CtPageGeometry{};
  // A page after the first starts one pixel before the end of the one
  // before it, so that nothing on the seam is lost.
  if (w < d.right - d.left) {
    out->rect.left = d.left + (w - kOverlap) * column;
    out->rect.right = out->rect.left + w;
  } else {
    out->rect.left = d.left;
    out->rect.right = d.right;
    out->offsetH = int16_t(CtUnitsToPixels((w + d.left - d.right) / 2));
    out->extentH = int16_t(CtUnitsToPixels(d.right - d.left) + out->offsetH + 1);
  }
  if (h < d.top - d.bottom) {
    out->rect.top = d.top - (h - kOverlap) * row;
    out->rect.bottom = out->rect.top - h;
  } else {
    out->rect.top = d.top;
    out->rect.bottom = d.bottom;
    out->offsetV = int16_t(CtUnitsToPixels((h + d.bottom - d.top) / 2));
    out->extentV = int16_t(CtUnitsToPixels(d.top - d.bottom) + out->offsetV + 1);
  }
}

int16_t CtPrintDocument(CtArea* area, bool progress, int16_t table, TbxHandle list) {
  const TbxHandle record = area->settings.pageSetup;
  if (!record) return kCtErrNoPageSetup;
  int32_t across = 1, down = 1;
  CtPageCounts(area, &across, &down);
  const int32_t pages = across * down;
  int32_t first = std::clamp<int32_t>(RecordValue(record, kFirstPage), 1, pages);
  int32_t last = std::clamp<int32_t>(RecordValue(record, kLastPage), 1, pages);
  if (RecordValue(record, kFirstPage) <= 0 && RecordValue(record, kLastPage) <= 0) {
    first = 1;
    last = pages;
  }
  const bool spooling = CtHandleSize(record) >= kTbxPrintRecordSize &&
                        static_cast<const uint8_t*>(CtHandleData(record))[kSpooling] == 1;
  const int32_t copies = spooling ? 1 : std::clamp<int32_t>(RecordValue(record, kCopies), 1, 999);
  const int32_t step = first <= last ? 1 : -1;

  SavedState saved{area->editor.recordingPicture, area->view.zoom, 0, 0, 0, 0};
  CtGetDocOrigin(area, &saved.docH, &saved.docV);
  CtGetPortOrigin(area, &saved.portH, &saved.portV);
  area->editor.recordingPicture = 1;
  CtSetZoom(area, 0x10000);
  const TbxNativeWindow status = progress ? CtOpenPrintStatus(area) : 0;

  PluginParamBlock begin = CtNewBlock();
  CtCallHost(556, &begin);
  TbxPrintValidate(record);
  TbxPort port = TbxPrintOpenDoc(record);
  int32_t records = 1, position = 0;
  if (table > 0) {
    CtHostSelectedRecordPosition(table, &position);
    CtHostRecordsInSelection(table, &records);
    CtHostFirstRecord(table);
  }
  int32_t printed = 0;
  for (int32_t r = 0; r < records && TbxPrintError() == 0; ++r) {
    CtShowPrintStatus(status, area, r + 1, table > 0 ? records : 0);
    // The texts that show host data follow the record.
    CtRefreshHostData(area, false, list);
    for (int32_t c = 0; c < copies && TbxPrintError() == 0; ++c) {
      for (int32_t n = first; TbxPrintError() == 0; n += step) {
        CtPageGeometry g{};
        CtPageRect(area, n, &g);
        if (ListMeets(area, list, g.rect)) {
          if (printed > 0 && printed % kPagesPerDocument == 0) {
            TbxPrintCloseDoc(port);
            if (spooling) TbxPrintSpoolFile(record);
            port = TbxPrintOpenDoc(record);
          }
          PrintPage(area, port, g, list);
          ++printed;
        }
        if (n == last) break;
      }
    }
    if (table > 0) CtHostNextRecord(table);
  }
  if (table > 0) CtHostGotoSelectedRecord(table, position);
  const int16_t error = TbxPrintError();
  if (port != 0) TbxPrintCloseDoc(port);
  if (spooling && error == 0) TbxPrintSpoolFile(record);
  PluginParamBlock end = CtNewBlock();
  CtCallHost(557, &end);
  CtSetZoom(area, saved.zoom);
  CtSetDocOrigin(area, saved.docH, saved.docV);
  CtSetPortOrigin(area, saved.portH, saved.portV);
  area->editor.recordingPicture = saved.recording;
  if (progress) CtClosePrintStatus(status);
  return error == kTbxPrintCancelled ? int16_t(kCtErrCancelled) : error;
}

namespace {

int16_t ReadInteger(const void* p) {
  int16_t v = 0;
  if (p != nullptr) std::memcpy(&v, p, 2);
  return v;
}

int16_t RunJobDialog(CtArea* area, bool dialog) {
  if (!dialog) return 0;
  PluginParamBlock begin = CtNewBlock();
  CtCallHost(556, &begin);
  const bool accepted = TbxPrintJobDialog(area->settings.pageSetup);
  PluginParamBlock end = CtNewBlock();
  CtCallHost(557, &end);
  return accepted ? int16_t(0) : int16_t(kCtErrCancelled);
}

}  // namespace

int16_t CtPrintAreaRoutine(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  if (!area->settings.pageSetup) return kCtErrNoPageSetup;
  if (const int16_t e = RunJobDialog(area, ReadInteger(params[2]) != 0); e != 0) return e;
  return CtPrintDocument(area, ReadInteger(params[1]) != 0, 0, area->objectList);
}

int16_t CtPrintMergeRoutine(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  if (!area->settings.pageSetup) return kCtErrNoPageSetup;
  const int16_t table = ReadInteger(params[1]);
  // The table choice of the merge dialog is the editor's; a routine names
  // its table.
  if (table <= 0) return kCtErrBadTable;
  if (const int16_t e = RunJobDialog(area, ReadInteger(params[3]) != 0); e != 0) return e;
  return CtPrintDocument(area, ReadInteger(params[2]) != 0, table, area->objectList);
}
