#include "chart/module/document/ct_object_lookup.h"

#include <algorithm>
#include <cstring>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_text_edit.h"

namespace {

constexpr int16_t kDefaultFormatId = 14501;

TbxHandle Members(TbxHandle object) {
  return CtObjectKindOf(object) == kCtGroup ? CtObjectHandleField(object, kCtGroupMembers)
                                            : TbxHandle{};
}

TbxHandle SelectionList(CtArea* area) { return Members(area->selectionGroup); }

void SetFlag(TbxHandle object, uint16_t bit, bool on) {
  if (CtDocObject* o = CtObjectOf(object))
    o->flags = on ? uint16_t(o->flags | bit) : uint16_t(o->flags & ~bit);
}

// The bit on the object and, for a group, on its members recursively.
void SetFlagDeep(TbxHandle object, uint16_t bit, bool on) {
  SetFlag(object, bit, on);
  const TbxHandle members = Members(object);
  for (int32_t i = 0; i < CtListCount(members); ++i) SetFlagDeep(CtListAt(members, i), bit, on);
}

void SetListFlagDeep(TbxHandle list, uint16_t bit, bool on) {
  for (int32_t i = 0; i < CtListCount(list); ++i) SetFlagDeep(CtListAt(list, i), bit, on);
}

int32_t CountFlag(TbxHandle list, uint16_t bit) {
  int32_t n = 0;
  for (int32_t i = 0; i < CtListCount(list); ++i)
    if (const CtDocObject* o = CtObjectOf(CtListAt(list, i)); o != nullptr && (o->flags & bit) != 0)
      ++n;
  return n;
}

}  // namespace

int16_t CtObjectListOf(CtArea* area, bool searchGroups, int32_t reference, bool* temporary,
                       TbxHandle* list) {
  *temporary = false;
  *list = {};
  if (reference == -1) {
    if (CtListCount(area->objectList) == 0) return kCtErrEmptyDocument;
    *list = area->objectList;
    return 0;
  }
  if (reference == 0) {
    if (!area->selectionGroup) return kCtErrNoSelection;
    *list = SelectionList(area);
    return 0;
  }
  if (reference < -1) return kCtErrBadReference;
  const TbxHandle object = CtFindObjectById(searchGroups, reference, area->objectList);
  if (!object) return kCtErrNoSuchObject;
  const int16_t e = CtNewObjectList(1, list);
  if (e != 0) return e;
  CtListPut(*list, 0, object);
  *temporary = true;
  return 0;
}

int16_t CtFindObject(CtArea* area, uint8_t kind, int32_t reference, TbxHandle* object) {
  *object = {};
  TbxHandle found{};
  if (reference == -1) {
    if (CtListCount(area->objectList) == 0) return kCtErrEmptyDocument;
    found = CtListAt(area->objectList, 0);
  } else if (reference == 0) {
    if (!area->selectionGroup) return kCtErrNoSelection;
    found = CtListAt(SelectionList(area), 0);
  } else if (reference < -1) {
    return kCtErrBadReference;
  } else {
    found = CtFindObjectById(false, reference, area->objectList);
    if (!found) return kCtErrNoSuchObject;
  }
  if (CtObjectKindOf(found) != kind) return kCtErrWrongKind;
  *object = found;
  return 0;
}

TbxHandle CtFindObjectById(bool searchGroups, int32_t id, TbxHandle list) {
  const int32_t n = CtListCount(list);
  for (int32_t i = 0; i < n; ++i)
    if (const CtDocObject* o = CtObjectOf(CtListAt(list, i)); o != nullptr && o->id == id)
      return CtListAt(list, i);
  if (!searchGroups) return {};
  for (int32_t i = 0; i < n; ++i)
    if (const TbxHandle members = Members(CtListAt(list, i)))
      if (const TbxHandle hit = CtFindObjectById(true, id, members)) return hit;
  return {};
}

void CtSetListVisible(CtArea* /*area*/, bool visible, TbxHandle list) {
  SetListFlagDeep(list, kCtHidden, !visible);
}
void CtSetObjectVisible(CtArea* /*area*/, bool visible, TbxHandle object) {
  SetFlagDeep(object, kCtHidden, !visible);
}

