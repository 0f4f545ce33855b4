#include "chart/module/routines/ct_dispatch.h"

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/support/ct_surfaces.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_ports.h"

namespace {

// This host serves no mode request (service 80): its answer stands as a
// value no area remembers, so a bound area keeps or gets its offscreen
// window at its first routine.
constexpr int16_t kCtUnknownHostMode = -1;

TbxPort AreaPort(const CtArea& area) {
  if (area.ownWindow != 0) return area.ownWindow;
  if (area.chartWindow != 0) return area.chartWindow;
  return area.hostWindow;
}

void GiveBoundAreaAWindow(CtArea* area) {
  if (area->unbound || area->ownWindow != 0 || area->hostMode == kCtUnknownHostMode) return;
  TbxPort port = 0;
  if (CtNewOffscreenWindow(&port) != 0) return;
  area->ownWindow = port;
  area->ownWindowTemporary = 1;
}

// Clips the current port to rect; a clip that is that rectangle already is
// kept (most routines run with the same clip as the one before).
void ClipTo(TbxPort port, const TbxRect& rect) {
  if (!TbxPortClipIsRect(port, rect)) TbxPortSetClip(TbxRegion::FromRect(rect));
}

void ClipToContent(TbxPort port, const CtArea& area) {
  const TbxRect& r = area.contentRect;
  ClipTo(port, r.bottom > r.top && r.right > r.left ? r : TbxPortRect());
}

int16_t RunAreaHandler(int16_t routine, CtAreaHandler handler, CtRoutineParams params,
                       int32_t* result) {
  const int32_t reference =
      params != nullptr && params[0] != nullptr ? *static_cast<int32_t*>(params[0]) : 0;
  const TbxHandle handle = CtAreaFromReference(reference);
  if (!handle || !CtMakeAreaCurrent(handle)) return kCtErrNoArea;
  CtArea* area = CtAreaOf(handle);
  const TbxPort saved = TbxPortGet();
  GiveBoundAreaAWindow(area);
  const TbxPort port = AreaPort(*area);
  if (port != 0 && TbxPortExists(port)) {
    TbxPortSet(port);
    ClipToContent(port, *area);
  }
  if (routine != 19 && CtEditor().commit_undo != nullptr) CtEditor().commit_undo(handle);
  area->busy = 1;
  // What the routine invalidates is merged into one region and handed to
  // the area's port once it has run.
  CtBeginCollectingInvalidations(area);
  const uint32_t pending = area->hostInvalidRegion;
  const int16_t code = handler(area, result, params);
  // The handler may have closed the area: it is read again by its handle.
  if (CtIsOpenArea(handle)) {
    CtArea* after = CtAreaOf(handle);
    after->busy = 0;
    const TbxRegion region = CtEndCollectingInvalidations(after);
    if (!region.Empty() && port != 0 && TbxPortExists(port)) {
      TbxPortSet(port);
      TbxInvalRegion(region);
    }
  } else {
    CtForgetPendingInvalidations(pending);
  }
  if (port != 0 && TbxPortExists(port)) ClipTo(port, TbxPortRect());
  if (saved == 0 || TbxPortExists(saved)) TbxPortSet(saved);
  return code;
}

}  // namespace

void CtCallRoutine(int16_t routine, CtRoutineParams params, int32_t* result) {
  CtGlobals* g = gCtGlobals;
  const TbxHandle defaultArea = CtDefaultArea();
  if (routine == kCtLastErrorRoutine) {
    CtLastError(params, result);
    return;
  }
  g->lastError = 0;
  const CtRoutineEntry entry = CtRoutineTable(routine);
  int16_t code = 0;
  if (entry.area != nullptr) {
    code = RunAreaHandler(routine, entry.area, params, result);
  } else if (entry.direct != nullptr) {
    code = entry.direct(CtAreaOf(defaultArea), result, params);
  } else {
    *result = 0;  // no routine of that number: nothing done
  }
  g->lastError = code;
  if (g->errorTable) CtRecordError(code);
  if (code != 0 && g->errorMethod[0] != 0) CtCallErrorMethod(code);
}
