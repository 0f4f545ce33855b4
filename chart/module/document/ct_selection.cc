#include "chart/module/document/ct_selection.h"

#include <algorithm>
#include <cstring>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_publications.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_pages.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_text_edit.h"

namespace {

constexpr int16_t kPatternLists[2] = {14500, 14501};
constexpr int16_t kSelectionEvent = 11;
constexpr int16_t kDeletedEvent = 6;
constexpr uint32_t kTextEndedChanges = 0x7C0000;  // bits 18 to 22

TbxHandle Members(TbxHandle object) {
  return CtObjectKindOf(object) == kCtGroup ? CtObjectHandleField(object, kCtGroupMembers)
                                            : TbxHandle{};
}

uint16_t Flags(TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  return o != nullptr ? o->flags : 0;
}

TbxRect PortRect(CtArea* area, TbxHandle object) {
  TbxRect r{};
  CtDocToPortRect(area, CtObjectBoundsOf(area, object), &r);
  return r;
}

// Selection handles are drawn by the area's next drawing: their frame is
// invalidated.
void Refresh(CtArea* area, TbxHandle object) {
  const TbxRect r = CtSelectionFrame(area, object);
  if (r.bottom > r.top && r.right > r.left) TbxInvalRect(r);
}

void SetSelectionGroup(CtArea* area, TbxHandle group) {
  area->selectionGroup = group;
  CtEditorState& e = area->editor;
  const bool inMask = e.pendingEvent > 0 && e.pendingEvent <= 32 &&
                      (area->eventMask & (1u << (e.pendingEvent - 1))) != 0;
  if (e.pendingEvent == 0 || !inMask) e.pendingEvent = kSelectionEvent;
  e.selectionChanged[0] = e.selectionChanged[1] = 1;
}

void DisposeSelectionGroup(CtArea* area) {
  TbxHandle group = area->selectionGroup;
  if (group) CtDisposeGroupShell(area, &group);
  area->selectionGroup = {};
}

void Renumber(CtArea* area, TbxHandle object) {
  if (CtDocObject* o = CtObjectOf(object)) o->id = ++area->editor.idCounter;
  const TbxHandle members = Members(object);
  for (int32_t i = 0; i < CtListCount(members); ++i) Renumber(area, CtListAt(members, i));
}

void LoadPatterns(CtArea* area) {
  for (int t = 0; t < 2; ++t) {
    std::memset(area->editor.patterns[t], 0, sizeof area->editor.patterns[t]);
    const TbxHandle list = TbxResourceGet(TbxFourCC("PAT#"), kPatternLists[t]);
    const int32_t size = list ? TbxHandleGetSize(list) : 0;
    const auto* bytes = static_cast<const uint8_t*>(size >= 2 ? TbxHandleDeref(list) : nullptr);
    if (bytes != nullptr) {
      // A 16-bit big-endian count, then 8-byte patterns; only what is there.
      const int32_t count =
          std::min<int32_t>({(bytes[0] << 8) | bytes[1], (size - 2) / 8, kCtPatternCount});
      for (int32_t i = 0; i < count; ++i)
        std::memcpy(area->editor.patterns[t][i], bytes + 2 + 8 * i, 8);
    }
    if (list) TbxResourceRelease(list);
  }
}

// The page set-up's page size and margins, in document units.
void PageOf(CtArea* area, int32_t* w, int32_t* h) {
  TbxHandle record{};
  if (area->kind != kCtAreaNoTable && CtHostPageSetup(&record) == 0) {
    CtDisposeHandle(area->settings.pageSetup);
    area->settings.pageSetup = record;
  }
  TbxRect page{}, paper{};
  CtPrintPageRect(&page, area->settings.pageSetup);
  CtPrintPaperRect(&paper, area->settings.pageSetup);
  *w = CtPixelsToUnits(int16_t(page.right - page.left));
  *h = CtPixelsToUnits(int16_t(page.bottom - page.top));
  int16_t* m = area->editor.pageMargins;
  m[0] = int16_t(page.top - paper.top);
  m[1] = int16_t(page.left - paper.left);
  m[2] = int16_t(paper.bottom - page.bottom);
  m[3] = int16_t(paper.right - page.right);
}

// The editor set-up of a new area: its frame rectangle (the area's
// rectangle inset by one pixel except for a compact placeholder, below the
// menu strip) goes to CtInitEditor.
void SetupDisplay(TbxHandle handle) {
  CtArea* area = CtAreaOf(handle);
  if (area == nullptr) return;
  TbxRect frame{};
  CtAreaDrawRect(*area, false, &frame);
  CtInitEditor(area, frame, handle);
  // Drawing is clipped to the window the area draws in.
  CtAreaClipLimitFromHost(area);
}

void EndEditing(TbxHandle handle) {
  if (CtArea* area = CtAreaOf(handle)) CtDeselectAll(area);
}

void DisposeDocument(TbxHandle handle) {
  if (CtArea* area = CtAreaOf(handle)) CtDisposeEditor(area);
}

void CommitUndo(TbxHandle handle) {
  if (CtArea* area = CtAreaOf(handle)) CtCommitUndo(area);
}

}  // namespace

