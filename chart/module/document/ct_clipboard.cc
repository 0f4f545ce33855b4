#include "chart/module/document/ct_clipboard.h"

#include <algorithm>
#include <cstring>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_area_store.h"
#include "chart/module/document/ct_doc_file.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_host_data.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_text_editing.h"
#include "chart/module/document/ct_text_objects.h"
#include "chart/module/editor/ct_text_clipboard.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_sound.h"
#include "platform/tbx_text_edit.h"

namespace {

constexpr TbxResType kPict = 0x50494354;   // 'PICT'
constexpr TbxResType kText = 0x54455854;   // 'TEXT'
constexpr int32_t kDuplicateStep = 10240;  // 10 pixels at zoom 1.0

CtModuleClipboard& Clip() { return gCtGlobals->moduleClipboard; }

TbxHandle Members(TbxHandle group) { return CtObjectHandleField(group, kCtGroupMembers); }

bool HasSelection(const CtArea* area) {
  return area->selectionGroup && CtListCount(Members(area->selectionGroup)) > 0;
}

CtLongRect UnionOf(CtArea* area, TbxHandle list) {
  CtLongRect r = CtObjectBoundsOf(area, CtListAt(list, 0));
  for (int32_t i = 1; i < CtListCount(list); ++i) {
    const CtLongRect b = CtObjectBoundsOf(area, CtListAt(list, i));
    r = {std::max(r.top, b.top), std::min(r.left, b.left), std::min(r.bottom, b.bottom),
         std::max(r.right, b.right)};
  }
  return r;
}

// The grid's nearest point to v, when the grid is on.
int32_t Snap(const CtArea* area, int32_t v) {
  const int32_t step = area->editor.gridStep;
  if (!area->editor.gridSnap || step <= 0) return v;
  const int64_t q = (int64_t(v) + (v >= 0 ? step / 2 : -step / 2)) / step;
  return int32_t(q * step);
}

void StoreChangeCount() { Clip().changeCount = int16_t(TbxClipboardGetInfo()); }

// A deep copy of the module's copied objects; none when there are none.
int16_t CopiedObjects(CtArea* area, TbxHandle* out) {
  *out = {};
  if (!Clip().objects) return 0;
  return CtDuplicateList(area, Clip().objects, out);
}

// Whether the object moved by (dh, dv) stays within the document.
bool InsideMoved(CtArea* area, TbxHandle object, int32_t dh, int32_t dv) {
  CtMoveObject(area, dh, dv, object);
  const bool inside = CtObjectInsideDocument(area, object);
  CtMoveObject(area, -dh, -dv, object);
  return inside;
}

bool ListInsideMoved(CtArea* area, TbxHandle list, int32_t dh, int32_t dv) {
  for (int32_t i = 0; i < CtListCount(list); ++i)
    if (!InsideMoved(area, CtListAt(list, i), dh, dv)) return false;
  return true;
}

// Where a duplicate goes: the offset used last, else 10 pixels right and
// down; the first offset refused beeps once; none kept: it stays on its
// source.
void PlaceDuplicate(CtArea* area, bool useLast, TbxHandle list) {
  CtEditorState& e = area->editor;
  e.duplicateOffsetSet = 1;
  bool beeped = false;
  auto refuse = [&] {
    if (!beeped) TbxBeep(2);
    beeped = true;
  };
  if (useLast) {
    if (e.duplicateH == 0 && e.duplicateV == 0) return;
    if (ListInsideMoved(area, list, e.duplicateH, e.duplicateV)) {
      CtMoveList(area, e.duplicateH, e.duplicateV, list);
      return;
    }
    refuse();
  }
  if (ListInsideMoved(area, list, kDuplicateStep, -kDuplicateStep)) {
    e.duplicateH = kDuplicateStep;
    e.duplicateV = -kDuplicateStep;
    CtMoveList(area, e.duplicateH, e.duplicateV, list);
    return;
  }
  refuse();
  e.duplicateH = e.duplicateV = 0;
}

}  // namespace

void CtForgetClipboard(CtArea* area) {
  CtModuleClipboard& c = Clip();
  CtDisposeList(area, &c.objects);
  if (c.text) TbxTextEditDispose(c.text.id);
  c.text = {};
  CtDisposeHandleList(&c.references);
  StoreChangeCount();
}

int16_t CtPutObjectsOnClipboard(CtArea* area, TbxHandle list, bool withObjects) {
  if (CtListCount(list) == 1 && CtObjectKindOf(CtListAt(list, 0)) == kCtText) {
    // The text of one text object goes into the text scrap (and so onto
    // the clipboard as text) too.
    const auto edit = CtLoad<TbxTextEdit>(CtHandleData(CtListAt(list, 0)), kCtTextEdit);
    int32_t start = 0, end = 0;
    TbxTextEditGetSelection(edit, &start, &end);
    TbxTextEditSetSelection(edit, 0, 32767);
    TbxTextEditCopy(edit);
    TbxTextEditSetSelection(edit, start, end);
    TbxTextEditToScrap();
  }
  Clip().objects = list;
  TbxHandle picture{};
  int16_t e = CtObjectsToPicture(area, list, &picture, true);
  if (e == 0 && withObjects) e = CtAppendEmbeddedDocument(area, false, list, picture);
  if (e == 0) e = CtPutClipboard(kPict, picture);
  CtDisposeHandle(picture);
  StoreChangeCount();
  return e;
}

