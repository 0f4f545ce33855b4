#include "chart/module/editor/ct_menu_handlers.h"

#include <cstring>
#include <string>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_clipboard.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_host_data.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_command_routes.h"
#include "chart/module/editor/ct_menu_current_styles.h"
#include "chart/module/editor/ct_menu_defs.h"
#include "chart/module/editor/ct_menu_state.h"
#include "chart/module/entry/ct_globals.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_module_resources.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_text_edit.h"

namespace {

constexpr int16_t kCancelled = 20;
constexpr int32_t kBlackPacked = 0;  // black, the colour a mixed one starts from

TbxTextEdit EditedText(const CtArea& area) {
  if (!area.editedText || CtHandleSize(area.editedText) < kCtTextEdit + 4) return 0;
  return CtLoad<TbxTextEdit>(CtHandleData(area.editedText), kCtTextEdit);
}

bool HasTarget(CtArea* area) { return CtHasSelection(area) || EditedText(*area) != 0; }

// The defaults new objects take receive a change made with nothing selected.
void ApplyToDefaults(CtArea* area, const CtAttributeChange& c) {
  CtEditorState& e = area->editor;
  switch (c.kind) {
    case CtAttributeChange::kFont: e.textFont = int16_t(c.value); break;
    case CtAttributeChange::kSize: e.textSize = int16_t(c.value); break;
    case CtAttributeChange::kFace:
      e.textFace = c.value == 0 ? 0 : int16_t(e.textFace ^ c.value);
      break;
    case CtAttributeChange::kTextColor: e.textColor = uint32_t(c.value); break;
    case CtAttributeChange::kJustification: area->menus.justification = int16_t(c.value); break;
    case CtAttributeChange::kFill: {
      const uint32_t color = e.fillStyle.color;
      e.fillStyle = c.style;
      e.fillStyle.color = color;
      break;
    }
    case CtAttributeChange::kFillColor: e.fillStyle.color = uint32_t(c.value); break;
    case CtAttributeChange::kLine: {
      const uint32_t color = e.lineStyle.fill.color;
      e.lineStyle.fill = c.style;
      e.lineStyle.fill.color = color;
      break;
    }
    case CtAttributeChange::kLineColor: e.lineStyle.fill.color = uint32_t(c.value); break;
    case CtAttributeChange::kLineWidth: e.lineStyle.width = int16_t(c.value); break;
    case CtAttributeChange::kLineEnds: e.arrowEnds = uint8_t(c.value); break;
    case CtAttributeChange::kCornerRadius: e.cornerRadius = c.value; break;
  }
}

void Apply(CtArea* area, const CtAttributeChange& change) {
  CtCommitPendingUndo(area);
  if (HasTarget(area)) CtRouteSelectionChange(area, change);
  else ApplyToDefaults(area, change);
}

CtAttributeChange Change(CtAttributeChange::Kind kind, int32_t value) {
  CtAttributeChange c{};
  c.kind = kind;
  c.value = value;
  return c;
}

int32_t PackedOf(const TbxColor48& rgb) { return int32_t(CtPackColor(rgb)); }

// The colour of a colour menu's item: a palette entry on screens of 16
// colours and more, a classic colour on fewer, the colour picker for the
// last item or with the Option key.  False when none was chosen.
bool ColorOfItem(CtArea* area, int16_t item, int32_t current, int32_t* out) {
  const CtGlobals* g = gCtGlobals;
  const bool grid = g->colorMenus && g->screenColors >= 16;
  const int16_t last = grid ? g->screenColors : 8;
  if (item == last && !grid) {
    *out = current == kCtMixedColor ? kBlackPacked : current;
    return CtRouteColorPicker(area, out);
  }
  if (CtOptionKey()) {
    *out = current == kCtMixedColor ? kBlackPacked : current;
    return CtRouteColorPicker(area, out);
  }
  if (grid) {
    TbxColor48 rgb{};
    if (!CtPaletteEntryColor(int16_t(item - 1), &rgb)) return false;
    *out = PackedOf(rgb);
    return true;
  }
  if (item < 1 || item > kCtClassicColorCount) return false;
  *out = int32_t(g->classicColors[item - 1]);
  return true;
}

void ColorMenu(CtArea* area, int16_t item, CtAttributeChange::Kind kind, int32_t current) {
  int32_t color = 0;
  if (!ColorOfItem(area, item, current, &color)) return;
  Apply(area, Change(kind, color));
  CtSetMenuColors(area, gCtGlobals->screenColors);
  CtUpdateTextMenus(area);
  CtUpdateFillMenus(area);
  CtUpdateLineMenus(area);
}

void ReportUnlessCancelled(CtArea* area, int16_t error) {
  if (error != 0 && error != kCancelled) CtShowCommandError(area, error);
}

void ToggleShowValues(CtArea* area) {
  area->settings.showValues = area->settings.showValues ? 0 : 1;
  CtSetMenuItemTextFromList(area, 7, 6, area->settings.showValues ? 3 : 4);
  if (CtRefreshHostData(area, true, area->objectList)) CtMarkChanged(area);
}

}  // namespace

