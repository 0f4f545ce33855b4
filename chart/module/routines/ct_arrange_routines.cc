#include "chart/module/routines/ct_arrange_routines.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_list_attributes.h"
#include "chart/module/editor/ct_object_changes.h"
#include "chart/module/routines/ct_routine_args.h"
#include "chart/module/routines/ct_routine_objects.h"

namespace {

constexpr int16_t kErrOutsideDocument = 23;

CtLongRect Union(CtArea* area, TbxHandle list) {
  CtLongRect u = CtObjectBoundsOf(area, CtListAt(list, 0));
  for (int32_t i = 1; i < CtListCount(list); ++i) {
    const CtLongRect b = CtObjectBoundsOf(area, CtListAt(list, i));
    u.left = std::min(u.left, b.left), u.right = std::max(u.right, b.right);
    u.bottom = std::min(u.bottom, b.bottom), u.top = std::max(u.top, b.top);
  }
  return u;
}

bool Inside(const CtArea* area, const CtLongRect& r) {
  const auto& doc = area->editor.docBounds;
  return r.left >= doc.left && r.right <= doc.right && r.top <= doc.top && r.bottom >= doc.bottom;
}

CtLongRect Offset(CtLongRect r, int64_t dh, int64_t dv) {
  const auto at = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return {at(r.top + dv), at(r.left + dh), at(r.bottom + dv), at(r.right + dh)};
}

// Pixels from the origin to document units (reals truncated).
int64_t Units(double pixels) { return int64_t(std::clamp(std::trunc(pixels * 1024), -4e9, 4e9)); }

// Resolves the reference, runs the change and, when it reports flags,
// marks the document and the objects changed and redraws where they were
// and where they are.
int16_t ApplyToObjects(CtArea* area, CtRoutineParams params,
                       const std::function<int16_t(TbxHandle list, uint32_t* flags)>& change) {
  const CtRoutineObjects objects(area, false, CtReadLong(params[1]));
  if (objects.error()) return objects.error();
  if (objects.count() == 0) return 0;
  std::vector<TbxRect> before;
  for (int32_t i = 0; i < objects.count(); ++i)
    before.push_back(CtRoutineScreenRect(area, objects.at(i)));
  uint32_t flags = 0;
  if (const int16_t e = change(objects.list(), &flags)) return e;
  if (flags == 0) return 0;
  CtMarkChanged(area);
  area->editor.changeFlags |= flags;
  for (int32_t i = 0; i < objects.count(); ++i) {
    CtMarkObjectChanged(area, objects.at(i));
    CtRoutineInvalidate(before[size_t(i)]);
    CtRoutineInvalidate(CtRoutineScreenRect(area, objects.at(i)));
  }
  CtUpdateSelectionBounds(area);
  return 0;
}

}  // namespace

int16_t CtMoveObjects(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  const int64_t h = area->editor.docOriginH + Units(CtReadReal(params[2]));
  const int64_t v = area->editor.docOriginV - Units(CtReadReal(params[3]));
  return ApplyToObjects(area, params, [&](TbxHandle list, uint32_t* flags) -> int16_t {
    const CtLongRect u = Union(area, list);
    const int64_t dh = h - u.left, dv = v - u.top;
    if (dh == 0 && dv == 0) return 0;
    if (!Inside(area, Offset(u, dh, dv))) return kErrOutsideDocument;
    CtMoveList(area, int32_t(dh), int32_t(dv), list);
    *flags = kCtChangePosition;
    return 0;
  });
}

int16_t CtResizeObjects(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  const double width = CtReadReal(params[2]), height = CtReadReal(params[3]);
  const auto size = [](double pixels) {
    return pixels < 0 ? -1 : int32_t(std::min(std::trunc(pixels * 1024), 2e9));
  };
  return ApplyToObjects(area, params, [&](TbxHandle list, uint32_t* flags) -> int16_t {
    *flags = CtResizeList(area, true, 1, 1, size(width), size(height), list);
    return 0;
  });
}

int16_t CtAlignObjects(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  const int16_t hMode = CtReadInteger(params[2]), vMode = CtReadInteger(params[3]);
  return ApplyToObjects(area, params, [&](TbxHandle list, uint32_t* flags) -> int16_t {
    int32_t h = 0, v = 0;
    CtAnchorPoint(hMode, vMode, Union(area, list), &h, &v);
    // Every object's place is checked before any moves.
    for (int32_t i = 0; i < CtListCount(list); ++i) {
      const CtLongRect b = CtObjectBoundsOf(area, CtListAt(list, i));
      int32_t ah = 0, av = 0;
      CtAnchorPoint(hMode, vMode, b, &ah, &av);
      if (!Inside(area, Offset(b, int64_t(h) - ah, int64_t(v) - av))) return kErrOutsideDocument;
    }
    *flags = CtAlignList(area, hMode, vMode, h, v, list);
    return 0;
  });
}
