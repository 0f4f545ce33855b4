#include "chart/module/editor/ct_command_routes.h"

#include "chart/module/dialogs/ct_chart_menu.h"
#include "chart/module/document/ct_document_commands.h"
#include "chart/module/document/ct_host_data.h"
#include "chart/module/document/ct_publications.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_text_references.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/dialogs/ct_object_dialogs.h"
#include "chart/module/dialogs/ct_preferences_dialog.h"
#include "chart/module/document/ct_host_data_commands.h"
#include "chart/module/editor/ct_view_layout.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/support/ct_pixel_buffers.h"

namespace {

// A 32-bit value through a dialog of 16-bit values; false when cancelled.
bool Ask16(bool (*dialog)(int16_t*), int32_t* value) {
  auto v = int16_t(*value);
  if (!dialog(&v)) return false;
  *value = v;
  return true;
}

}  // namespace

bool CtRouteMenuCommand(CtArea* area, int16_t menuIndex, int16_t item) {
  switch (menuIndex) {
    case 5:
    case 13:
    case 14: CtChartMenu(area, item); return true;
    case 15: CtAxisMenu(area, item); return true;
    case 16: CtGridMenu(area, item); return true;
    case 17: CtTitlesMenu(area, item); return true;
    case 18: CtLayoutMenu(area, item); return true;
    case 2: CtFileMenu(area, item); return true;
    default: return false;
  }
}

bool CtRouteSizeDialog(CtArea* /*area*/, int32_t* value) { return Ask16(CtFontSizeDialog, value); }
bool CtRouteLineWidthDialog(CtArea* /*area*/, int32_t* value) {
  return Ask16(CtLineWidthDialog, value);
}
bool CtRouteCornerRadiusDialog(CtArea* /*area*/, int32_t* value) {
  return Ask16(CtRoundCornersDialog, value);
}
bool CtRouteAlignDialog(CtArea* /*area*/, int16_t* horizontal, int16_t* vertical) {
  return CtAlignObjectsDialog(horizontal, vertical);
}
// The platform's colour picker, started on the current colour.
bool CtRouteColorPicker(CtArea* /*area*/, int32_t* color) {
  uint32_t chosen = 0;
  if (!CtAskColor(uint32_t(*color), &chosen)) return false;
  *color = int32_t(chosen);
  return true;
}
bool CtRoutePreferences(CtArea* area) { return CtPreferencesDialog(area); }
namespace {

// Object menu item 1: a picture field becomes a picture object bound to
// it; another field's reference goes into the text being edited, or into a
// new text object.
bool InsertField(CtArea* area) {
  int16_t table = 0, field = 0, type = 0;
  if (!CtChooseFieldDialog(!area->editedText, &table, &field)) return false;
  if (const int16_t e = CtHostFieldType(table, field, &type); e != 0) {
    CtShowCommandError(area, e);
    return true;
  }
  const bool picture = type == 3 || type == 30;
  if (picture && area->editedText) return false;  // pictures are not offered then
  CtShowCommandError(area, picture ? CtCmdInsertFieldPicture(area, table, field)
                                   : CtInsertFieldReference(area, table, field, type));
  return true;
}

// Object menu item 3: the edited text's selection becomes a reference.
bool MakeReference(CtArea* area) {
  int16_t error = 0;
  if (!CtMakeReferenceFromSelection(area, &error)) return false;
  CtShowCommandError(area, error);
  return true;
}

// Object menu item 2: the chosen format goes to the attachments of the
// edited text's selection or of the selected objects.
bool FormatFields(CtArea* area) {
  if (!area->editedText && !area->selectionGroup) return false;
  TbxStr255 format{};
  int16_t dateFormat = 0, timeFormat = 0;
  CtQueryRefText(area, format);  // the dialog starts from the common format
  if (!CtFieldFormatDialog(format, &dateFormat, &timeFormat)) return false;
  CtFormatTargetAttachments(area, uint8_t(dateFormat), uint8_t(timeFormat), format);
  return true;
}

}  // namespace

bool CtRouteObjectCommand(CtArea* area, int16_t item) {
  const uint8_t anyName[] = {0};  // the user chooses the publication
  switch (item) {
    case 1: return InsertField(area);
    case 2: return FormatFields(area);
    case 3: return MakeReference(area);
    case 4: return CtCmdDetachSelection(area);
    case 8: CtShowCommandError(area, CtSubscribeCommand(area)); return true;
    case 9: CtShowCommandError(area, CtPublishCommand(area)); return true;
    case 10: CtShowCommandError(area, CtCancelSubscription(area, anyName)); return true;
    case 11: CtShowCommandError(area, CtCancelPublication(area, anyName)); return true;
    case 12: CtShowCommandError(area, CtAddToPublication(area, anyName)); return true;
    default: return false;
  }
}

void CtShowCommandError(CtArea* /*area*/, int16_t error) {
  if (error == 0 || error == 20) return;
  TbxStr255 text{};
  CtErrorText(error, text);
  if (text[0] == 0) return;
  CtHostAlert(text);
}