bool CtPatternOfItem(const CtArea& area, int16_t menuIndex, int16_t item, CtFillStyle* out) {
  *out = {};
  if (item == 1) return true;
  if (item == 2 || item == 3) {
    out->kind = kCtStyleSolid;
    CtSetStyleIntensity(out, item == 3 ? 10000 : 0);
    return true;
  }
  if (item < 4 || item - 4 >= kCtPatternCount) return false;
  out->kind = kCtStylePattern;
  std::memcpy(out->pattern, area.editor.patterns[menuIndex == 21 ? 1 : 0][item - 4], 8);
  return true;
}

int16_t CtLineWidthOfItem(int16_t item) {
  static constexpr int16_t kWidths[6] = {256, 1024, 2048, 4096, 6144, 0};
  return item >= 1 && item <= 6 ? kWidths[item - 1] : 0;
}

void CtEditMenu(CtArea* area, int16_t item) {
  const TbxTextEdit edit = EditedText(*area);
  switch (item) {
    case 1: CtRouteUndo(area); break;
    case 3:
      if (edit != 0) TbxTextEditCut(edit);
      else ReportUnlessCancelled(area, CtCutObjects(area, !CtOptionKey()));
      break;
    case 4:
      if (edit != 0) TbxTextEditCopy(edit);
      else ReportUnlessCancelled(area, CtCopyObjects(area, !CtOptionKey()));
      break;
    case 5: {
      if (edit != 0) {
        TbxTextEditPaste(edit);
        break;
      }
      const int16_t error = CtPasteObjects(area);
      if (gCtGlobals->commandOrigin != kCtOriginRoutine) ReportUnlessCancelled(area, error);
      break;
    }
    case 6:
      if (edit != 0) TbxTextEditDelete(edit);
      else CtDeleteSelection(area);
      break;
    case 7: ReportUnlessCancelled(area, CtDuplicateSelection(area)); break;
    case 9:
      if (edit != 0) TbxTextEditSetSelection(edit, 0, int32_t(TbxTextEditText(edit).size()));
      else CtSelectAll(area);
      break;
    case 11: CtRoutePreferences(area); break;
    default: return;
  }
  CtUpdateMenuState(area);
}

void CtTextMenu(CtArea* /*area*/, int16_t /*item*/) {
  // The text menu's items only open its submenus.
}

void CtStyleMenu(CtArea* area, int16_t item) {
  if (item != 10) return;  // the others open submenus
  int32_t radius = CtCurrentCornerRadius(area);
  if (!CtRouteCornerRadiusDialog(area, &radius)) return;
  Apply(area, Change(CtAttributeChange::kCornerRadius, radius));
}

void CtObjectMenu(CtArea* area, int16_t item) {
  if (item == 6) {
    ToggleShowValues(area);
    return;
  }
  if (CtRouteObjectCommand(area, item)) CtUpdateMenuState(area);
}