int16_t CtCopyObjects(CtArea* area, bool withObjects) {
  CtCommitPendingUndo(area);
  if (!HasSelection(area)) return 0;
  TbxClipboardClear();
  CtForgetClipboard(area);
  TbxHandle copy{};
  if (const int16_t e = CtDuplicateList(area, Members(area->selectionGroup), &copy); e != 0)
    return e;
  return CtPutObjectsOnClipboard(area, copy, withObjects);
}

int16_t CtCutObjects(CtArea* area, bool withObjects) {
  CtCommitPendingUndo(area);
  if (!HasSelection(area)) return 0;
  TbxHandle plain{};
  if (const int16_t e = CtCopyObjectList(area, Members(area->selectionGroup), &plain); e != 0)
    return e;
  TbxClipboardClear();
  CtForgetClipboard(area);
  TbxHandle copy{};
  if (const int16_t e = CtDuplicateList(area, plain, &copy); e != 0) {
    CtDisposeHandle(plain);
    area->editor.pendingEvent = 6;
    return e;
  }
  CtMarkChanged(area);
  const int16_t e = CtPutObjectsOnClipboard(area, copy, withObjects);
  CtRemoveObjects(area, 3, plain);
  area->editor.pendingEvent = 6;
  return e;
}

void CtPastePoint(CtArea* area, CtLongPoint* out) {
  if (HasSelection(area)) {
    const CtLongRect b = CtObjectBoundsOf(area, area->selectionGroup);
    *out = {(b.top + b.bottom) / 2, (b.left + b.right) / 2};
    return;
  }
  const CtEditorState& e = area->editor;
  if (e.lastClickH != -32000) {
    const CtLongPoint p{e.lastClickV, e.lastClickH};
    TbxPoint port{};
    CtDocToPortPoint(area, p, &port);
    const TbxRect& c = area->contentRect;
    if (port.v >= c.top && port.v < c.bottom && port.h >= c.left && port.h < c.right) {
      *out = p;
      return;
    }
  }
  const TbxRect& c = area->contentRect;
  const TbxPoint centre{int16_t((c.top + c.bottom) >> 1), int16_t((c.left + c.right) >> 1)};
  CtPortToDocPoint(area, centre, out);
}

void CtPasteOffset(const CtLongRect& bounds, CtArea* area, int32_t* dh, int32_t* dv) {
  CtLongPoint p{};
  CtPastePoint(area, &p);
  *dh = p.h - ((bounds.left + bounds.right) >> 1);
  *dv = p.v - ((bounds.bottom + bounds.top) >> 1);
  const int32_t left = bounds.left + *dh, top = bounds.top + *dv;
  *dh += Snap(area, left) - left;
  *dv += Snap(area, top) - top;
  // Objects of the selection's size land one grid step right and down.
  if (HasSelection(area)) {
    const CtLongRect s = CtObjectBoundsOf(area, area->selectionGroup);
    if (CtAbs(s.right - s.left) == CtAbs(bounds.right - bounds.left) &&
        CtAbs(s.top - s.bottom) == CtAbs(bounds.top - bounds.bottom)) {
      *dh += area->editor.gridStep;
      *dv -= area->editor.gridStep;
    }
  }
}

int16_t CtInsertObjects(CtArea* area, bool draw, bool select, int32_t h, int32_t v,
                        TbxHandle list) {
  if (CtListCount(list) == 0) {
    CtDisposeHandle(list);
    return 0;
  }
  const CtLongRect bounds = UnionOf(area, list);
  if (const int16_t e = CtAddObjects(area, list); e != 0) {
    CtDisposeList(area, &list);
    return e;
  }
  CtRefreshHostData(area, false, list);
  int32_t dh = 0, dv = 0;
  if (h == kCtCentreMarker) {
    CtPasteOffset(bounds, area, &dh, &dv);
  } else {
    const CtLongRectState& doc = area->editor.docBounds;
    dh = h + doc.left - bounds.left;
    dv = doc.top - bounds.top - v;
  }
  CtMoveList(area, dh, dv, list);
  CtDeselectAll(area);
  if (select) {
    for (int32_t i = 0; i < CtListCount(list); ++i)
      CtObjectOf(CtListAt(list, i))->flags |= kCtSelected;
    CtRebuildSelection(area);
  }
  if (draw)
    for (int32_t i = 0; i < CtListCount(list); ++i) CtDrawObject(area, CtListAt(list, i));
  // Undo takes the inserted objects out again (the record keeps the list).
  CtBeginListUndo(area, kCtUndoCreate, list);
  return 0;
}

