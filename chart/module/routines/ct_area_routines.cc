#include "chart/module/routines/ct_area_routines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/module/dialogs/ct_preferences_dialog.h"
#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/routines/ct_routine_args.h"
#include "chart/module/routines/ct_routine_objects.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_ports.h"

int16_t CtGetPendingEvent(CtArea* area, int32_t* result, CtRoutineParams /*params*/) {
  const int16_t phase = area->eventPhase;
  // Phases run from 1 to 32: a phase outside them has no bit to report.
  *result = phase >= 1 && phase <= 32 ? int32_t(uint32_t(1) << (phase - 1)) : 0;
  return kCtOk;
}

namespace {

// The two document flags of the area that parameter 0 names, or the
// module's defaults for -1; null when no open area has that reference.
uint8_t* FlagsOf(CtRoutineParams params) {
  const int32_t reference = CtReadLong(params[0]);
  if (reference == -1) return gCtGlobals->templateFlags;
  const TbxHandle handle = CtAreaFromReference(reference);
  if (!handle || !CtIsOpenArea(handle)) return nullptr;
  return CtAreaOf(handle)->templateFlags;
}

}  // namespace

int16_t CtSetAreaFlag(CtArea* /*defaultArea*/, int32_t* /*result*/, CtRoutineParams params) {
  uint8_t* flags = FlagsOf(params);
  if (flags == nullptr) return kCtErrNoArea;
  flags[CtReadLong(params[1]) == 0 ? 0 : 1] = CtReadLong(params[2]) != 0 ? 1 : 0;
  return kCtOk;
}

int16_t CtGetAreaFlag(CtArea* /*defaultArea*/, int32_t* /*result*/, CtRoutineParams params) {
  const uint8_t* flags = FlagsOf(params);
  if (flags == nullptr) return kCtErrNoArea;
  CtWriteLong(params[2], flags[CtReadLong(params[1]) == 0 ? 0 : 1] != 0 ? 1 : 0);
  return kCtOk;
}

// ---- Methods, mask and input -------------------------------------------------

namespace {

// A method name cut to 31 characters into a 32-byte length-prefixed slot.
void SetMethodName(uint8_t* slot, const void* param) {
  uint8_t name[256] = {0};
  CtReadPString(param, name);
  const uint8_t length = std::min<uint8_t>(name[0], 31);
  slot[0] = length;
  std::memcpy(slot + 1, name + 1, length);
}

}  // namespace

int16_t CtSetErrorMethod(CtArea* /*defaultArea*/, int32_t* /*result*/, CtRoutineParams params) {
  SetMethodName(gCtGlobals->errorMethod, params[0]);
  return kCtOk;
}

int16_t CtSetAreaEventMethod(CtArea* /*defaultArea*/, int32_t* /*result*/, CtRoutineParams params) {
  SetMethodName(gCtGlobals->areaEventMethod, params[0]);
  return kCtOk;
}

int16_t CtSetEventMask(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  area->eventMask = uint32_t(CtReadLong(params[1]));
  return kCtOk;
}

int16_t CtSetAreaMethod(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  SetMethodName(area->areaMethod, params[1]);
  return kCtOk;
}

int16_t CtSetAreaInput(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  area->settings.acceptsInput = CtReadInteger(params[1]) != 0 ? 1 : 0;
  if (CtReadInteger(params[2]) != 0 && area->kind == kCtAreaPlaceholder) area->kind = kCtAreaForm;
  return kCtOk;
}

// ---- Options ------------------------------------------------------------------

int16_t CtGetAreaOptions(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  const CtAreaSettings& s = area->settings;
  CtWriteInteger(params[1], s.chartOptionB);
  CtWriteInteger(params[2], s.chartOptionA);
  CtWriteInteger(params[3], s.defaultChartType);
  CtWriteInteger(params[4], s.askToSave);
  return kCtOk;
}

int16_t CtSetAreaOptions(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  CtMarkChanged(area);
  CtAreaSettings& s = area->settings;
  const int16_t across = CtReadInteger(params[1]), ask = CtReadInteger(params[2]);
  const int16_t type = CtReadInteger(params[3]), askToSave = CtReadInteger(params[4]);
  if (across >= 0) s.chartOptionB = across > 0 ? 1 : 0;
  if (ask >= 0) s.chartOptionA = ask > 0 ? 1 : 0;
  if ((type >= 1 && type <= 8) || (type >= 100 && type <= 105)) s.defaultChartType = type;
  if (askToSave >= 0) s.askToSave = askToSave > 0 ? 1 : 0;
  return kCtOk;
}

// ---- Bounds and size -----------------------------------------------------------

