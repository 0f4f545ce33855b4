#include "chart/module/editor/ct_area_display.h"

#include <cstring>

#include "chart/module/data/ct_chart_builders.h"
#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_area_store.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_document_commands.h"
#include "chart/module/document/ct_host_data.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/editor/ct_scrolling.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_files.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

constexpr int32_t kStampSize = 6;
constexpr int16_t kFormBarWidth = 13;
constexpr int32_t kGroupMembers = 30;

bool IsPictureType(int16_t type) { return type == 3 || type == 30; }

void InitMenuEntries(CtArea* area) {
  // Entry 0 is the tool strip (bit n: tool n), then the 25 menus as loaded.
  area->menuEntries[0].enableMask = 0xFFFFFFFFu;
  area->menuEntries[0].restrictMask = 0xFFFFFFFFu;
  for (int16_t i = 1; i <= kCtMenuCount; ++i) {
    area->menuEntries[i].enableMask = gCtGlobals->menuEnableMasks[i - 1];
    area->menuEntries[i].restrictMask = 0xFFFFFFFFu;
  }
}

void HideEverything(CtViewLayout& l) {
  l.stripShown = l.hBarShown = l.vBarShown = l.barsShown = 0;
  l.chartButtonShown = l.toolStripShown = 0;
}

// Opens the file at path into the area, with the host window current and
// drawing clipped away, and lays its view out without invalidating; true
// when it was read.
bool OpenFileInto(CtArea* area, const uint8_t* path) {
  const std::string text(reinterpret_cast<const char*>(path + 1), path[0]);
  TbxFileSpec fileSpec;
  if (TbxPathToFileSpec(text, &fileSpec) != kNoErr) return false;
  int16_t ref = 0;
  if (TbxFileOpenSpec(fileSpec, kTbxReadPerm, &ref) != kNoErr) return false;
  TbxFileClose(ref);
  const TbxPort saved = TbxPortGet();
  const TbxRegion clip = TbxPortGetClip();
  if (area->hostWindow != 0 && TbxPortExists(area->hostWindow)) TbxPortSet(area->hostWindow);
  TbxPortSetClip(TbxRegion::FromRect(TbxRect{}));
  const int16_t code = CtOpenDocumentFile(area, fileSpec);
  TbxPortSetClip(clip);
  if (saved == 0 || TbxPortExists(saved)) TbxPortSet(saved);
  if (code != 0) return false;
  CtApplyLoadedLayout(area);
  CtReloadChartSources(area, area->objectList);
  return true;
}

bool LoadFromFile(CtArea* area) {
  uint8_t path[256];
  CtAreaDocumentPath(CtHandleOfArea(area), path);
  if (path[0] == 0) return false;
  if (OpenFileInto(area, path)) return true;
  if (path[0] <= 4) return false;
  path[0] = uint8_t(path[0] - 4);  // the name without ".KCT"
  return OpenFileInto(area, path);
}

bool LoadFromHostStore(CtArea* area) {
  uint8_t path[256];
  CtAreaDocumentPath(CtHandleOfArea(area), path);
  if (path[0] == 0) return false;
  TbxHandle document{};
  if (CtHostRequest100(path, &document) != 0) return false;
  // A host that keeps no documents hands back none: nothing to open.
  if (!document) return true;
  const int16_t code = CtReadDocument(area, document, 0);
  CtDisposeHandle(document);
  if (code != 0) return false;
  CtApplyLoadedLayout(area);
  CtReloadChartSources(area, area->objectList);
  return true;
}

void NewDocument(CtArea* area) {
  const TbxRect frame = area->frame;
  CtDisposeEditor(area);
  CtInitEditor(area, frame, TbxHandle{});
  CtPrepareAreaPort(area);
  CtApplyLayout(area);
  CtInvalidateContent(area);
}

}  // namespace

TbxHandle CtHandleOfArea(const CtArea* area) {
  for (TbxHandle h = gCtGlobals->areaList; h; h = CtAreaOf(h)->next)
    if (CtAreaOf(h) == area) return h;
  return TbxHandle{};
}

void CtReloadChartSources(CtArea* area, TbxHandle list) {
  const int32_t count = CtListCount(list);
  for (int32_t i = 0; i < count; ++i) {
    const TbxHandle object = CtListAt(list, i);
    const uint8_t kind = CtObjectKindOf(object);
    if (kind == kCtChart) {
      CtUpdateChartData(area, false, object);
    } else if (kind == kCtGroup) {
      const TbxHandle members = CtObjectHandleField(object, kGroupMembers);
      const int32_t before = CtListCount(members);
      CtReloadChartSources(area, members);
      bool holdsChart = false;
      for (int32_t m = 0; m < before; ++m)
        holdsChart = holdsChart || CtObjectKindOf(CtListAt(members, m)) == kCtChart;
      if (holdsChart) {
        CtUpdateBounds(area, object);
        if (CtDocObject* o = CtObjectOf(object)) o->flags |= kCtChanged;
      }
    }
  }
}

int16_t CtFindFieldByName(int16_t table, const uint8_t* name) {
  int16_t count = 0;
  if (table < 1 || CtHostCountFields(table, &count) != 0) return 0;
  for (int16_t field = 1; field <= count; ++field) {
    uint8_t fieldName[256];
    int16_t type = 0;
    if (CtHostFieldInfo(table, field, &type, nullptr, fieldName, false) != 0) return 0;
    if (fieldName[0] == name[0] && std::memcmp(fieldName + 1, name + 1, name[0]) == 0) return field;
  }
  return 0;
}