void CtMarkChanged(CtArea* area) {
  area->editor.docChanged[0] = area->editor.docChanged[1] = 1;
  area->docDirty = 1;
  area->storePending = 1;
}

void CtCommitPendingUndo(CtArea* area) {
  if (CtEditor().commit_undo == nullptr || gCtGlobals == nullptr) return;
  for (TbxHandle h = gCtGlobals->areaList; h; h = CtAreaOf(h)->next)
    if (CtAreaOf(h) == area) {
      CtEditor().commit_undo(h);
      return;
    }
}

// ---- Adding objects ------------------------------------------------------------

int16_t CtAddObject(CtArea* area, TbxHandle object) {
  if (!area->objectList) {
    if (const int16_t e = CtNewObjectList(0, &area->objectList); e != 0) return e;
  }
  if (const int16_t e = CtAppendObject(object, area->objectList); e != 0) return e;
  Renumber(area, object);
  return 0;
}

int16_t CtAddObjects(CtArea* area, TbxHandle list) {
  if (!area->objectList) {
    if (const int16_t e = CtNewObjectList(0, &area->objectList); e != 0) return e;
  }
  if (const int16_t e = CtAppendList(list, area->objectList); e != 0) return e;
  CtRenumberObjects(area, list);
  return 0;
}

void CtRenumberObjects(CtArea* area, TbxHandle list) {
  for (int32_t i = 0; i < CtListCount(list); ++i) Renumber(area, CtListAt(list, i));
}

// ---- The selection ----------------------------------------------------------------

TbxHandle CtSelectedObjects(CtArea* area, TbxHandle list) {
  const int32_t n = CtListCount(list);
  const int32_t selected = CtCountSelected(area, list);
  if (selected == 0) return {};
  TbxHandle out{};
  if (CtNewObjectList(selected, &out) != 0) return {};
  int32_t k = 0;
  for (int32_t i = 0; i < n; ++i)
    if (Flags(CtListAt(list, i)) & kCtSelected) CtListPut(out, k++, CtListAt(list, i));
  return out;
}

void CtRebuildSelection(CtArea* area) {
  DisposeSelectionGroup(area);
  const TbxHandle members = CtSelectedObjects(area, area->objectList);
  TbxHandle group{};
  if (members && CtNewGroup(area, members, &group) != 0) CtDisposeHandle(members);
  SetSelectionGroup(area, group);
}

void CtUpdateSelectionBounds(CtArea* area) {
  if (area->selectionGroup) CtUpdateBounds(area, area->selectionGroup);
}

