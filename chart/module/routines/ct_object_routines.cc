#include "chart/module/routines/ct_object_routines.h"

#include <algorithm>

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/routines/ct_routine_args.h"
#include "chart/module/routines/ct_routine_objects.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_dispatch.h"

namespace {

constexpr int16_t kErrDiffer = 36, kErrNothingGiven = 45;
constexpr int32_t kDefaults = -2;

using Objects = CtRoutineObjects;

// The one value every object gives; false when they differ or there are
// none.
template <typename Value>
bool CommonValue(const Objects& objects, Value value, int32_t* out) {
  if (objects.count() == 0) return false;
  *out = value(objects.at(0));
  for (int32_t i = 1; i < objects.count(); ++i)
    if (value(objects.at(i)) != *out) return false;
  return true;
}

void Invalidate(CtArea* area, TbxHandle object) {
  CtRoutineInvalidate(CtRoutineScreenRect(area, object));
}

}  // namespace

int16_t CtGetGroupMember(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = kCtUndefined;
  const int32_t reference = CtReadLong(params[1]);
  TbxHandle members{};
  if (reference > 0) {
    const TbxHandle group = CtFindObjectById(true, reference, area->objectList);
    if (!group) return kCtErrNoSuchObject;
    if (CtObjectKindOf(group) != kCtGroup) return kCtErrWrongKind;
    members = CtObjectHandleField(group, kCtGroupMembers);
  } else if (reference == 0) {
    if (area->selectionGroup) members = CtObjectHandleField(area->selectionGroup, kCtGroupMembers);
  } else if (reference == -1) {
    members = area->objectList;
  } else {
    return kCtErrBadObjectReference;
  }
  const int32_t n = CtReadInteger(params[2]);
  if (n < 1 || n > CtListCount(members)) return kCtErrIndexRange;
  const CtDocObject* o = CtObjectOf(CtListAt(members, n - 1));
  if (o == nullptr) return kCtErrNoSuchObject;
  *result = o->id;
  return 0;
}

int16_t CtGetObjectType(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = kCtUndefined;
  const Objects objects(area, false, CtReadLong(params[1]));
  if (objects.error()) return objects.error();
  const auto type = [area](TbxHandle o) { return int32_t(CtObjectTypeCode(area, o)); };
  if (!CommonValue(objects, type, result)) {
    *result = kCtUndefined;
    return kErrDiffer;
  }
  return 0;
}

int16_t CtGetObjectUserValue(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = kCtUndefined;
  const int32_t reference = CtReadLong(params[1]);
  if (reference == kDefaults) {
    *result = area->editor.defaultUserValue;
    return 0;
  }
  const Objects objects(area, false, reference);
  if (objects.error()) return objects.error();
  const auto value = [](TbxHandle o) {
    const CtDocObject* d = CtObjectOf(o);
    return d != nullptr ? d->userValue : int32_t(kCtUndefined);
  };
  if (!CommonValue(objects, value, result)) {
    *result = kCtUndefined;
    return kErrDiffer;
  }
  return 0;
}

int16_t CtSetObjectUserValue(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  const int32_t reference = CtReadLong(params[1]), value = CtReadLong(params[2]);
  if (value == kCtUndefined) return kErrNothingGiven;
  if (reference == kDefaults) {
    area->editor.defaultUserValue = value;
    return 0;
  }
  const Objects objects(area, false, reference);
  if (objects.error()) return objects.error();
  // A user value is not drawn: the document changes, nothing is redrawn.
  CtSetListUserValue(area, value, objects.list());
  CtMarkChanged(area);
  return 0;
}

int16_t CtGetObjectBounds(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  for (int i = 2; i <= 5; ++i) CtWriteReal(params[i], kCtUndefined);
  const Objects objects(area, false, CtReadLong(params[1]));
  if (objects.error()) return objects.error();
  if (objects.count() == 0) return 0;
  CtLongRect u = CtObjectBoundsOf(area, objects.at(0));
  for (int32_t i = 1; i < objects.count(); ++i) {
    const CtLongRect b = CtObjectBoundsOf(area, objects.at(i));
    u.left = std::min(u.left, b.left), u.right = std::max(u.right, b.right);
    u.bottom = std::min(u.bottom, b.bottom), u.top = std::max(u.top, b.top);
  }
  // Document units run up from the origin; the host's pixels run down.
  const double h = area->editor.docOriginH, v = area->editor.docOriginV;
  CtWriteReal(params[2], (u.left - h) / 1024.0);
  CtWriteReal(params[3], (v - u.top) / 1024.0);
  CtWriteReal(params[4], (u.right - h) / 1024.0);
  CtWriteReal(params[5], (v - u.bottom) / 1024.0);
  return 0;
}

int16_t CtSelectObjects(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  if (area->editedText) CtEndTextEdit(area, area->editedText);
  const Objects objects(area, false, CtReadLong(params[1]));
  if (objects.error()) return objects.error();
  const int16_t mode = CtReadInteger(params[2]);
  bool changed = false;
  for (int32_t i = 0; i < objects.count(); ++i) {
    const TbxHandle o = objects.at(i);
    const CtDocObject* d = CtObjectOf(o);
    if (d == nullptr) continue;
    const bool selected = (d->flags & kCtSelected) != 0;
    const bool wanted = mode == 2 ? !selected : mode != 0;
    if (wanted == selected) continue;
    CtSetObjectSelected(area, wanted, o);
    Invalidate(area, o);
    changed = true;
  }
  if (changed) CtRebuildSelection(area);
  return 0;
}

int16_t CtCountObjects(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = 0;
  const int32_t reference = CtReadLong(params[1]);
  if (reference == -1) {
    *result = CtCountSelected(area, area->objectList);
    return 0;
  }
  if (reference == 0) {
    // The group the selection opens.
    if (area->selectionGroup)
      *result = CtListCount(CtObjectHandleField(area->selectionGroup, kCtGroupMembers));
    return 0;
  }
  if (reference < -1) return kCtErrBadObjectReference;
  const TbxHandle object = CtFindObjectById(true, reference, area->objectList);
  if (!object) return kCtErrNoSuchObject;
  *result = CtObjectKindOf(object) == kCtGroup
                ? CtListCount(CtObjectHandleField(object, kCtGroupMembers))
                : 1;
  return 0;
}
