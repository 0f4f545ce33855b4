#include "chart/module/document/ct_area.h"

#include <cstring>

#include "chart/module/document/ct_geometry.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/entry/ct_event_record.h"
#include "chart/module/host/ct_call_host.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_surfaces.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int16_t kSmallAreaWidth = 300;
constexpr int16_t kSmallAreaHeight = 150;

bool CompactPlaceholders() { return (gCtGlobals->prefs[0] & 0x10) != 0; }

// A new zeroed area, locked, appended at the end of the list and current.
TbxHandle AppendNewArea() {
  TbxHandle handle = CtNewHandleLocked(int32_t(sizeof(CtArea)));
  if (!handle) return {};
  CtGlobals* g = gCtGlobals;
  if (!g->areaList) {
    g->areaList = handle;
  } else {
    TbxHandle last = g->areaList;
    while (CtAreaOf(last)->next) last = CtAreaOf(last)->next;
    CtAreaOf(last)->next = handle;
  }
  g->currentArea = handle;
  return handle;
}

// What every new area takes from the globals and the default area.
void SetInheritedFields(CtArea* area) {
  const CtGlobals* g = gCtGlobals;
  std::memcpy(area->templateFlags, g->templateFlags, sizeof area->templateFlags);
  if (const CtArea* defaults = CtAreaOf(g->defaultArea)) {
    area->eventMask = defaults->eventMask;
    std::memcpy(area->areaMethod, defaults->areaMethod, sizeof area->areaMethod);
  }
  area->menuEntries[0] = {0xFFFFFFFF, 0xFFFFFFFF, 0};
  for (int i = 0; i < kCtMenuCount; ++i)
    area->menuEntries[i + 1] = {g->menuEnableMasks[i], 0xFFFFFFFF, 0};
  CtResetView(area);
}

void SetUpDisplay(TbxHandle area) {
  if (CtEditor().setup_display != nullptr) CtEditor().setup_display(area);
}

bool NameLeavesTheFolder(const uint8_t* name) {
  for (int i = 1; i <= name[0]; ++i)
    if (name[i] == '/' || name[i] == '\\' || name[i] == ':') return true;
  return (name[0] == 1 && name[1] == '.') || (name[0] == 2 && name[1] == '.' && name[2] == '.');
}

}  // namespace

CtArea* CtAreaOf(TbxHandle area) {
  return CtHandleSize(area) >= int32_t(sizeof(CtArea)) ? static_cast<CtArea*>(CtHandleData(area))
                                                       : nullptr;
}

bool CtIsOpenArea(TbxHandle area) {
  if (!area || gCtGlobals == nullptr) return false;
  for (TbxHandle h = gCtGlobals->areaList; h; h = CtAreaOf(h)->next)
    if (h == area) return true;
  return false;
}

bool CtMakeAreaCurrent(TbxHandle area) {
  if (!CtIsOpenArea(area)) {
    gCtGlobals->currentArea = {};
    return false;
  }
  if (CtEditor().prepare_port != nullptr) CtEditor().prepare_port(area);
  gCtGlobals->currentArea = area;
  return true;
}

TbxHandle CtDefaultArea() {
  CtGlobals* g = gCtGlobals;
  if (CtIsOpenArea(g->defaultArea)) return g->defaultArea;
  int32_t made = 0;
  const TbxHandle current = g->currentArea;
  if (CtNewArea(nullptr, &made, nullptr) == 0) g->defaultArea = TbxHandle{uint32_t(made)};
  // Making the default area is no change of the current one.
  g->currentArea = current;
  return g->defaultArea;
}

TbxHandle CtAreaFromReference(int32_t reference) {
  if (reference == -1) return CtDefaultArea();
  const TbxHandle area{uint32_t(reference)};
  return reference != 0 && CtIsOpenArea(area) ? area : TbxHandle{};
}

int16_t CtNewArea(CtArea* /*defaultArea*/, int32_t* result, void** /*params*/) {
  *result = 0;
  TbxPort surface = 0;
  const int16_t made = CtNewOffscreenWindow(&surface);
  if (made != 0) return made;
  const TbxPort hostPort = TbxPortGet();
  const TbxHandle handle = AppendNewArea();
  if (!handle) {
    CtDisposeOffscreenWindow(surface);
    return TbxMemoryError() != 0 ? TbxMemoryError() : int16_t(kCtErrMemory);
  }
  CtArea* area = CtAreaOf(handle);
  area->byRoutine = 1;
  area->kind = kCtAreaRoutine;
  area->hostWindow = hostPort;
  area->ownWindow = surface;
  const TbxPort previous = TbxPortGet();
  TbxPortSet(surface);
  area->areaRect = TbxPortRect();
  TbxPortSet(previous);
  area->pageBreak = -1;
  area->printOffset = -1;
  SetInheritedFields(area);
  SetUpDisplay(handle);
  *result = int32_t(handle.id);
  return 0;
}

