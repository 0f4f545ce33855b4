#include "chart/module/editor/ct_undo.h"

#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_clipboard.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_publications.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_arrange_commands.h"
#include "chart/module/editor/ct_attribute_sets.h"
#include "chart/module/editor/ct_menu_state.h"
#include "chart/module/editor/ct_object_changes.h"
#include "chart/module/editor/ct_text_undo.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int16_t kMovedEvent = 8, kFramedEvent = 9, kRotatedEvent = 10, kPointEvent = 13;

CtUndoRecord& Record(CtArea* area) { return area->editor.undo; }

uint16_t Flags(TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  return o != nullptr ? o->flags : 0;
}

void SetTopFlag(TbxHandle object, uint16_t bit, bool on) {
  if (CtDocObject* o = CtObjectOf(object)) o->flags = on ? (o->flags | bit) : (o->flags & ~bit);
}

TbxHandle Members(TbxHandle group) { return CtObjectHandleField(group, kCtGroupMembers); }

TbxRect SelectionRect(CtArea* area) {
  return area->selectionGroup ? CtObjectFrame(area, area->selectionGroup) : TbxRect{};
}

void Invalidate(CtArea* area, const TbxRect& r) {
  if (r.bottom > r.top && r.right > r.left) CtInvalidateRect(area, r);
}

// The objects of a created record leave the list, staying in the record.
void UndoCreate(CtArea* area, TbxHandle list, bool undoing) {
  if (undoing) {
    for (int32_t i = 0; i < CtListCount(list); ++i) {
      CtInvalidateObject(area, CtListAt(list, i));
      SetTopFlag(CtListAt(list, i), kCtRemoved, true);
    }
    CtPurgeRemoved(area, false, area->objectList);
    for (int32_t i = 0; i < CtListCount(list); ++i)
      SetTopFlag(CtListAt(list, i), kCtRemoved, false);
  } else if (area->objectList) {
    CtAppendList(list, area->objectList);
  }
  CtRebuildSelection(area);
}

void UndoMove(CtArea* area, CtUndoRecord& u, bool undoing) {
  const int32_t sign = undoing ? -1 : 1;
  CtMoveList(area, sign * u.dh, sign * u.dv, u.data);
  CtUpdateSelectionBounds(area);
  area->editor.pendingEvent = kMovedEvent;
}

