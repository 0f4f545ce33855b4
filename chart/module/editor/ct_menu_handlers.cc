#include "chart/module/editor/ct_menu_handlers.h"

#include <cstring>
#include <string>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_clipboard.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_host_data.h"
#include "chart/module/document/ct_picture_creation.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/editor/ct_arrange_commands.h"
#include "chart/module/editor/ct_attribute_commands.h"
#include "chart/module/editor/ct_command_routes.h"
#include "chart/module/editor/ct_edited_text.h"
#include "chart/module/editor/ct_text_clipboard.h"
#include "chart/module/editor/ct_undo.h"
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

void ColorMenu(CtArea* area, int16_t item, void (*command)(CtArea*, uint32_t), int32_t current) {
  int32_t color = 0;
  if (!ColorOfItem(area, item, current, &color)) return;
  command(area, uint32_t(color));
  CtSetMenuColors(area, gCtGlobals->screenColors);
  CtUpdateTextMenus(area);
  CtUpdateFillMenus(area);
  CtUpdateLineMenus(area);
}

void ReportUnlessCancelled(CtArea* area, int16_t error) {
  if (error != 0 && error != kCancelled) CtShowCommandError(area, error);
}

TbxHandle SingleSelectedChart(const CtArea& area) {
  const TbxHandle members =
      area.selectionGroup ? CtObjectHandleField(area.selectionGroup, kCtGroupMembers) : TbxHandle{};
  if (CtListCount(members) != 1) return {};
  const TbxHandle only = CtListAt(members, 0);
  return CtObjectKindOf(only) == kCtChart ? only : TbxHandle{};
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
  std::memcpy(out->pattern, area.editor.patterns[CtPatternTableOf(menuIndex)][item - 4], 8);
  return true;
}

namespace {

// A pattern menu's item as the fill or line commands take it: kind 0 for
// none, an intensity for the two solids, a pattern of the table.
void PatternCommand(CtArea* area, int16_t item, void (*pattern)(CtArea*, uint8_t, int16_t),
                    void (*intensity)(CtArea*, int16_t)) {
  if (item == 1) pattern(area, kCtStyleNone, 0);
  else if (item == 2 || item == 3) intensity(area, item == 3 ? 10000 : 0);
  else if (item >= 4 && item - 3 <= kCtPatternCount)
    pattern(area, kCtStylePattern, int16_t(item - 3));
}

// Ungrouping again over what the last one gave, while a selected group is
// left and the document stays within its object count.
void UngroupAll(CtArea* area) {
  for (int round = 0; round < kCtMaxListCount; ++round) {
    bool group = false;
    for (int32_t i = 0; i < CtListCount(area->objectList) && !group; ++i) {
      const CtDocObject* o = CtObjectOf(CtListAt(area->objectList, i));
      group = o != nullptr && o->kind == kCtGroup && (o->flags & kCtSelected);
    }
    if (!group) return;
    const int32_t before = CtListCount(area->objectList);
    CtCmdUngroup(area);
    if (CtListCount(area->objectList) <= before) return;  // nothing came apart
  }
}

}  // namespace

int16_t CtLineWidthOfItem(int16_t item) {
  static constexpr int16_t kWidths[6] = {256, 1024, 2048, 4096, 6144, 0};
  return item >= 1 && item <= 6 ? kWidths[item - 1] : 0;
}

