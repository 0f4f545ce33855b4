#include "chart/module/editor/ct_track_copy.h"

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/editor/ct_object_changes.h"

namespace {

// The objects as outlines in the pen's mode.  Shapes, charts and pictures
// draw their own outlines in the drag's draw mode; a text or a bitmap
// would draw its content, so its turned frame stands for it.
void DrawOutlines(CtArea* area, TbxHandle list) {
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const TbxHandle o = CtListAt(list, i);
    const CtDocObject* d = CtObjectOf(o);
    if (d == nullptr || (d->flags & kCtHidden) != 0) continue;
    switch (d->kind) {
      case kCtGroup: DrawOutlines(area, CtObjectHandleField(o, kCtGroupMembers)); break;
      case kCtText:
      case kCtBitmap: {
        CtTurnedMatrix turned(area, o);
        CtFrameLongRect(area, d->bounds);
        break;
      }
      default: CtDrawObject(area, o); break;
    }
  }
}

}  // namespace

CtDragCopy::~CtDragCopy() {
  if (group_) CtDisposeObject(area_, &group_);
}

bool CtDragCopy::Make() {
  if (group_) return true;
  if (failed_) return false;
  TbxHandle copies{};
  failed_ = true;
  if (CtNewObjectList(0, &copies) != 0) return false;
  for (int32_t i = 0; i < CtListCount(list_); ++i) {
    TbxHandle copy{};
    if (CtDuplicateObject(area_, CtListAt(list_, i), &copy) != 0 || !copy ||
        CtAppendObject(copy, copies) != 0) {
      if (copy) CtDisposeObject(area_, &copy);
      CtDisposeList(area_, &copies);
      return false;
    }
  }
  if (CtNewGroup(area_, copies, &group_) != 0) {
    CtDisposeList(area_, &copies);
    group_ = {};
    return false;
  }
  failed_ = false;
  return true;
}

void CtDragCopy::Draw() {
  // The group itself is no object of the document: only its members draw.
  DrawOutlines(area_, CtObjectHandleField(group_, kCtGroupMembers));
}

bool CtDragCopy::DrawMoved(int32_t dh, int32_t dv) {
  if (!Make()) return false;
  if (dh != dh_ || dv != dv_) {
    CtMoveObject(area_, dh - dh_, dv - dv_, group_);
    dh_ = dh;
    dv_ = dv;
  }
  Draw();
  return true;
}

bool CtDragCopy::DrawFitted(const CtLongRect& frame) {
  if (!Make()) return false;
  if (!CtLongRectEqual(frame, frame_)) {
    const TbxHandle members = CtObjectHandleField(group_, kCtGroupMembers);
    if (CtListCount(members) == 1) {
      CtSetObjectFrame(area_, frame, CtListAt(members, 0));
    } else {
      CtResizeObjectTo(area_, group_, frame);
    }
    frame_ = frame;
  }
  Draw();
  return true;
}