void CtAreaFromHostEvent(TbxHandle /*existing*/, const uint8_t* name, const void* eventRecord,
                         const TbxRect& rect, TbxHandle* out) {
  *out = {};
  const auto* event = static_cast<const CtEventRecord*>(eventRecord);
  const bool unbound = event->when == -1;
  if (!unbound && (name == nullptr || name[0] == 0)) return;
  const int16_t width = int16_t(rect.right - rect.left);
  const int16_t height = int16_t(rect.bottom - rect.top);
  uint8_t kind = kCtAreaForm;
  if (event->modifiers == 0) kind = kCtAreaNoTable;
  else if (CompactPlaceholders() && !unbound &&
           (width < kSmallAreaWidth || height < kSmallAreaHeight))
    kind = kCtAreaPlaceholder;
  const TbxHandle handle = AppendNewArea();
  if (!handle) return;
  CtArea* area = CtAreaOf(handle);
  area->kind = kind;
  area->unbound = unbound ? 1 : 0;
  area->areaRect = rect;
  if (unbound) {
    area->areaRect.top--;
    area->areaRect.left--;
    area->areaRect.bottom++;
    area->areaRect.right++;
  }
  area->boundTable = int16_t(event->when & 0xFFFF);
  area->boundField = -1;
  area->hostWindow = gCtGlobals->hostPort;
  if (name != nullptr) CtCopyPString(name, area->name, 255);
  area->pageBreak = -1;
  area->printOffset = -1;
  area->windowButtonShown = unbound ? 0 : 1;
  SetInheritedFields(area);
  SetUpDisplay(handle);
  TbxPortSetClip(TbxRegion::FromRect(TbxPortRect()));
  *out = handle;
}

void CtReleaseArea(TbxHandle handle) {
  CtArea* area = CtAreaOf(handle);
  if (area == nullptr) return;
  CtGlobals* g = gCtGlobals;
  if (area->chartWindow != 0) {
    CtDisposeOffscreenWindow(area->chartWindow);
    area->chartWindow = 0;
  }
  if (area->ownWindow != 0) {
    CtDisposeOffscreenWindow(area->ownWindow);
    area->ownWindow = 0;
  }
  // Out of the list, wherever it stands in it.
  if (g->areaList == handle) {
    g->areaList = area->next;
  } else {
    for (TbxHandle h = g->areaList; h; h = CtAreaOf(h)->next)
      if (CtAreaOf(h)->next == handle) {
        CtAreaOf(h)->next = area->next;
        break;
      }
  }
  area->next = {};
  if (g->currentArea == handle) g->currentArea = {};
  if (g->activeArea == handle) g->activeArea = {};
  if (g->defaultArea == handle) g->defaultArea = {};
}

void CtDisposeArea(TbxHandle handle) {
  CtArea* area = CtAreaOf(handle);
  if (area == nullptr) return;
  if (CtEditor().dispose_document != nullptr) CtEditor().dispose_document(handle);
  CtDisposeHandle(area->settings.pageSetup);
  CtDisposeHandle(handle);
}

int16_t CtCloseArea(CtArea* /*defaultArea*/, int32_t* /*result*/, void** params) {
  if (params == nullptr || params[0] == nullptr) return kCtErrNoArea;
  auto* reference = static_cast<int32_t*>(params[0]);
  const TbxHandle handle{uint32_t(*reference)};
  if (*reference == 0 || !CtIsOpenArea(handle)) return kCtErrNoArea;
  if (!CtAreaOf(handle)->byRoutine) return 0;
  CtReleaseArea(handle);
  CtDisposeArea(handle);
  *reference = 0;
  return 0;
}

void CtAreaFieldName(const CtArea& area, TbxPString out) {
  CtCopyPString(area.name, out, 254);
  CtAppendChar(out, '_');
}

void CtAreaDocumentPath(TbxHandle handle, TbxPString out) {
  out[0] = 0;
  const CtArea* area = CtAreaOf(handle);
  if (area == nullptr || area->name[0] == 0 || NameLeavesTheFolder(area->name)) return;
  PluginParamBlock b = CtNewBlock();
  CtCallHost(56, &b);
  b = CtNewBlock();
  CtCallHost(411, &b);
  if (b.result != 0 || b.text[0] == 0) return;
  static const uint8_t kExtension[] = {4, '.', 'K', 'C', 'T'};
  // A path that does not fit in 255 characters is none.
  if (int(b.text[0]) + area->name[0] + 1 + kExtension[0] > 255) return;
  CtCopyPString(b.text, out, 255);
  CtAppendPString(out, area->name);
  CtAppendChar(out, '_');
  CtAppendPString(out, kExtension);
}

void CtAreaDrawRect(const CtArea& area, bool stripShown, TbxRect* out) {
  *out = area.areaRect;
  if (area.kind != kCtAreaPlaceholder) {
    out->top++;
    out->left++;
    out->bottom--;
    out->right--;
  }
  if (stripShown) out->top = int16_t(out->top + gCtGlobals->menuStripMetrics.height);
}
