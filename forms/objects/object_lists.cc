#include "forms/objects/object_lists.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/objects/form_object.h"
#include "forms/records/form_records.h"
#include "language/dialogs/dialog_open.h"
#include "language/tokens/name_tables.h"
#include "platform/tbx_memory.h"
#include "shell/windows/window_table.h"

namespace {

// More records than a form can hold: a chain walked this far loops.
constexpr int32_t kMaxChain = 1 << 20;

template <typename Visit>
TbxHandle FindInChain(TbxHandle first, TbxHandle last, Visit match) {
  int32_t n = 0;
  for (TbxHandle h = first; h && n < kMaxChain; h = ObjectNext(h), ++n) {
    if (match(h)) return h;
    if (h == last) break;
  }
  return TbxHandle{};
}

template <typename Visit>
TbxHandle FindOnPages(TbxHandle listOrForm, Visit match) {
  if (ObjectType(listOrForm) != kFormObjPageSet) return FindInChain(listOrForm, TbxHandle{}, match);
  for (int32_t page = 0; page <= FormPageCount(listOrForm); ++page)
    if (const TbxHandle h =
            FindInChain(FormPageFirst(listOrForm, page), FormPageLast(listOrForm, page), match))
      return h;
  return TbxHandle{};
}

bool NameAt(TbxHandle record, int32_t at, unsigned char out[32]) {
  std::memset(out, 0, 32);
  if (TbxHandleGetSize(record) < at + 32) return false;
  std::memcpy(out, static_cast<const uint8_t*>(TbxHandleDeref(record)) + at, 32);
  out[0] = std::min<uint8_t>(out[0], 31);
  return true;
}

template <typename Edge>
int16_t ListExtent(TbxHandle first, Edge edge) {
  int32_t extent = 1;
  int32_t n = 0;
  for (TbxHandle h = first; h && n < kMaxChain; h = ObjectNext(h), ++n) {
    if (ObjectType(h) == kFormObjPageSet) continue;
    VFormObject* object = FormObjectOfRecord(h);
    if (!object) continue;
    extent = std::max(extent, edge(h, object));
  }
  return int16_t(std::min<int32_t>(extent, 32767));
}

}  // namespace

TbxHandle GetPageObjectList(TbxHandle record, int32_t page) {
  if (ObjectType(record) != kFormObjPageSet) return record;
  const TbxHandle first0 = FormPageFirst(record, 0);
  const TbxHandle last0 = FormPageLast(record, 0);
  if (page <= 0) {
    if (last0) ObjPutHandle(last0, kObjNext, TbxHandle{});
    return first0;
  }
  const TbxHandle pageFirst = FormPageFirst(record, page);
  if (!first0 || !last0) return pageFirst;
  ObjPutHandle(last0, kObjNext, pageFirst);
  return first0;
}

int16_t ObjectListRight(TbxHandle first) {
  return ListExtent(first, [](TbxHandle h, VFormObject* object) {
    const TbxRect r = ObjectRect(h);
    if (ObjectType(h) == kFormObjLine) return int32_t(std::max(r.left, r.right));
    return int32_t(r.right) + object->GetExtraWidth();
  });
}

int16_t ObjectListBottom(TbxHandle first) {
  return ListExtent(first, [](TbxHandle h, VFormObject* object) {
    const TbxRect r = ObjectRect(h);
    if (ObjectType(h) == kFormObjLine) return int32_t(std::max(r.top, r.bottom));
    return int32_t(r.bottom) + object->GetExtraHeight();
  });
}

bool ObjectRectMeets(const TbxRect& test, const TbxRect& object, uint8_t type) {
  TbxRect r = object;
  if (type == kFormObjLine) {
    r = TbxRect{std::min(object.top, object.bottom), std::min(object.left, object.right),
                std::max(object.top, object.bottom), std::max(object.left, object.right)};
    if (r.left == r.right) r.right = int16_t(r.right + 1);
    if (r.top == r.bottom) r.bottom = int16_t(r.bottom + 1);
  }
  return r.left < test.right && test.left < r.right && r.top < test.bottom && test.top < r.bottom;
}

TbxHandle FindVariableObjectByName(TbxHandle listOrForm, TbxConstPString name) {
  if (!name || name[0] == 0) return TbxHandle{};
  return FindOnPages(listOrForm, [name](TbxHandle h) {
    unsigned char own[32];
    return ObjectType(h) == kFormObjVariable && NameAt(h, kVarName, own) &&
           CompareVariableNames(own, name) == 0;
  });
}

TbxHandle FindObjectByReference(TbxHandle listOrForm, TbxConstPString name) {
  if (!name || name[0] == 0) return TbxHandle{};
  return FindOnPages(listOrForm, [name](TbxHandle h) {
    unsigned char own[32];
    ObjectName(h, own);
    return own[0] != 0 && CompareVariableNames(own, name) == 0;
  });
}

bool ParseColonNumberPair(TbxConstPString text, int32_t* first, int32_t* second) {
  if (!text || text[0] == 0 || text[1] != ':') return false;
  const std::string s(reinterpret_cast<const char*>(text + 2), size_t(text[0] - 1));
  const size_t comma = s.find(',');
  if (comma == std::string::npos) return false;
  *first = int32_t(std::strtol(s.substr(0, comma).c_str(), nullptr, 10));
  *second = int32_t(std::strtol(s.substr(comma + 1).c_str(), nullptr, 10));
  return true;
}

bool IsTextInputObject(TbxHandle record) {
  if (ObjectType(record) != kFormObjVariable) return false;
  const uint8_t kind = ObjGet8(record, kVarSubKind);
  if (kind == kVarKindDropDown) return true;
  if (kind != kVarKindPopupMenu) return false;
  const int32_t appearance = ObjGet32(record, kVarHandler);
  return appearance != 1 && appearance != 4 && appearance != 5;
}

int16_t RecordJustificationToAlign(int16_t justification) {
  if (justification == 0 || justification == 10) return -2;
  return int16_t(justification - 10);
}

TbxNativeWindow CurrentProcessWindow() {
  if (const TbxNativeWindow w = CurrentFormWindow()) return w;
  TbxNativeWindow front = 0;
  FrontWindowData(&front);
  return front;
}
