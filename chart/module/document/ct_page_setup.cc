#include "chart/module/document/ct_page_setup.h"

#include <algorithm>

#include "chart/module/dialogs/ct_dialog_support.h"
#include "chart/module/dialogs/ct_preferences_dialog.h"
#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_print_document.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_scrolling.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/host/ct_host_helpers.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/support/ct_pages.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_print_job.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kMergeTitleItem = 29, kMergeMessageItem = 13;
// The host is told that printing begins and ends around a printing dialog.
template <class Dialog>
bool AroundPrinting(Dialog dialog) {
  PluginParamBlock begin = CtNewBlock();
  CtCallHost(556, &begin);
  const bool accepted = dialog();
  PluginParamBlock end = CtNewBlock();
  CtCallHost(557, &end);
  return accepted;
}

void PageUnits(CtArea* area, int32_t* w, int32_t* h) {
  TbxRect page{};
  CtPrintPageRect(&page, area->settings.pageSetup);
  *w = CtPixelsToUnits(int16_t(page.right - page.left));
  *h = CtPixelsToUnits(int16_t(page.bottom - page.top));
}

int16_t TableOfListed(int32_t n) {
  if (n < 1) return 0;
  return CtHostHasVirtualStructure() ? CtHostVirtualToTable(int16_t(n))
                                     : CtVisibleTableNumber(int16_t(n));
}

int32_t ListedOfTable(int16_t table) {
  if (table < 1) return 0;
  if (CtHostHasVirtualStructure()) return CtHostTableToVirtual(table);
  for (int16_t n = 1; n < 32767; ++n) {
    const int16_t t = CtVisibleTableNumber(n);
    if (t == table) return n;
    if (t < 1) break;
  }
  return 0;
}

// The merge dialog's message and buttons for the table chosen.
void RefreshMerge(int32_t dialog, int16_t table) {
  int32_t records = 0;
  if (table > 0) CtHostRecordsInSelection(table, &records);
  uint8_t message[256] = {0};
  if (table > 0) CtMergeMessage(records, message);
  CtHostSetDialogString(dialog, "vMessage", message);
  CtHostEnableObject(dialog, "vOK", table > 0);
  CtHostEnableObject(dialog, "vSearch", table > 0);
  CtHostEnableObject(dialog, "vSort", table > 0 && records > 0);
}

}  // namespace

void CtSetPageMargins(CtArea* area) {
  TbxRect page{}, paper{};
  CtPrintPageRect(&page, area->settings.pageSetup);
  CtPrintPaperRect(&paper, area->settings.pageSetup);
  int16_t* m = area->editor.pageMargins;
  m[0] = int16_t(page.top - paper.top);
  m[1] = int16_t(page.left - paper.left);
  m[2] = int16_t(paper.bottom - page.bottom);
  m[3] = int16_t(paper.right - page.right);
}

int16_t CtPageSetup(CtArea* area) {
  const TbxHandle record = area->settings.pageSetup;
  if (!record) return kCtErrNoPageSetup;
  int32_t oldW = 0, oldH = 0;
  PageUnits(area, &oldW, &oldH);
  if (!AroundPrinting([record] { return TbxPrintStyleDialog(record); })) return kCtErrCancelled;
  CtInvalidateRect(area, area->areaRect);
  CtSetPageMargins(area);
  int32_t w = 0, h = 0;
  PageUnits(area, &w, &h);
  if (w != oldW || h != oldH) {
    const int32_t maximum = CtMaxDocumentLength(area);
    CtResizeDocument(area, std::min(w, maximum), std::min(h, maximum));
    if (area->kind != kCtAreaRoutine && area->hostWindow != 0) CtSetupScrollBars(area);
  }
  CtMarkChanged(area);
  return 0;
}

int16_t CtPrintCommand(CtArea* area) {
  const TbxHandle record = area->settings.pageSetup;
  if (!record) return kCtErrNoPageSetup;
  if (!AroundPrinting([record] { return TbxPrintJobDialog(record); })) return kCtErrCancelled;
  return CtPrintDocument(area, true, 0, area->objectList);
}

int16_t CtPrintMergeCommand(CtArea* area) {
  const TbxHandle record = area->settings.pageSetup;
  if (!record) return kCtErrNoPageSetup;
  int16_t table = 0;
  if (!CtMergeSelectionDialog(area, &table)) return kCtErrCancelled;
  if (!AroundPrinting([record] { return TbxPrintJobDialog(record); })) return kCtErrCancelled;
  return CtPrintDocument(area, true, table, area->objectList);
}

void CtMergeMessage(int32_t count, TbxPString out) {
  TbxStringListGetItem(out, kCtDialogTexts, kMergeMessageItem);
  uint8_t number[256] = {0};
  CtNumberToString(count, number);
  static const uint8_t kMarker[] = {2, '^', '0'};
  CtReplacePString(kMarker, number, out);
}

bool CtMergeSelectionDialog(CtArea* area, int16_t* table) {
  // The table the area's chart data comes from, else none at first.
  int16_t chosen = area->boundTable > 0 ? area->boundTable : 0;
  CtDialog d;
  if (!d.Open("ct_MergeSelection", kMergeTitleItem)) return false;
  const int32_t dialog = d.dialog();
  CtHostRetainDialog(dialog);
  CtHostFillTableList(dialog, "vList", CtHostHasVirtualStructure());
  CtHostSetDialogLong(dialog, "vList", ListedOfTable(chosen));
  RefreshMerge(dialog, chosen);
  CtHostReleaseDialog(dialog);
  while (d.Step()) {
    CtHostRetainDialog(dialog);
    if (d.Hit("vList")) chosen = TableOfListed(CtHostGetDialogLong(dialog, "vList"));
    else if (d.Hit("vSort") && chosen > 0) CtHostOrderBy(chosen);
    else if (d.Hit("vSearch") && chosen > 0) CtHostQuery(chosen);
    RefreshMerge(dialog, chosen);
    CtHostReleaseDialog(dialog);
  }
  if (d.cancelled() || chosen <= 0) return false;
  *table = chosen;
  return true;
}
