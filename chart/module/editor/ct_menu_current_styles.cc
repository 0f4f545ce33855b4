#include "chart/module/editor/ct_menu_current_styles.h"

#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_style_queries.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_text_edit.h"

namespace {

// The selection's objects while one is made; disposed with the holder.
class SelectionList {
 public:
  explicit SelectionList(CtArea* area) : list_(CtSelectedObjects(area, area->objectList)) {}
  ~SelectionList() { CtDisposeHandle(list_); }
  SelectionList(const SelectionList&) = delete;
  SelectionList& operator=(const SelectionList&) = delete;
  TbxHandle get() const { return list_; }
  explicit operator bool() const { return CtListCount(list_) > 0; }

 private:
  TbxHandle list_;
};

uint32_t EditedTextRecord(const CtArea& area) {
  if (!area.editedText || CtHandleSize(area.editedText) < kCtTextEdit + 4) return 0;
  return CtLoad<TbxTextEdit>(CtHandleData(area.editedText), kCtTextEdit);
}

}  // namespace

bool CtHasSelection(CtArea* area) {
  return area->objectList && CtCountSelected(area, area->objectList) > 0;
}

void CtCurrentTextStyle(CtArea* area, CtTextStyleQuery* out) {
  if (const uint32_t edit = EditedTextRecord(*area); edit != 0) {
    CtTextStyleOf(area, false, out, edit);
    return;
  }
  if (SelectionList list(area); list) {
    CtQueryTextStyle(area, list.get(), out);
    return;
  }
  const CtEditorState& e = area->editor;
  *out = {e.textFont, e.textSize, e.textFace, int32_t(e.textColor)};
}

int16_t CtCurrentFont(CtArea* area) {
  CtTextStyleQuery s{};
  CtCurrentTextStyle(area, &s);
  return s.font;
}
int16_t CtCurrentSize(CtArea* area) {
  CtTextStyleQuery s{};
  CtCurrentTextStyle(area, &s);
  return s.size;
}
int16_t CtCurrentFace(CtArea* area) {
  CtTextStyleQuery s{};
  CtCurrentTextStyle(area, &s);
  return s.face;
}
int32_t CtCurrentTextColor(CtArea* area) {
  CtTextStyleQuery s{};
  CtCurrentTextStyle(area, &s);
  return s.color;
}

int16_t CtCurrentJustification(CtArea* area) {
  int16_t value = area->editor.textJustification;
  if (SelectionList list(area); list) CtQueryTextAlignment(area, list.get(), &value);
  return value;
}

void CtCurrentFillStyle(CtArea* area, CtFillStyle* out) {
  if (SelectionList list(area); list) {
    CtQueryFillStyle(area, list.get(), out);
    return;
  }
  *out = area->editor.fillStyle;
}

int32_t CtCurrentFillColor(CtArea* area) {
  int32_t value = int32_t(area->editor.fillStyle.color);
  if (SelectionList list(area); list) CtQueryFillColor(area, list.get(), &value);
  return value;
}

void CtCurrentLineStyle(CtArea* area, CtFillStyle* out) {
  if (SelectionList list(area); list) {
    CtQueryLineStyle(area, list.get(), out);
    return;
  }
  *out = area->editor.lineStyle.fill;
}

int32_t CtCurrentLineColor(CtArea* area) {
  int32_t value = int32_t(area->editor.lineStyle.fill.color);
  if (SelectionList list(area); list) CtQueryLineColor(area, list.get(), &value);
  return value;
}

int16_t CtCurrentLineWidth(CtArea* area) {
  int16_t value = area->editor.lineStyle.width;
  if (SelectionList list(area); list) CtQueryLineWidth(area, list.get(), &value);
  return value;
}

int16_t CtCurrentLineEnds(CtArea* area) {
  int16_t value = area->editor.arrowEnds;
  if (SelectionList list(area); list) CtQueryArrows(area, list.get(), &value);
  return value;
}

int32_t CtCurrentCornerRadius(CtArea* area) {
  int32_t value = area->editor.cornerRadius;
  if (SelectionList list(area); list) CtQueryCornerRadius(area, list.get(), &value);
  return value;
}