void CtEditMenu(CtArea* area, int16_t item) {
  const TbxTextEdit edit = EditedText(*area);
  switch (item) {
    case 1: CtUndo(area); break;
    case 3:
      ReportUnlessCancelled(area, edit != 0 ? CtCutText(area) : CtCutObjects(area, !CtOptionKey()));
      break;
    case 4:
      ReportUnlessCancelled(area,
                            edit != 0 ? CtCopyText(area) : CtCopyObjects(area, !CtOptionKey()));
      break;
    case 5: {
      if (edit != 0) {
        CtPasteText(area);
        break;
      }
      // A picture on the clipboard goes into a single selected chart.
      if (const TbxHandle chart = SingleSelectedChart(*area);
          chart && CtPastePictureIntoChart(chart, area))
        break;
      const int16_t error = CtPasteObjects(area);
      if (gCtGlobals->commandOrigin != kCtOriginRoutine) ReportUnlessCancelled(area, error);
      break;
    }
    case 6:
      if (edit != 0) CtClearEditedText(area);
      else CtDeleteSelection(area);
      break;
    case 7: ReportUnlessCancelled(area, CtDuplicateSelection(area)); break;
    case 9:
      if (edit != 0) CtSelectAllEditedText(area);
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
  CtCommitPendingUndo(area);
  CtCmdCornerRadius(area, radius);
}

void CtObjectMenu(CtArea* area, int16_t item) {
  if (item == 6) {
    ToggleShowValues(area);
    return;
  }
  if (CtRouteObjectCommand(area, item)) CtUpdateMenuState(area);
}

void CtFontMenu(CtArea* area, int16_t item) {
  int32_t font = 0;
  if (!CtMenuItemCommand(area, item, &font, 8)) return;
  CtCmdTextFont(area, int16_t(font));
  CtSetFontCheck(area, CtCurrentFont(area));
}

void CtSizeMenu(CtArea* area, int16_t item) {
  const TbxMenu menu = CtMenuOfIndex(9);
  if (menu == 0 || item < 1 || item > TbxMenuCountItems(menu)) return;
  int32_t size = 0;
  if (item < TbxMenuCountItems(menu)) {
    if (!CtMenuItemCommand(area, item, &size, 9)) return;
  } else {
    const int16_t current = CtCurrentSize(area);
    size = current == -1 ? 12 : current;
    if (!CtRouteSizeDialog(area, &size)) return;
  }
  if (size <= 0) return;
  CtCmdTextSize(area, int16_t(size));
  CtSetSizeCheck(area, CtCurrentSize(area));
}

void CtTextStyleMenu(CtArea* area, int16_t item) {
  static constexpr int16_t kFaces[7] = {0, 0, 1, 2, 4, 8, 16};
  if (item < 1 || item > 6) return;
  CtCmdTextStyle(area, kFaces[item], item != 1);
  CtSetStyleChecks(area, CtCurrentFace(area));
}

void CtTextColorMenu(CtArea* area, int16_t item) {
  ColorMenu(area, item, CtCmdTextColor, CtCurrentTextColor(area));
}

void CtJustifyMenu(CtArea* area, int16_t item) {
  static constexpr int16_t kJustifications[4] = {0, 0, 1, -1};
  if (item < 1 || item > 3) return;
  CtCmdJustification(area, kJustifications[item]);
  CtSetJustifyCheck(area, CtCurrentJustification(area));
}

void CtFillPatternMenu(CtArea* area, int16_t item) {
  PatternCommand(area, item, CtCmdFillPattern, CtCmdFillIntensity);
  CtUpdateFillMenus(area);
}

void CtFillColorMenu(CtArea* area, int16_t item) {
  ColorMenu(area, item, CtCmdFillColor, CtCurrentFillColor(area));
}

void CtLinePatternMenu(CtArea* area, int16_t item) {
  PatternCommand(area, item, CtCmdLinePattern, CtCmdLineIntensity);
  CtUpdateLineMenus(area);
}

void CtLineColorMenu(CtArea* area, int16_t item) {
  ColorMenu(area, item, CtCmdLineColor, CtCurrentLineColor(area));
}

void CtLineWidthMenu(CtArea* area, int16_t item) {
  if (item < 1 || item > 6) return;
  int32_t width = CtLineWidthOfItem(item);
  if (item == 6) {
    const int16_t current = CtCurrentLineWidth(area);
    width = current == -1 ? 1024 : current;
    if (!CtRouteLineWidthDialog(area, &width)) return;
  }
  CtCmdLineWidth(area, int16_t(width));
  CtUpdateLineShapeMenus(area);
}

void CtLineEndsMenu(CtArea* area, int16_t item) {
  if (item < 1 || item > 4) return;
  CtCmdArrows(area, uint8_t(item - 1));
  CtUpdateLineShapeMenus(area);
}

void CtArrangeMenu(CtArea* area, int16_t item) {
  if (!CtHasSelection(area)) return;
  switch (item) {
    case 1: CtCmdToFrontOrBack(area, true); break;
    case 2: CtCmdToFrontOrBack(area, false); break;
    case 3: CtCmdOneStep(area, true); break;
    case 4: CtCmdOneStep(area, false); break;
    case 6: {
      int16_t h = 0, v = 0;
      if (!CtRouteAlignDialog(area, &h, &v) || (h == 0 && v == 0)) return;
      CtCmdAlign(area, h, v);
      break;
    }
    case 8: CtCmdGroup(area); break;
    case 9:
      if (CtOptionKey()) UngroupAll(area);
      else CtCmdUngroup(area);
      break;
    default: return;  // items 5 and 7 do nothing
  }
  CtUpdateMenuState(area);
}
