#include "chart/module/editor/ct_arrange_commands.h"

#include <vector>

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_publications.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_attribute_sets.h"
#include "chart/module/editor/ct_object_changes.h"
#include "chart/module/editor/ct_undo.h"
#include "chart/module/support/ct_memory.h"

namespace {

constexpr uint16_t kEveryKind = 0x1FF;

bool Selected(TbxHandle o) {
  const CtDocObject* d = CtObjectOf(o);
  return d != nullptr && (d->flags & kCtSelected) != 0;
}

std::vector<TbxHandle> Objects(TbxHandle list) {
  std::vector<TbxHandle> out;
  for (int32_t i = 0; i < CtListCount(list); ++i) out.push_back(CtListAt(list, i));
  return out;
}

// The object list takes the objects in this order; false when the list
// cannot hold them.
bool PutObjects(CtArea* area, const std::vector<TbxHandle>& objects) {
  if (CtSetObjectListCount(area->objectList, int32_t(objects.size())) != 0) return false;
  for (size_t i = 0; i < objects.size(); ++i) CtListPut(area->objectList, int32_t(i), objects[i]);
  return true;
}

// Begins an undo record of the kind holding a copy of the object list.
bool BeginListCopyUndo(CtArea* area, uint8_t kind, uint8_t argument) {
  TbxHandle copy{};
  if (CtCopyObjectList(area, area->objectList, &copy) != 0 || !copy) return false;
  CtBeginUndo(area, kind);
  area->editor.undo.data = copy;
  area->editor.undo.argument = argument;
  return true;
}

void InvalidateSelection(CtArea* area) {
  if (area->selectionGroup) CtInvalidateObject(area, area->selectionGroup);
}

// A new order of the list ends the command: the links follow it and the
// selection is redrawn.
void Reordered(CtArea* area, const std::vector<TbxHandle>& order) {
  CtMarkChanged(area);
  PutObjects(area, order);
  CtReorderPublications(area);
  InvalidateSelection(area);
}

}  // namespace

void CtCmdGroup(CtArea* area) {
  CtCommitUndo(area);
  const std::vector<TbxHandle> all = Objects(area->objectList);
  std::vector<int32_t> at;
  for (size_t i = 0; i < all.size(); ++i)
    if (Selected(all[i])) at.push_back(int32_t(i));
  if (at.size() < 2) return;
  if (!BeginListCopyUndo(area, kCtUndoGroup, 0)) return;
  TbxHandle members = CtSelectedObjects(area, area->objectList);
  TbxHandle group{};
  if (!members || CtNewGroup(area, members, &group) != 0) {
    CtDisposeHandle(members);
    CtCommitUndo(area);
    return;
  }
  CtMarkChanged(area);
  CtSetListChanged(area, true, members);
  CtObjectOf(group)->id = ++area->editor.idCounter;
  std::vector<TbxHandle> order;
  for (size_t i = 0; i < all.size(); ++i) {
    if (!Selected(all[i])) order.push_back(all[i]);
    else if (int32_t(i) == at.front()) order.push_back(group);
  }
  PutObjects(area, order);
  CtGroupInPublications(area, group);
  CtSetListSelected(area, false, members);
  CtSetObjectSelected(area, true, group);
  area->editor.undo.group = group;
  CtRebuildSelection(area);
  // Members that lay apart leave gaps to redraw; adjacent ones only change
  // their handles.
  const bool adjacent = at.back() - at.front() + 1 == int32_t(at.size());
  if (!adjacent) CtInvalidateObject(area, group);
  else InvalidateSelection(area);
}

void CtCmdUngroup(CtArea* area) {
  CtCommitUndo(area);
  const std::vector<TbxHandle> all = Objects(area->objectList);
  bool any = false;
  for (TbxHandle o : all) any = any || (Selected(o) && CtObjectKindOf(o) == kCtGroup);
  if (!any) return;
  if (!BeginListCopyUndo(area, kCtUndoUngroup, 0)) return;
  CtMarkChanged(area);
  std::vector<TbxHandle> order;
  int32_t total = int32_t(all.size());
  for (TbxHandle o : all) {
    const TbxHandle members = CtObjectHandleField(o, kCtGroupMembers);
    const int32_t n = CtObjectKindOf(o) == kCtGroup ? CtListCount(members) : 0;
    // The list stays within its limit: a group that would pass it stays.
    const bool fits = total - 1 + n <= kCtMaxListCount;
    if (!Selected(o) || CtObjectKindOf(o) != kCtGroup || !fits) {
      order.push_back(o);
      continue;
    }
    total += n - 1;
    for (int32_t i = 0; i < n; ++i) {
      order.push_back(CtListAt(members, i));
      CtSetObjectSelected(area, true, CtListAt(members, i));
    }
    CtUngroupInPublications(area, o);
    CtSetObjectSelected(area, false, o);
    // The former group stays only in the undo record.
    CtObjectOf(o)->flags |= kCtRemoved;
    CtInvalidateObject(area, o);
  }
  PutObjects(area, order);
  CtRebuildSelection(area);
}