void CtSelectAll(CtArea* area) {
  const TbxHandle list = area->objectList;
  const int32_t n = CtListCount(list);
  if (n == 0) return;
  if (area->selectionGroup && CtListCount(Members(area->selectionGroup)) == n) return;
  bool allVisible = true;
  for (int32_t i = 0; i < n; ++i) {
    const TbxHandle o = CtListAt(list, i);
    if (Flags(o) & kCtHidden) {
      allVisible = false;
      continue;
    }
    if (!(Flags(o) & kCtSelected)) {
      CtSetObjectSelected(area, true, o);
      Refresh(area, o);
    }
  }
  if (!allVisible) {
    CtRebuildSelection(area);
    return;
  }
  DisposeSelectionGroup(area);
  TbxHandle members{}, group{};
  if (CtCopyObjectList(area, list, &members) != 0) return;
  if (CtNewGroup(area, members, &group) != 0) {
    CtDisposeHandle(members);
    return;
  }
  SetSelectionGroup(area, group);
}

void CtDeselectAll(CtArea* area) {
  if (!area->selectionGroup) return;
  const TbxHandle members = Members(area->selectionGroup);
  for (int32_t i = 0; i < CtListCount(members); ++i) {
    Refresh(area, CtListAt(members, i));
    CtSetObjectSelected(area, false, CtListAt(members, i));
  }
  if (area->editedText) CtEndTextEdit(area, area->editedText);
  DisposeSelectionGroup(area);
}

bool CtRectEnclosesObject(const TbxRect& rect, const TbxRect& o) {
  return o.top >= rect.top && o.left >= rect.left && o.bottom <= rect.bottom &&
         o.right <= rect.right;
}

bool CtRectsTouch(const TbxRect& a, const TbxRect& b) {
  // Sharing an edge counts.
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool CtClearChartPart(TbxHandle chartObject, CtArea* /*area*/) {
  CtChartRec* c = CtChartOf(CtChartOfObject(chartObject));
  if (c == nullptr || c->selKind == 0) return false;
  c->selKind = 0;
  c->selItem = 0;
  return true;
}

void CtSelectInRect(CtArea* area, bool touching, bool deselectOutside, int16_t mode,
                    const TbxRect& rect) {
  bool changed = false;
  const TbxHandle list = area->objectList;
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    const TbxRect r = PortRect(area, o);
    const bool hit = touching ? CtRectsTouch(r, rect) : CtRectEnclosesObject(rect, r);
    bool was = (Flags(o) & kCtSelected) != 0;
    bool now = was;
    if (hit) now = mode == 0 ? false : mode == 1 ? true : !was;
    else if (was && deselectOutside) now = false;
    if (Flags(o) & kCtHidden) now = false;
    if (was && CtClearChartPart(o, area)) {
      // A chart with a selected part is deselected first.
      CtSetObjectSelected(area, false, o);
      Refresh(area, o);
      was = false;
      changed = true;
    }
    if (now != was) {
      CtSetObjectSelected(area, now, o);
      Refresh(area, o);
      changed = true;
    }
  }
  if (changed) CtRebuildSelection(area);
}

// ---- Removing objects ---------------------------------------------------------------

void CtRemoveObjects(CtArea* area, int16_t undoKind, TbxHandle list) {
  CtCommitUndo(area);
  CtMarkChanged(area);
  // The undo copy of the whole list still holds the removed objects.
  TbxHandle copy{};
  CtCopyObjectList(area, area->objectList, &copy);
  if (copy) CtRememberSelection(area);
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    Refresh(area, CtListAt(list, i));
    CtSetObjectRemoved(area, true, CtListAt(list, i));
  }
  CtDisposeHandle(list);
  CtDropRemovedFromPublications(area, bool(copy));
  // Without the copy the removed objects are disposed at once.
  CtPurgeRemoved(area, !copy, area->objectList);
  CtRebuildSelection(area);
  if (!copy) return;
  CtBeginListUndo(area, uint8_t(undoKind), copy);
  if (undoKind == kCtUndoCut) area->editor.undo.argument = 1;
}

void CtDeleteSelection(CtArea* area) {
  CtCommitPendingUndo(area);
  TbxHandle copy{};
  if (CtCopyObjectList(area, Members(area->selectionGroup), &copy) == 0 && copy) {
    if (area->editedText && (Flags(area->editedText) & kCtSelected)) area->editedText = {};
    CtRemoveObjects(area, 2, copy);
  }
  area->editor.pendingEvent = kDeletedEvent;
}