void CtFontMenu(CtArea* area, int16_t item) {
  const TbxMenu menu = CtMenuOfIndex(8);
  if (menu == 0 || item < 1 || item > TbxMenuCountItems(menu)) return;
  const int16_t font = TbxFontGetNumber(TbxMenuItemGetText(menu, item));
  Apply(area, Change(CtAttributeChange::kFont, font));
  CtSetFontCheck(area, CtCurrentFont(area));
}

void CtSizeMenu(CtArea* area, int16_t item) {
  const TbxMenu menu = CtMenuOfIndex(9);
  if (menu == 0 || item < 1 || item > TbxMenuCountItems(menu)) return;
  int32_t size = 0;
  if (item < TbxMenuCountItems(menu)) {
    size = CtSizeOfItemText(TbxMenuItemGetText(menu, item));
  } else {
    const int16_t current = CtCurrentSize(area);
    size = current == -1 ? 12 : current;
    if (!CtRouteSizeDialog(area, &size)) return;
  }
  if (size <= 0) return;
  Apply(area, Change(CtAttributeChange::kSize, size));
  CtSetSizeCheck(area, CtCurrentSize(area));
}

void CtTextStyleMenu(CtArea* area, int16_t item) {
  static constexpr int16_t kFaces[7] = {0, 0, 1, 2, 4, 8, 16};
  if (item < 1 || item > 6) return;
  Apply(area, Change(CtAttributeChange::kFace, kFaces[item]));
  CtSetStyleChecks(area, CtCurrentFace(area));
}

void CtTextColorMenu(CtArea* area, int16_t item) {
  ColorMenu(area, item, CtAttributeChange::kTextColor, CtCurrentTextColor(area));
}

void CtJustifyMenu(CtArea* area, int16_t item) {
  static constexpr int16_t kJustifications[4] = {0, 0, 1, -1};
  if (item < 1 || item > 3) return;
  Apply(area, Change(CtAttributeChange::kJustification, kJustifications[item]));
  CtSetJustifyCheck(area, CtCurrentJustification(area));
}

void CtFillPatternMenu(CtArea* area, int16_t item) {
  CtAttributeChange change = Change(CtAttributeChange::kFill, item);
  if (!CtPatternOfItem(*area, 19, item, &change.style)) return;
  Apply(area, change);
  CtUpdateFillMenus(area);
}

void CtFillColorMenu(CtArea* area, int16_t item) {
  ColorMenu(area, item, CtAttributeChange::kFillColor, CtCurrentFillColor(area));
}

void CtLinePatternMenu(CtArea* area, int16_t item) {
  CtAttributeChange change = Change(CtAttributeChange::kLine, item);
  if (!CtPatternOfItem(*area, 21, item, &change.style)) return;
  Apply(area, change);
  CtUpdateLineMenus(area);
}

void CtLineColorMenu(CtArea* area, int16_t item) {
  ColorMenu(area, item, CtAttributeChange::kLineColor, CtCurrentLineColor(area));
}

void CtLineWidthMenu(CtArea* area, int16_t item) {
  if (item < 1 || item > 6) return;
  int32_t width = CtLineWidthOfItem(item);
  if (item == 6) {
    const int16_t current = CtCurrentLineWidth(area);
    width = current == -1 ? 1024 : current;
    if (!CtRouteLineWidthDialog(area, &width)) return;
  }
  Apply(area, Change(CtAttributeChange::kLineWidth, width));
  CtUpdateLineShapeMenus(area);
}

void CtLineEndsMenu(CtArea* area, int16_t item) {
  if (item < 1 || item > 4) return;
  Apply(area, Change(CtAttributeChange::kLineEnds, item - 1));
  CtUpdateLineShapeMenus(area);
}

void CtArrangeMenu(CtArea* area, int16_t item) {
  if (!CtHasSelection(area) || item == 5 || item == 7) return;
  CtCommitPendingUndo(area);
  if (CtRouteArrangeCommand(area, item, CtOptionKey())) CtUpdateMenuState(area);
}