void CtCmdToFrontOrBack(CtArea* area, bool toFront) {
  CtCommitUndo(area);
  const std::vector<TbxHandle> all = Objects(area->objectList);
  std::vector<TbxHandle> picked, rest;
  for (TbxHandle o : all) (Selected(o) ? picked : rest).push_back(o);
  if (picked.empty()) return;
  std::vector<TbxHandle> order = toFront ? rest : picked;
  order.insert(order.end(), (toFront ? picked : rest).begin(), (toFront ? picked : rest).end());
  if (order == all) return;  // already in front (or behind) of every other object
  if (!BeginListCopyUndo(area, kCtUndoFrontBack, toFront ? 1 : 0)) return;
  Reordered(area, order);
}

void CtCmdOneStep(CtArea* area, bool forward) {
  CtCommitUndo(area);
  std::vector<TbxHandle> order = Objects(area->objectList);
  const int32_t n = int32_t(order.size());
  bool swapped = false;
  if (forward) {
    for (int32_t i = n - 2; i >= 0; --i)
      if (Selected(order[i]) && !Selected(order[i + 1])) {
        std::swap(order[i], order[i + 1]);
        swapped = true;
      }
  } else {
    for (int32_t i = 0; i + 1 < n; ++i)
      if (!Selected(order[i]) && Selected(order[i + 1])) {
        std::swap(order[i], order[i + 1]);
        swapped = true;
      }
  }
  if (!swapped) return;
  if (!BeginListCopyUndo(area, kCtUndoOneStep, forward ? 1 : 0)) return;
  Reordered(area, order);
}

namespace {

bool Inside(const CtLongRect& r, const CtLongRectState& doc) {
  return r.left >= doc.left && r.right <= doc.right && r.top <= doc.top && r.bottom >= doc.bottom;
}

// Whether every object (and every member of a group) stays inside the
// document once moved so that its anchor lands on the reference.
bool AlignStaysInside(CtArea* area, int16_t hMode, int16_t vMode, int32_t h, int32_t v,
                      TbxHandle list, int32_t dh = 0, int32_t dv = 0, bool member = false) {
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    const CtLongRect b = CtObjectBoundsOf(area, o);
    int32_t mh = dh, mv = dv;
    if (!member) {
      int32_t ah = 0, av = 0;
      CtAnchorPoint(hMode, vMode, b, &ah, &av);
      mh = h - ah;
      mv = v - av;
    }
    const CtLongRect moved{b.top + mv, b.left + mh, b.bottom + mv, b.right + mh};
    if (!Inside(moved, area->editor.docBounds)) return false;
    if (CtObjectKindOf(o) == kCtGroup &&
        !AlignStaysInside(area, hMode, vMode, h, v, CtObjectHandleField(o, kCtGroupMembers), mh, mv,
                          true))
      return false;
  }
  return true;
}

}  // namespace

void CtCmdAlign(CtArea* area, int16_t hMode, int16_t vMode) {
  CtCommitUndo(area);
  if (!area->selectionGroup) return;
  const TbxHandle members = CtObjectHandleField(area->selectionGroup, kCtGroupMembers);
  int32_t h = 0, v = 0;
  CtAnchorPoint(hMode, vMode, CtObjectBoundsOf(area, area->selectionGroup), &h, &v);
  if (!AlignStaysInside(area, hMode, vMode, h, v, members)) return;
  // The position set of undo kind 8 gives every object its bounds' corner
  // back (not the edited text's style, kind 9).
  CtSaveAttributes(area, kCtAttrPosition, false, kEveryKind, members);
  const TbxRect before = CtObjectFrame(area, area->selectionGroup);
  if (CtAlignList(area, hMode, vMode, h, v, members) == 0) return;
  CtMarkChanged(area);
  CtInvalidateRect(area, before);
  CtUpdateSelectionBounds(area);
  InvalidateSelection(area);
}