void CtSetObjectSelected(CtArea* /*area*/, bool select, TbxHandle object) {
  SetFlag(object, kCtSelected, select);
  if (!select)
    if (CtChartRec* c = CtChartOf(CtChartOfObject(object))) c->selKind = 0;
}

void CtSetListSelected(CtArea* area, bool select, TbxHandle list) {
  for (int32_t i = 0; i < CtListCount(list); ++i)
    CtSetObjectSelected(area, select, CtListAt(list, i));
}

int32_t CtCountSelected(CtArea* /*area*/, TbxHandle list) { return CountFlag(list, kCtSelected); }
void CtSetListMarked(CtArea* /*area*/, bool mark, TbxHandle list) {
  SetListFlagDeep(list, kCtMarked, mark);
}
int32_t CtCountMarked(CtArea* /*area*/, TbxHandle list) { return CountFlag(list, kCtMarked); }
void CtSetListRemoved(CtArea* /*area*/, bool removed, TbxHandle list) {
  SetListFlagDeep(list, kCtRemoved, removed);
}
void CtSetObjectRemoved(CtArea* /*area*/, bool removed, TbxHandle object) {
  SetFlagDeep(object, kCtRemoved, removed);
}
void CtSetListChanged(CtArea* /*area*/, bool changed, TbxHandle list) {
  SetListFlagDeep(list, kCtChanged, changed);
}
void CtSetObjectChanged(CtArea* /*area*/, bool changed, TbxHandle object) {
  SetFlagDeep(object, kCtChanged, changed);
}

void CtMarkObjectChanged(CtArea* area, TbxHandle object) {
  SetFlag(object, kCtChanged, true);
  area->editor.changeFlags |= 1;
}

void CtSetObjectId(CtArea* /*area*/, int32_t id, TbxHandle object) {
  if (CtDocObject* o = CtObjectOf(object)) o->id = id;
}

void CtSetListUserValue(CtArea* /*area*/, int32_t value, TbxHandle list) {
  for (int32_t i = 0; i < CtListCount(list); ++i)
    if (CtDocObject* o = CtObjectOf(CtListAt(list, i))) o->userValue = value;
}

int16_t CtSetObjectLink(CtArea* /*area*/, const CtObjectLink& link, TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  if (o == nullptr) return -50;
  const int32_t fixed = CtKindSize(o->kind);
  const int32_t length = link.name[0] == 0 ? 0 : 9 + link.name[0];
  CtSetHandleSize(object, fixed + length);
  if (CtHandleSize(object) != fixed + length) {
    // Put back what the block held, as far as it still can.
    return TbxMemoryError() != 0 ? TbxMemoryError() : int16_t(-108);
  }
  auto* bytes = static_cast<uint8_t*>(CtHandleData(object));
  if (length != 0) {
    CtStore(bytes, fixed, link.stamp);
    CtStore(bytes, fixed + 4, link.type);
    std::memcpy(bytes + fixed + 8, link.name, size_t(link.name[0]) + 1);
  }
  CtObjectOf(object)->linkLength = uint8_t(length);
  return 0;
}

void CtClearObjectLink(CtArea* area, TbxHandle object) {
  CtObjectLink empty{};
  CtSetObjectLink(area, empty, object);
}

void CtGetObjectLink(CtArea* /*area*/, CtObjectLink* out, TbxHandle object) {
  out->name[0] = 0;
  const CtDocObject* o = CtObjectOf(object);
  if (o == nullptr || o->linkLength < 9) return;
  const int32_t fixed = CtKindSize(o->kind);
  if (CtHandleSize(object) < fixed + o->linkLength) return;  // a record past the block's end
  const auto* bytes = static_cast<const uint8_t*>(CtHandleData(object));
  out->stamp = CtLoad<uint32_t>(bytes, fixed);
  out->type = CtLoad<TbxResType>(bytes, fixed + 4);
  const uint8_t n = std::min<uint8_t>(bytes[fixed + 8], uint8_t(o->linkLength - 9));
  out->name[0] = n;
  std::memcpy(out->name + 1, bytes + fixed + 9, n);
}

