#include "chart/module/editor/ct_object_changes.h"

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"

namespace {

constexpr uint32_t kPositionFlags = 0x3C0;

int16_t Normalised(int32_t angle) {
  int16_t a = int16_t(angle);
  if (a < 0) a = int16_t(a + 360);
  return int16_t(a % 360);
}

}  // namespace

void CtRotateObject(CtArea* area, TbxHandle object, int16_t angle, bool absolute, bool move,
                    int32_t centreH, int32_t centreV) {
  CtDocObject* o = CtObjectOf(object);
  if (o == nullptr) return;
  const int16_t old = o->rotation;
  const int16_t now = Normalised(absolute ? angle : old + angle);
  const int16_t turn = absolute ? int16_t(now - old) : angle;
  o->rotation = now;
  int32_t dh = 0, dv = 0;
  const int32_t ch = int32_t((int64_t(o->bounds.left) + o->bounds.right) / 2);
  const int32_t cv = int32_t((int64_t(o->bounds.top) + o->bounds.bottom) / 2);
  if (move && (ch != centreH || cv != centreV)) {
    CtLongPoint c{cv, ch};
    CtRotateLongPoint(&c, centreH, centreV, turn);
    dh = c.h - ch;
    dv = c.v - cv;
  }
  if (o->kind == kCtGroup) {
    const TbxHandle members = CtObjectHandleField(object, kCtGroupMembers);
    for (int32_t i = 0; i < CtListCount(members); ++i)
      CtRotateObject(area, CtListAt(members, i), turn, false, true, ch, cv);
    if (dh != 0 || dv != 0) CtMoveList(area, dh, dv, members);
    CtObjectOf(object)->bounds.top += dv;
    CtObjectOf(object)->bounds.bottom += dv;
    CtObjectOf(object)->bounds.left += dh;
    CtObjectOf(object)->bounds.right += dh;
  } else if (dh != 0 || dv != 0) {
    CtMoveObject(area, dh, dv, object);
  }
  CtDropImageCache(object);
}

void CtSetObjectFrame(CtArea* area, const CtLongRect& rect, TbxHandle object) {
  CtResizeObjectTo(area, object, rect);
}

void CtAnchorPoint(int16_t hMode, int16_t vMode, const CtLongRect& r, int32_t* h, int32_t* v) {
  *h = hMode == 1 ? r.left : hMode == 2 ? (r.left + r.right) >> 1 : hMode == 3 ? r.right : 0;
  *v = vMode == 1 ? r.top : vMode == 2 ? (r.top + r.bottom) >> 1 : vMode == 3 ? r.bottom : 0;
}

uint32_t CtAlignList(CtArea* area, int16_t hMode, int16_t vMode, int32_t h, int32_t v,
                     TbxHandle list) {
  uint32_t result = 0;
  for (int32_t i = CtListCount(list) - 1; i >= 0; --i) {
    const TbxHandle o = CtListAt(list, i);
    int32_t ah = 0, av = 0;
    CtAnchorPoint(hMode, vMode, CtObjectBoundsOf(area, o), &ah, &av);
    if (ah == h && av == v) continue;
    CtMoveObject(area, h - ah, v - av, o);
    CtMarkObjectChanged(area, o);
    result = kPositionFlags;
  }
  area->editor.changeFlags |= result;
  return result;
}