void CtPurgeRemoved(CtArea* area, bool dispose, TbxHandle list) {
  const int32_t n = CtListCount(list);
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    TbxHandle o = CtListAt(list, i);
    if (Flags(o) & kCtRemoved) {
      if (area->editedText == o) area->editedText = {};
      if (dispose) CtDisposeObject(area, &o);
      continue;
    }
    CtListPut(list, kept++, o);
  }
  if (kept != n) CtSetObjectListCount(list, kept);
}

void CtUnmarkRemoved(CtArea* area, TbxHandle list) {
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    TbxHandle o = CtListAt(list, i);
    if (!(Flags(o) & kCtRemoved)) continue;
    CtSetObjectRemoved(area, false, o);
    if (CtObjectKindOf(o) == kCtGroup) {
      CtDisposeGroupShell(area, &o);
      CtListPut(list, i, TbxHandle{});
    }
  }
}

int16_t CtCopyObjectList(CtArea* /*area*/, TbxHandle list, TbxHandle* out) {
  *out = {};
  if (!list) return 0;
  TbxHandle copy = list;
  if (CtHandToHand(&copy) != 0) return TbxMemoryError() != 0 ? TbxMemoryError() : int16_t(-108);
  *out = copy;
  return 0;
}

// ---- Text editing ------------------------------------------------------------------

void CtBeginTextEdit(CtArea* area, TbxHandle text) {
  area->editedText = text;
  CtCommitPendingUndo(area);
  Refresh(area, text);
  if (CtDocObject* o = CtObjectOf(text)) o->flags |= kCtTextEditing;
  if (auto edit = CtLoad<TbxTextEdit>(CtHandleData(text), kCtTextEdit)) TbxTextEditActivate(edit);
}

void CtEndTextEdit(CtArea* area, TbxHandle text) {
  area->editedText = {};
  CtCommitPendingUndo(area);
  CtDocObject* o = CtObjectOf(text);
  if (o == nullptr) return;
  o->flags = uint16_t((o->flags & ~kCtTextEditing) | kCtChanged);
  const auto edit = CtLoad<TbxTextEdit>(CtHandleData(text), kCtTextEdit);
  if (edit != 0) {
    TbxTextEditDeactivate(edit);
    TbxTextEditSetSelection(edit, 0, 0);
  }
  Refresh(area, text);
  area->editor.changeFlags |= kTextEndedChanges;
  const bool empty = edit == 0 || TbxTextEditText(edit).empty();
  if (empty && !CtObjectHandleField(text, kCtTextAttachments)) {
    // An emptied text object leaves the document.
    CtSetObjectRemoved(area, true, text);
    CtRemoveEmptyLinks(area);
    CtPurgeRemoved(area, true, area->objectList);
    area->editor.pendingEvent = kDeletedEvent;
  }
}

void CtApplyCurrentStyle(CtArea* area, TbxHandle object) {
  CtDocObject* o = CtObjectOf(object);
  if (o == nullptr) return;
  o->userValue = area->editor.defaultUserValue;
  auto* bytes = static_cast<uint8_t*>(CtHandleData(object));
  switch (o->kind) {
    case kCtRectangle:
      CtStore(bytes, kCtShapeLine, area->editor.lineStyle);
      CtStore(bytes, kCtShapeFill, area->editor.fillStyle);
      if (CtLoad<int32_t>(bytes, kCtRectRadius) != 0)
        CtStore(bytes, kCtRectRadius, area->editor.cornerRadius);
      break;
    case kCtPolygon:
    case kCtOval:
      CtStore(bytes, kCtShapeLine, area->editor.lineStyle);
      CtStore(bytes, kCtShapeFill, area->editor.fillStyle);
      break;
    case kCtLine:
      CtStore(bytes, kCtShapeLine, area->editor.lineStyle);
      bytes[kCtLineArrowKind] = area->editor.arrowKind;
      bytes[kCtLineArrowEnds] = area->editor.arrowEnds;
      break;
    default: break;
  }
}

// ---- Set-up and release ----------------------------------------------------------------