void UndoRotate(CtArea* area, CtUndoRecord& u, bool undoing) {
  const int16_t angle = int16_t(undoing ? -u.angle : u.angle);
  for (int32_t i = CtListCount(u.data) - 1; i >= 0; --i) {
    const TbxHandle o = CtListAt(u.data, i);
    const CtLongRect b = CtObjectBoundsOf(area, o);
    CtRotateObject(area, o, angle, false, false, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
    CtMarkObjectChanged(area, o);
  }
  CtUpdateSelectionBounds(area);
  area->editor.pendingEvent = kRotatedEvent;
}

// The stored rectangle and the objects' current bounds change places.
void UndoFrame(CtArea* area, CtUndoRecord& u) {
  const CtLongRect stored{u.frame.top, u.frame.left, u.frame.bottom, u.frame.right};
  const int32_t n = CtListCount(u.data);
  if (n == 1) {
    const TbxHandle o = CtListAt(u.data, 0);
    const CtLongRect now = CtObjectBoundsOf(area, o);
    u.frame = {now.top, now.left, now.bottom, now.right};
    CtSetObjectFrame(area, stored, o);
  } else if (n > 1) {
    TbxHandle members{}, group{};
    if (CtCopyObjectList(area, u.data, &members) != 0) return;
    if (CtNewGroup(area, members, &group) != 0) {
      CtDisposeHandle(members);
      return;
    }
    const CtLongRect now = CtObjectBoundsOf(area, group);
    u.frame = {now.top, now.left, now.bottom, now.right};
    CtResizeObjectTo(area, group, stored);
    CtDisposeGroupShell(area, &group);
  }
  CtSetListChanged(area, true, u.data);
  CtUpdateSelectionBounds(area);
  area->editor.pendingEvent = kFramedEvent;
}

// The point at the stored index and the stored point change places; the
// object is then moved so that its centre comes back where it was.
void UndoPointEdit(CtArea* area, CtUndoRecord& u) {
  const TbxHandle o = CtListAt(u.data, 0);
  const uint8_t kind = CtObjectKindOf(o);
  if (kind != kCtPolygon && kind != kCtLine) return;
  const CtLongPoint centre{u.centreV, u.centreH};
  CtLongPoint now{};
  CtObjectCentre(area, &now, o);
  u.centreH = now.h;
  u.centreV = now.v;
  const CtLongPoint stored{u.pointV, u.pointH};
  CtLongPoint old{};
  auto* bytes = static_cast<uint8_t*>(CtHandleData(o));
  if (kind == kCtPolygon) {
    const TbxHandle points = CtObjectHandleField(o, kCtPolygonPoints);
    const int16_t i = int16_t(u.pointIndex - 1);
    if (i < 0 || i >= CtPointCount(points)) return;
    old = CtGetPoint(points, i);
    CtPutPoint(points, i, stored);
  } else {
    const int32_t at = u.pointIndex == 0 ? kCtLineStart : kCtLineEnd;
    old = CtLoad<CtLongPoint>(bytes, at);
    CtStore(bytes, at, stored);
  }
  u.pointH = old.h;
  u.pointV = old.v;
  CtUpdateBounds(area, o);
  CtLongPoint moved{};
  CtObjectCentre(area, &moved, o);
  CtMoveObject(area, centre.h - moved.h, centre.v - moved.v, o);
  CtUpdateSelectionBounds(area);
  area->editor.pendingEvent = kPointEvent;
}

// The single selected chart swaps its part layout with its saved copy.
void UndoChartPart(CtArea* area) {
  const TbxHandle members = area->selectionGroup ? Members(area->selectionGroup) : TbxHandle{};
  if (CtListCount(members) != 1) return;
  const TbxHandle object = CtListAt(members, 0);
  if (CtObjectKindOf(object) != kCtChart) return;
  CtInvalidateObject(area, object);
  CtSendUndo(area, CtChartOfObject(object));
  CtRelayoutChartObject(area, object);
  CtInvalidateObject(area, object);
  CtUpdateSelectionBounds(area);
}

bool ListKind(uint8_t kind) {
  return kind == kCtUndoClear || kind == kCtUndoCut || kind == kCtUndoFrontBack ||
         kind == kCtUndoOneStep || kind == kCtUndoGroup || kind == kCtUndoUngroup;
}

// Redoing a list-changing kind runs its command again; the command begins
// its own record.
void Redo(CtArea* area, CtUndoRecord& u) {
  const uint8_t argument = u.argument;
  switch (u.kind) {
    case kCtUndoClear: CtDeleteSelection(area); break;
    case kCtUndoCut: CtCutObjects(area, argument != 0); break;
    case kCtUndoFrontBack: CtCmdToFrontOrBack(area, argument != 0); break;
    case kCtUndoOneStep: CtCmdOneStep(area, argument != 0); break;
    case kCtUndoGroup: CtCmdGroup(area); break;
    case kCtUndoUngroup: CtCmdUngroup(area); break;
    default: break;
  }
}

// Undoing a list-changing kind: the saved list becomes the object list.
void RestoreSavedList(CtArea* area, CtUndoRecord& u) {
  if (u.kind == kCtUndoGroup && u.group) {
    // The new group's shell goes; its members are in the saved list.
    CtDisposeGroupShell(area, &u.group);
  }
  CtDisposeHandle(area->objectList);
  area->objectList = u.data;
  u.data = {};
  switch (u.kind) {
    case kCtUndoClear:
    case kCtUndoCut:
      CtSetListRemoved(area, false, area->objectList);
      CtRestoreLinks(area, true);
      break;
    case kCtUndoUngroup:
      for (int32_t i = 0; i < CtListCount(area->objectList); ++i)
        SetTopFlag(CtListAt(area->objectList, i), kCtRemoved, false);
      CtRestoreLinks(area, false);
      break;
    case kCtUndoFrontBack:
    case kCtUndoOneStep: CtRestoreLinks(area, false); break;
    default: break;
  }
}

void Apply(CtArea* area, CtUndoRecord& u, bool undoing) {
  switch (u.kind) {
    case kCtUndoCreate: UndoCreate(area, u.data, undoing); break;
    case kCtUndoMove: UndoMove(area, u, undoing); break;
    case kCtUndoRotate: UndoRotate(area, u, undoing); break;
    case kCtUndoFrame: UndoFrame(area, u); break;
    case kCtUndoPointEdit: UndoPointEdit(area, u); break;
    case kCtUndoAttributes:
      CtApplyAttributeSet(area, false, u.data, area->objectList);
      CtUpdateSelectionBounds(area);
      break;
    case kCtUndoChartPart: UndoChartPart(area); break;
    // Style and typing steps of an edited text change the text only while
    // it is still being edited; otherwise only the state flips.
    case kCtUndoTextStyle:
      CtUndoTextStyle(area);
      CtUpdateSelectionBounds(area);
      break;
    case kCtUndoTyping:
      CtUndoTextEdit(area, undoing);
      CtUpdateSelectionBounds(area);
      break;
    default: break;
  }
}

}  // namespace

