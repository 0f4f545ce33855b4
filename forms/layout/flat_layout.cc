#include "forms/layout/flat_layout.h"

#include <cstring>

#include "forms/layout/chunk_io.h"
#include "forms/layout/layout_editable.h"
#include "resources/runtime/alerts.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr int16_t kFlatVersion = 13;
constexpr int16_t kDamagedObjectList = 91, kDamagedObjectItem = 14;
constexpr int16_t kMaxFlatPages = 1000;

int16_t G16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void ReportDamagedObject() {
  unsigned char message[256];
  GetIndString(message, kDamagedObjectList, kDamagedObjectItem);
  AlertNote(message);
}

using Append = void (*)(void* owner, LayoutObject* object);

void AppendToGroup(void* owner, LayoutObject* object) {
  static_cast<LayoutObject*>(owner)->AppendSubObject(object);
}

struct PageTarget {
  LayoutEditor* editor;
  int16_t page;
};
void AppendToPage(void* owner, LayoutObject* object) {
  auto* t = static_cast<PageTarget*>(owner);
  t->editor->AppendToPage(t->page, object);
}

// Reads one object list from *at; nested groups read their members until
// their own end.  False when the stream must stop.
bool ReadList(const uint8_t* data, int32_t size, int32_t* at, LayoutEditor& editor, bool report,
              Append append, void* owner, int depth) {
  for (;;) {
    if (size - *at < 2) return false;
    int32_t consumed = 0;
    bool end = false;
    LayoutObject* o =
        CreateLayoutObjectForRecord(data + *at, size - *at, &editor, report, &consumed, &end);
    if (end) {
      *at += 2;
      return true;
    }
    if (consumed < 0 || consumed > size - *at) {
      delete o;
      return false;
    }
    *at += consumed;
    if (!o) continue;
    append(owner, o);
    if (o->IsGroup()) {
      if (depth + 1 > kLayoutMaxDepth) return false;
      if (!ReadList(data, size, at, editor, report, AppendToGroup, o, depth + 1)) return false;
    }
  }
}

}  // namespace

LayoutObject* NewLayoutObjectForKind(uint8_t kind, LayoutEditor* owner) {
  switch (kind) {
    case 1: return new FieldObject(owner);
    case 2: return new RectObject(owner);
    case 3: return new RoundRectObject(owner);
    case 4: return new OvalObject(owner);
    case 5: {
      auto* t = new TextObject(owner);
      t->styleSheet = -1;
      return t;
    }
    case 6: return new LineObject(owner);
    case 9: {
      auto* v = new VarObject();
      v->owner = owner;
      v->backColor = 0x00FFFFFF;
      return v;
    }
    case 10: return new ImageObject(owner);
    case 11: return new SubFormObject(owner);
    case 18: return new GroupObject(owner);
    case 19: return new MatrixObject(owner);
    case 20: {
      auto* g = new GroupBoxObj(owner);
      g->styleSheet = -1;
      return g;
    }
    default: return nullptr;
  }
}

LayoutObject* CreateLayoutObjectForRecord(const uint8_t* data, int32_t available,
                                          LayoutEditor* owner, bool report, int32_t* consumed,
                                          bool* endOfList) {
  *consumed = -1;
  *endOfList = false;
  if (available < 2) return nullptr;
  LayoutObject* o = NewLayoutObjectForKind(data[0], owner);
  if (!o) {
    *endOfList = true;
    return nullptr;
  }
  const int32_t took = o->ReadRecordData(data + 2, available - 2);
  if (took < 0 || took > available - 2) {
    if (report) ReportDamagedObject();
    delete o;
    *consumed = took < 0 ? -1 : took + 2;
    return nullptr;
  }
  *consumed = took + 2;
  return o;
}

int16_t ReadFlatLayout(LayoutEditor& editor, const uint8_t* data, int32_t size, bool report) {
  editor.Clear();
  editor.version = 0;
  if (size < 4 || G16(data) != kFlatVersion) return kLayoutDamaged;
  const int16_t pages = G16(data + 2);
  if (pages < 0 || pages > kMaxFlatPages) return kLayoutDamaged;
  editor.SetPageCount(pages);
  int32_t at = 4;
  for (int16_t page = 1; page <= pages; ++page) {
    PageTarget target{&editor, page};
    if (!ReadList(data, size, &at, editor, report, AppendToPage, &target, 0))
      return page == pages && at >= size ? int16_t(0) : int16_t(kLayoutDamaged);
  }
  for (int16_t page = 0; page <= pages; ++page) {
    for (LayoutObject* o = editor.PageFirst(page); o; o = o->next) o->AfterRead(0);
  }
  // Bytes after the last page are a form read otherwise: converting it would
  // lose them.
  return at == size ? int16_t(0) : int16_t(kLayoutDamaged);
}