int16_t CtObjectTypeCode(CtArea* area, TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  if (o == nullptr) return 0;
  CtObjectLink link{};
  CtGetObjectLink(area, &link, object);
  if (link.name[0] != 0) return 2;
  switch (o->kind) {
    case kCtText: return 1;
    case kCtPicture: return 3;
    case kCtChart: return 5;
    case kCtBitmap: return 4;
    case kCtRectangle: return 6;
    case kCtPolygon: return 7;
    case kCtOval: {
      const auto arc = CtLoad<int16_t>(CtHandleData(object), kCtOvalArc);
      return arc == 360 || arc == -360 ? 8 : 9;
    }
    case kCtLine: return 10;
    case kCtGroup: return 11;
    default: return 0;
  }
}

bool CtObjectVisible(CtArea* /*area*/, TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  return o != nullptr && (o->flags & kCtHidden) == 0;
}

void CtObjectBounds(CtArea* /*area*/, CtLongRect* out, TbxHandle object) {
  if (const CtDocObject* o = CtObjectOf(object)) *out = o->bounds;
}

void CtObjectSize(CtArea* /*area*/, int32_t* width, int32_t* height, TbxHandle object) {
  if (const CtDocObject* o = CtObjectOf(object)) {
    *width = o->bounds.right - o->bounds.left;
    *height = o->bounds.top - o->bounds.bottom;
  }
}

void CtObjectCentre(CtArea* /*area*/, CtLongPoint* out, TbxHandle object) {
  if (const CtDocObject* o = CtObjectOf(object))
    *out = {(o->bounds.top + o->bounds.bottom) >> 1, (o->bounds.left + o->bounds.right) >> 1};
}

void CtTextStyleOf(CtArea* /*area*/, bool wholeText, CtTextStyleQuery* out, uint32_t textEdit) {
  *out = {-1, -1, int16_t(0x8000), -3};
  if (textEdit == 0) return;
  int32_t start = 0, end = 0;
  TbxTextEditGetSelection(textEdit, &start, &end);
  if (wholeText) TbxTextEditSetSelection(textEdit, 0, int32_t(TbxTextEditText(textEdit).size()));
  TbxTextStyle s{};
  if (TbxTextEditContinuousStyle(kTbxDoFont, &s, textEdit)) out->font = s.font;
  if (TbxTextEditContinuousStyle(kTbxDoSize, &s, textEdit)) out->size = s.size;
  if (TbxTextEditContinuousStyle(kTbxDoFace, &s, textEdit)) out->face = s.face;
  if (TbxTextEditContinuousStyle(kTbxDoColor, &s, textEdit))
    out->color = int32_t(CtPackColor(s.color));
  if (wholeText) TbxTextEditSetSelection(textEdit, start, end);
}

void CtPatternIndexToFill(int16_t index, const uint8_t (*patterns)[8], CtFillStyle* out) {
  *out = CtFillStyle{};
  if (index == 1) return;
  if (index == 2 || index == 3) {
    *out = CtSolidFill(out->color, index == 3 ? 10000 : 0);
    return;
  }
  // Entries past the table (or before it) give no pattern: the table has 33.
  if (index < 4 || index - 4 >= kCtPatternCount || patterns == nullptr) return;
  out->kind = kCtStylePattern;
  std::memcpy(out->pattern, patterns[index - 4], 8);
}

void CtDefaultFormatText(TbxPString out) {
  const TbxHandle text = TbxResourceGet(TbxFourCC("STR "), kDefaultFormatId);
  const int32_t size = text ? TbxHandleGetSize(text) : 0;
  const auto* bytes = static_cast<const uint8_t*>(size > 0 ? TbxHandleDeref(text) : nullptr);
  if (bytes == nullptr || size < 1 + bytes[0]) {
    static const uint8_t kStars[] = {5, '*', '*', '*', '*', '*'};
    std::memcpy(out, kStars, sizeof kStars);
  } else {
    std::memcpy(out, bytes, size_t(bytes[0]) + 1);
  }
  if (text) TbxResourceRelease(text);
}