namespace {

constexpr double kUnitsPerPixel = 1024.0;
constexpr int32_t kLeastDocumentSide = 73728;  // 72 pixels

// A document rectangle into four real parameters from first, in pixels
// from the ruler zero point (down the page); -32000.0 without one.
void RectToRealParams(const CtArea* area, const CtLongRect* r, int first, CtRoutineParams params) {
  if (r == nullptr) {
    for (int i = 0; i < 4; ++i) CtWriteReal(params[first + i], kCtUndefined);
    return;
  }
  const double h = area->editor.rulerOriginH, v = area->editor.rulerOriginV;
  CtWriteReal(params[first], (r->left - h) / kUnitsPerPixel);
  CtWriteReal(params[first + 1], (v - r->top) / kUnitsPerPixel);
  CtWriteReal(params[first + 2], (r->right - h) / kUnitsPerPixel);
  CtWriteReal(params[first + 3], (v - r->bottom) / kUnitsPerPixel);
}

int32_t Units(double pixels) {
  return int32_t(std::clamp(std::trunc(pixels * kUnitsPerPixel), -2e9, 2e9));
}

}  // namespace

int16_t CtGetAreaBounds(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  CtLongRect r{};
  if (CtReadInteger(params[1]) != 0) {
    CtPortToDocRect(area, area->contentRect, &r);
  } else {
    const CtLongRectState& b = area->editor.docBounds;
    r = {b.top, b.left, b.bottom, b.right};
  }
  RectToRealParams(area, &r, 2, params);
  return kCtOk;
}

int16_t CtGetDocumentSize(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  const CtLongRectState& b = area->editor.docBounds;
  CtWriteReal(params[1], (double(b.right) - b.left) / kUnitsPerPixel);
  CtWriteReal(params[2], (double(b.top) - b.bottom) / kUnitsPerPixel);
  return kCtOk;
}

int16_t CtSetDocumentSize(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  const int32_t width = Units(CtReadReal(params[1])), height = Units(CtReadReal(params[2]));
  const int32_t largest = CtMaxDocumentLength(area);
  // Sizes out of range are ignored without an error.
  if (width < kLeastDocumentSide || height < kLeastDocumentSide || width > largest ||
      height > largest)
    return kCtOk;
  CtMarkChanged(area);
  CtResizeDocument(area, width, height);
  // The objects keep their places from the top-left corner, and so does
  // the origin the routines measure their pixels from.
  area->editor.docOriginH = area->editor.docBounds.left;
  area->editor.docOriginV = area->editor.docBounds.top;
  return kCtOk;
}

// ---- Copying between areas -------------------------------------------------------

namespace {

// The destination takes the source's settings and a copy of its page
// set-up; its own object id counter stays, so that ids stay unique.
void CopyAreaSettings(CtArea* source, CtArea* destination) {
  const int32_t ids = destination->editor.idCounter;
  uint8_t block[kCtSettingsSize];
  CtGetSettingsBlock(source, block);
  CtRoutineInvalidate(destination->frame);
  CtPutSettingsBlock(destination, block);
  const TbxHandle pageSetup = destination->settings.pageSetup;
  destination->settings = source->settings;
  destination->settings.pageSetup = {};
  CtDuplicateIfHandle(source->settings.pageSetup, &destination->settings.pageSetup);
  CtDisposeHandle(pageSetup);
  destination->editor.idCounter = ids;
  CtPrepareAreaPort(destination);
}

// Deep copies of the source's objects join the destination with new ids,
// unselected.
int16_t CopyAreaObjects(CtArea* source, CtArea* destination) {
  TbxHandle copies{};
  if (const int16_t e = CtDuplicateList(destination, source->objectList, &copies)) return e;
  if (const int16_t e = CtAddObjects(destination, copies)) {
    CtDisposeList(destination, &copies);
    return e;
  }
  CtSetListSelected(destination, false, copies);
  CtDisposeHandle(copies);
  CtRebuildSelection(destination);
  return 0;
}

}  // namespace

int16_t CtCopyAreaContents(CtArea* /*defaultArea*/, int32_t* /*result*/, CtRoutineParams params) {
  const TbxHandle from = CtAreaFromReference(CtReadLong(params[0]));
  const TbxHandle to = CtAreaFromReference(CtReadLong(params[1]));
  if (!from || !CtMakeAreaCurrent(from) || !to || !CtMakeAreaCurrent(to)) return kCtErrNoArea;
  CtArea* source = CtAreaOf(from);
  CtArea* destination = CtAreaOf(to);
  const int16_t what = CtReadInteger(params[2]);
  int16_t e = 0;
  if (source == destination) {
    // An area copied into itself keeps what it has.
  } else if (what == 1 || what == 3) {
    CopyAreaSettings(source, destination);
  }
  if (source != destination && (what == 2 || what == 3)) e = CopyAreaObjects(source, destination);
  if (what < 1 || what > 3) e = kCtErrNoArea;
  CtMarkChanged(destination);
  const TbxPort saved = TbxPortGet();
  if (const TbxPort port =
          destination->ownWindow ? destination->ownWindow : destination->hostWindow)
    TbxPortSet(port);
  CtApplyLayout(destination);
  if (CtEditor().refresh_menus != nullptr) CtEditor().refresh_menus(destination);
  CtRoutineInvalidate(destination->areaRect);
  if (saved) TbxPortSet(saved);
  return e;
}