void CtInitEditor(CtArea* area, const TbxRect& hostRect, TbxHandle /*hostArea*/) {
  CtCommitUndo(area);
  CtResetView(area);
  int32_t w = 0, h = 0;
  PageOf(area, &w, &h);
  CtEditorState& e = area->editor;
  const int16_t margins[4] = {e.pageMargins[0], e.pageMargins[1], e.pageMargins[2],
                              e.pageMargins[3]};
  e = CtEditorState{};
  std::memcpy(e.pageMargins, margins, sizeof margins);
  e.docBounds = {h, 5 * w, -h, 8 * w};
  e.docOriginH = 5 * w;
  e.docOriginV = h;
  LoadPatterns(area);
  e.windowRect = hostRect;
  e.scrollBarThickness = area->kind == kCtAreaWindow ? 13 : 16;
  e.textFont = TbxFontGetAppFont();
  e.textSize = 12;
  e.textFace = 0;
  e.textColor = 0;
  e.textTransfer = 1;  // the platform's source-or transfer
  e.lineStyle = CtSolidLine(0, 10000, 256);
  e.fillStyle = CtSolidFill(0, 0);
  e.cornerRadius = 20480;
  e.arrowKind = 1;
  e.arrowEnds = 0;
  e.rulerDivisions = 10;
  e.rulerA = 50;
  e.rulerB = 51200;
  e.scrollBarsShown = e.autoScroll = e.typeBoxShown = e.toolStripShown = 1;
  e.displayFlags[0] = e.displayFlags[1] = e.displayFlags[2] = 1;
  e.areaOptions[0] = 1;
  e.areaOptions[1] = 0;
  e.areaOptions[2] = 1;
  area->settings.defaultChartType = 2;
  const uint8_t option = gCtGlobals != nullptr ? gCtGlobals->prefs[0] : 0;
  e.gridSnap = (option >> 6) & 1;
  e.gridStep = 1024;
  e.optionCopies[0] = gCtGlobals != nullptr ? gCtGlobals->prefs[1] : 0;
  e.optionCopies[1] = gCtGlobals != nullptr ? gCtGlobals->prefs[2] : 0;
  e.lastClickH = e.lastClickV = -32000;
  e.lastClickDocH = e.lastClickDocV = INT32_MIN;
  e.handleMode = 2;
  for (int i = 0; i < 7; ++i) e.toolEnabled[i] = 1;
  CtDisposeList(area, &area->objectList);
  DisposeSelectionGroup(area);
  CtDisposePublications(area);
  area->editedText = {};
  CtNewObjectList(0, &area->objectList);
  e.entryTable = CtNewHandleLocked(2);
  area->docDirty = 0;
  // A document made in this session may evaluate its formulas.
  e.valuesAllowed = 1;
  e.ready = 1;
}

void CtDisposeEditor(CtArea* area) {
  CtCommitPendingUndo(area);
  if (area->editedText) CtEndTextEdit(area, area->editedText);
  CtUnpublishLinks(area);
  CtDisposePublications(area);
  CtDisposeList(area, &area->objectList);
  DisposeSelectionGroup(area);
  CtDisposeHandle(area->editor.entryTable);
  CtDisposeHandle(area->editor.defaultFills);
  CtDisposeHandle(area->editor.drawWork);
  area->editor.entryTable = area->editor.defaultFills = area->editor.drawWork = {};
  CtDisposeHandle(area->settings.pageSetup);
  area->settings.pageSetup = {};
  area->editor.ready = 0;
}

void CtCloseChartWindow(CtArea* area) {
  CtCloseDocFile(area);
  CtDisposeEditor(area);
}

void CtCloseDocFile(CtArea* /*area*/) {
  // The document file code keeps the open file; no file is held here.
}

void CtInstallEditorStateServices() {
  CtEditorServices services = CtEditor();
  services.setup_display = &SetupDisplay;
  services.end_editing = &EndEditing;
  services.dispose_document = &DisposeDocument;
  services.drop_pending = &CtDropPendingInvalidations;
  services.commit_undo = &CommitUndo;
  CtInstallEditorServices(services);
}