void CtRememberSelection(CtArea* area) {
  const TbxHandle list = area->objectList;
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    SetTopFlag(o, kCtSelectedBefore, (Flags(o) & kCtSelected) != 0);
  }
}

void CtRestoreSelection(CtArea* area, TbxHandle list) {
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    const bool before = (Flags(o) & kCtSelectedBefore) != 0;
    if (before == ((Flags(o) & kCtSelected) != 0)) continue;
    CtSetObjectSelected(area, before, o);
    Invalidate(area, CtSelectionFrame(area, o));
  }
}

void CtBeginUndo(CtArea* area, uint8_t kind) {
  CtCommitUndo(area);
  CtUndoRecord& u = Record(area);
  u = CtUndoRecord{};
  u.kind = kind;
  u.done = 1;
  CtRememberSelection(area);
  // The Undo item offers the new step.
  CtUndoItemText(area);
}

bool CtBeginListUndo(CtArea* area, uint8_t kind, TbxHandle list) {
  if (kind == kCtUndoNone) return false;
  CtBeginUndo(area, kind);
  Record(area).data = list;
  return true;
}

void CtCommitUndo(CtArea* area) {
  CtUndoRecord& u = Record(area);
  if (u.kind == kCtUndoNone) return;
  if (u.data) {
    switch (u.kind) {
      case kCtUndoCreate:
        // Undone, the created objects exist only in the record.
        if (!u.done) CtDisposeList(area, &u.data);
        break;
      case kCtUndoClear:
      case kCtUndoCut:
        if (u.done) CtPurgeRemoved(area, true, u.data);
        CtRemoveEmptyLinks(area);
        break;
      case kCtUndoFrontBack:
      case kCtUndoOneStep: CtRemoveEmptyLinks(area); break;
      case kCtUndoUngroup:
        // Done, the former groups live only in the record: their shells go.
        if (u.done) CtUnmarkRemoved(area, u.data);
        CtRemoveEmptyLinks(area);
        break;
      default: break;
    }
  }
  if (u.kind == kCtUndoAttributes) CtDisposeAttributeSet(&u.data);
  CtDisposeHandle(u.data);
  CtDisposeTextStep(area);
  u = CtUndoRecord{};
}

bool CtUndoIsDone(const CtArea* area, uint8_t* kind) {
  *kind = area->editor.undo.kind;
  return area->editor.undo.kind != kCtUndoNone && area->editor.undo.done;
}

void CtUndo(CtArea* area) {
  CtUndoRecord& u = Record(area);
  if (u.kind == kCtUndoNone) return;
  CtMarkChanged(area);
  const bool undoing = u.done != 0;
  TbxRect before{};
  if (undoing) {
    if (ListKind(u.kind)) RestoreSavedList(area, u);
    CtRestoreSelection(area, area->objectList);
    CtRebuildSelection(area);
    before = SelectionRect(area);
  } else {
    CtRestoreSelection(area, area->objectList);
    CtRebuildSelection(area);
    before = SelectionRect(area);
    if (ListKind(u.kind)) {
      Redo(area, u);
      CtUndoItemText(area);
      return;
    }
  }
  Apply(area, u, undoing);
  u.done = undoing ? 0 : 1;
  if (u.data && u.kind != kCtUndoAttributes) {
    CtSetListChanged(area, true, u.data);
    area->editor.changeFlags |= 1;
  }
  Invalidate(area, before);
  Invalidate(area, SelectionRect(area));
  // Undo becomes Redo, and back.
  CtUndoItemText(area);
}