int16_t CtBoundPictureField(const CtArea* area) {
  if (area->boundTable < 1 || area->name[0] == 0) return 0;
  uint8_t name[256];
  CtAreaFieldName(*area, name);
  const int16_t field = CtFindFieldByName(area->boundTable, name);
  int16_t type = 0;
  if (field == 0 || CtHostFieldType(area->boundTable, field, &type) != 0) return 0;
  return IsPictureType(type) ? field : 0;
}

void CtLoadAreaDocument(CtArea* area, bool creating) {
  area->boundField = CtBoundPictureField(area);
  if (area->boundField > 0) {
    TbxHandle picture{};
    if (CtHostGetFieldHandle(area->boundTable, area->boundField, &picture) == 0 && picture &&
        CtHandleSize(picture) > 0) {
      CtLoadFromPicture(area, !creating, picture);
      // The field's chart series follow the record; formula and expression
      // series wait until the user turns "show values" on.
      CtReloadChartSources(area, area->objectList);
      area->docDirty = 1;
      return;
    }
  }
  const bool fileFirst = !gCtGlobals->hostCapability || area->templateFlags[0] == 0;
  bool loaded = false;
  if (fileFirst) {
    loaded = LoadFromFile(area) || (gCtGlobals->hostCapability && LoadFromHostStore(area));
  } else {
    loaded = LoadFromHostStore(area) || LoadFromFile(area);
  }
  if (loaded) return;
  CtArea* defaultArea = CtAreaOf(gCtGlobals->defaultArea);
  if (defaultArea != nullptr && defaultArea != area && defaultArea->storePending) {
    TbxHandle copy{};
    if (CtDuplicateList(area, defaultArea->objectList, &copy) == 0) {
      std::memcpy(area->storedSettings, defaultArea->storedSettings, sizeof area->storedSettings);
      area->settings = defaultArea->settings;
      area->settings.pageSetup = {};
      CtAddObjects(area, copy);
      CtDisposeHandle(copy);
    }
    return;
  }
  if (!creating && area->boundTable > 0 && area->boundField > 0) NewDocument(area);
}

void CtSetupAreaDisplay(TbxHandle handle) {
  CtArea* area = CtAreaOf(handle);
  if (area == nullptr) return;
  CtViewLayout& l = area->layout;
  const bool compactOption = (gCtGlobals->prefs[0] & 0x10) != 0;
  const bool plain = area->kind == kCtAreaPlaceholder && (area->unbound || !compactOption);
  if (plain) area->kind = kCtAreaForm;
  l.stripShown = plain ? 0 : 1;
  CtAreaDrawRect(*area, l.stripShown != 0 && area->kind == kCtAreaForm, &area->frame);
  CtInitEditor(area, area->frame, handle);
  InitMenuEntries(area);
  area->scrollBarWidth = kFormBarWidth;
  if (plain) {
    HideEverything(l);
  } else {
    l.hBarShown = l.vBarShown = l.barsShown = area->editor.scrollBarsShown;
    l.toolStripShown = area->editor.toolStripShown;
    l.chartButtonShown = 1;
  }
  CtAreaClipLimitFromHost(area);
  CtPrepareAreaPort(area);
  CtComputeContentRect(area);
  CtComputeRulerRects(area);
  if (area->kind == kCtAreaWindow || area->kind == kCtAreaNoTable || area->kind == kCtAreaRoutine) {
    area->hScroll = area->vScroll = 0;
    return;
  }
  const uint32_t window = area->hostWindow != 0 ? TbxPortWindow(area->hostWindow) : 0;
  if (window != 0)
    CtCreateScrollBars(area, window, area->frame, l.hBarShown != 0, l.vBarShown != 0,
                       &area->hScroll, &area->vScroll);
  CtSetupScrollBars(area);
  if (area->unbound) ++gCtGlobals->documentCount;
  CtSetDocumentTitle(area);
  for (uint32_t bar : {area->hScroll, area->vScroll})
    if (bar != 0) TbxControlHilite(bar, 255);
  if (CtEditor().place_tool_strip != nullptr) CtEditor().place_tool_strip(area);
  CtLoadAreaDocument(area, true);
  if (CtEditor().refresh_menus != nullptr) CtEditor().refresh_menus(area);
  CtRelayout(area);
  TbxPortSetClip(TbxRegion::FromRect(TbxPortRect()));
}

void CtRefreshAreaValues(CtArea* area, bool values) {
  bool changed = false;
  if (values && area->settings.showValues)
    changed = CtRefreshHostData(area, false, area->objectList);
  changed |= CtUpdateLinkedObjects(area, area->objectList);
  if (changed) {
    CtMarkChanged(area);
    CtUpdateSelectionBounds(area);
  }
}

void CtReloadCheck(CtArea* area, bool values) { CtRefreshAreaValues(area, values); }

int16_t CtCopyWithoutStamp(CtArea* /*area*/, TbxHandle picture, TbxHandle* out) {
  *out = {};
  const int32_t size = CtHandleSize(picture);
  if (size <= 16) return kCtErrNoHandle;
  TbxHandle copy = CtNewHandle(size - kStampSize);
  if (!copy) return kCtErrMemory;
  CtBlockMove(CtHandleData(picture), CtHandleData(copy), size - kStampSize);
  *out = copy;
  return kCtOk;
}

void CtSetDocumentTitle(CtArea* area) { CtSetDocumentName(area, false); }
