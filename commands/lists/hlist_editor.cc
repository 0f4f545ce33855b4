// The in-place editor of a list item (hlist_editor.h).
#include "commands/lists/hlist_editor.h"

#include <algorithm>

#include "commands/lists/hlist_display.h"
#include "commands/lists/hlist_interaction.h"
#include "kernel/intl/intl_root.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_time.h"
#include "platform/tbx_transfer.h"

namespace {

HListEditorServices gEditor;
HListFormObjectServices gFormObject;

constexpr int16_t kBoxIndent = 10;

bool HasEditor(const HListRec* list) { return list != nullptr && list->editor != nullptr; }

// The editor's rectangle for the selected row: the item's text height
// centred in the row, from where its text starts to the content's right.
TbxRect EditorRect(const HListRec* list, TbxHandle item, int32_t row) {
  const HListItem* it = HListItemOf(item);
  const TbxFontMetrics m = TbxFontMetricsOf(list->fontNumber, list->fontSize, it->style);
  const int32_t textHeight = m.ascent + m.descent + m.leading;
  const int32_t top = list->contentRect.top + (row - list->firstRow - 1) * list->rowHeight +
                      (list->rowHeight - textHeight) / 2;
  int32_t left = list->hasHierarchy
                     ? it->level * HListIndentPerLevel(list) + list->contentRect.left +
                           list->expandColumnWidth + (list->boxStyle ? 2 : 4)
                     : it->level * kBoxIndent + list->contentRect.left + 2;
  if (it->icon != 0) {
    int16_t h = 0, w = 0;
    PictureFrameSize(it->icon, &h, &w);
    left += w;
  }
  return TbxRect{int16_t(top), int16_t(left), int16_t(top + textHeight),
                 int16_t(list->contentRect.right - 2)};
}

void TellFormObject(const HListRec* list, bool open) {
  if (list->formObject != nullptr && gFormObject.editor_changed != nullptr)
    gFormObject.editor_changed(list->formObject, open);
}

void Close(HListRec* list) {
  if (gEditor.destroy) gEditor.destroy(list->editor);
  list->editor = nullptr;
  list->editorWindow = nullptr;
  TellFormObject(list, false);
}

}  // namespace

void SetHListEditorServices(const HListEditorServices& services) { gEditor = services; }
void SetHListFormObjectServices(const HListFormObjectServices& services) { gFormObject = services; }

void HListSelectObjectLanguage(const HListRec* list) {
  if (!HasEditor(list) || list->formObject == nullptr || gFormObject.language == nullptr) return;
  SwitchKeyboardLanguage(gFormObject.language(list->formObject));
}

bool HListIsEditing(const HListRec* list) { return HasEditor(list); }

bool HListBeginEdit(HListRec* list) {
  HListEnsureBuilt(list);
  if (list->selected <= 0 || HasEditor(list) || gEditor.create == nullptr) return false;
  const TbxHandle item = HListGetItem(list, list->selected);
  if (!item) return false;
  HListSetMultiSelection(list, false);
  HListScrollToSelection(list, true);
  TbxPenReset();
  TbxTextMode(kTbxSrcCopy);
  unsigned char text[256];
  std::copy(HListItemOf(item)->text, HListItemOf(item)->text + HListItemOf(item)->text[0] + 1,
            text);
  list->editor =
      gEditor.create(EditorRect(list, item, list->selected), list->fontNumber, list->fontSize,
                     HListItemOf(item)->style, text, list->frameEditor != 0);
  if (list->editor == nullptr) return false;
  if (gEditor.window != nullptr) list->editorWindow = gEditor.window(list->editor);
  HListSelectObjectLanguage(list);
  TellFormObject(list, true);
  return true;
}

void HListCopyEditText(HListRec* list) {
  if (!HasEditor(list) || gEditor.get_text == nullptr) return;
  const TbxHandle item = HListGetItem(list, list->selected);
  if (!item) return;
  unsigned char text[256] = {0};
  gEditor.get_text(list->editor, text);
  HListSetItemText(list, item, text);
  list->lastEditedRow = list->selected;
}

void HListCommitEdit(HListRec* list) {
  if (!HasEditor(list)) return;
  if (HListGetItem(list, list->selected)) {
    HListCopyEditText(list);
    list->changedByUser = 1;
  }
  Close(list);
}

void HListDisposeEditor(HListRec* list) {
  if (HasEditor(list)) Close(list);
}

bool HListPointInEditor(const HListRec* list, TbxPoint p) {
  if (!HasEditor(list) || gEditor.rect == nullptr) return false;
  const TbxRect r = gEditor.rect(list->editor);
  return p.h >= r.left - 2 && p.h < r.right + 2 && p.v >= r.top - 2 && p.v < r.bottom + 2;
}

void HListMoveEditor(HListRec* list, int16_t dv) {
  if (HasEditor(list) && gEditor.move_by != nullptr && dv != 0)
    gEditor.move_by(list->editor, 0, dv);
}

bool HListCommitEditOnEvent(HListRec* list, const TbxEvent& event) {
  if (event.what == 1) {
    if (!HasEditor(list)) return false;
    const TbxPoint p = event.where;
    if (list->scrollBar != 0 && list->scrollBar != TbxControl(-1)) {
      const TbxRect bar = TbxControlRect(list->scrollBar);
      if (p.h >= bar.left && p.h < bar.right && p.v >= bar.top && p.v < bar.bottom) return false;
    }
    const TbxRect& b = list->boundsRect;
    if (p.h < b.left || p.h >= b.right || p.v < b.top || p.v >= b.bottom) return false;
    return !HListPointInEditor(list, p);
  }
  uint8_t c = uint8_t(event.message & 0xFF);
  if (event.what == 3 && event.message == 0xFFFFFFFFu) c = uint8_t(event.where.h & 0xFF);
  return (c == 13 || c == 3) && HasEditor(list);
}

bool HListIdle(HListRec* list) {
  if (list->editClickPending && TbxTickCount() - list->editClickTicks > TbxDoubleClickTicks()) {
    list->editClickPending = 0;
    return HListBeginEdit(list);
  }
  if (HasEditor(list) && gEditor.idle != nullptr) gEditor.idle(list->editor);
  return false;
}

// Used by the interaction: a click and a key for the open editor.
void HListEditorClick(HListRec* list, const TbxEvent& event) {
  if (HasEditor(list) && gEditor.click != nullptr)
    gEditor.click(list->editor, event.where, event.when, event.modifiers);
}
void HListEditorKey(HListRec* list, uint8_t c, uint16_t modifiers) {
  if (HasEditor(list) && gEditor.key != nullptr) gEditor.key(list->editor, c, modifiers);
}
void HListEditorDraw(HListRec* list) {
  if (HasEditor(list) && gEditor.draw != nullptr) gEditor.draw(list->editor);
}
bool HListEditorRect(const HListRec* list, TbxRect* rect) {
  if (!HasEditor(list) || gEditor.rect == nullptr) return false;
  *rect = gEditor.rect(list->editor);
  return true;
}