int16_t CtInsertObject(CtArea* area, bool draw, bool select, int32_t h, int32_t v,
                       TbxHandle* object) {
  TbxHandle list{};
  int16_t e = CtNewObjectList(1, &list);
  if (e == 0) {
    CtListPut(list, 0, *object);
    e = CtInsertObjects(area, draw, select, h, v, list);
  } else {
    CtDisposeObject(area, object);
  }
  *object = {};
  return e;
}

int16_t CtPasteObjects(CtArea* area) {
  CtCommitPendingUndo(area);
  // Another program changed the clipboard: the module's copy is stale.
  if (Clip().changeCount != int16_t(TbxClipboardGetInfo())) CtForgetClipboard(area);
  int16_t e = 0;
  TbxHandle list{};
  if (Clip().text) {
    // Copied text, with its attachments, becomes a new text object.
    TbxHandle none = CtNewHandle(0), object{};
    e = none ? CtNewTextObjectFromText(area, none, &object) : int16_t(-108);
    CtDisposeHandle(none);
    if (e == 0) {
      {
        TbxTextEditDrawOff quiet;  // it is drawn where it lands
        CtPasteModuleText(area, object);
      }
      CtFitTextFrame(area, object);
      e = CtInsertObject(area, true, true, kCtCentreMarker, kCtCentreMarker, &object);
    }
  } else if (Clip().objects) {
    e = CopiedObjects(area, &list);
    if (e == 0) e = CtInsertObjects(area, true, true, kCtCentreMarker, kCtCentreMarker, list);
  } else {
    TbxHandle text{};
    TbxHandle picture{};
    if (CtGetClipboard(kText, &text) == 0 && text) {
      TbxHandle object{};
      e = CtNewTextObjectFromText(area, text, &object);
      CtDisposeHandle(text);
      if (e == 0) e = CtInsertObject(area, true, true, kCtCentreMarker, kCtCentreMarker, &object);
    } else if (CtGetClipboard(kPict, &picture) == 0 && picture) {
      TbxHandle objects{};
      // Objects from outside: the document may not evaluate their formulas.
      if (CtReadEmbeddedDocument(area, picture, nullptr, &objects) == 0 && objects &&
          CtListCount(objects) > 0) {
        area->editor.valuesAllowed = 0;
        e = CtInsertObjects(area, true, true, kCtCentreMarker, kCtCentreMarker, objects);
      } else {
        CtDisposeList(area, &objects);
        const int32_t before = CtListCount(area->objectList);
        e = CtAddPictureObject(area, picture, 0);
        if (e == 0 && CtListCount(area->objectList) > before) {
          // Placed as any pasted object: taken out and inserted again.
          TbxHandle object = CtListAt(area->objectList, before);
          CtSetObjectListCount(area->objectList, before);
          e = CtInsertObject(area, true, true, kCtCentreMarker, kCtCentreMarker, &object);
        }
      }
      CtDisposeHandle(picture);
    } else {
      e = -102;  // nothing readable on the clipboard
    }
  }
  if (e == 0) {
    CtMarkChanged(area);
    area->editor.pendingEvent = 5;
  }
  return e;
}

bool CtObjectInsideDocument(CtArea* area, TbxHandle object) {
  if (CtObjectKindOf(object) == kCtGroup) {
    const TbxHandle members = Members(object);
    for (int32_t i = 0; i < CtListCount(members); ++i)
      if (!CtObjectInsideDocument(area, CtListAt(members, i))) return false;
    return true;
  }
  const CtLongRectState& d = area->editor.docBounds;
  const CtLongRect doc{d.top, d.left, d.bottom, d.right};
  return CtLongRectsOverlap(CtObjectBoundsOf(area, object), doc);
}

int16_t CtDuplicateSelection(CtArea* area) {
  if (!HasSelection(area)) return 0;
  CtCommitPendingUndo(area);
  TbxHandle copy{};
  if (const int16_t e = CtDuplicateList(area, Members(area->selectionGroup), &copy); e != 0)
    return e;
  if (const int16_t e = CtAddObjects(area, copy); e != 0) {
    CtDisposeList(area, &copy);
    return e;
  }
  CtMarkChanged(area);
  const bool useLast = area->editor.duplicateOffsetSet != 0;
  CtDeselectAll(area);
  for (int32_t i = 0; i < CtListCount(copy); ++i)
    CtObjectOf(CtListAt(copy, i))->flags |= kCtSelected;
  CtRebuildSelection(area);
  PlaceDuplicate(area, useLast, copy);
  CtUpdateSelectionBounds(area);
  for (int32_t i = 0; i < CtListCount(copy); ++i) CtDrawObject(area, CtListAt(copy, i));
  CtDisposeHandle(copy);
  area->editor.pendingEvent = 5;
  return 0;
}
