#include "chart/module/editor/ct_tool_services.h"

#include "chart/module/document/ct_area.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/editor/ct_tool_clicks.h"
#include "chart/module/editor/ct_tracking.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

void ContentClick(CtArea* area, TbxPoint point, int16_t /*modifiers*/) {
  // Double clicks are told by the click's time and its place on the screen.
  TbxPoint global = point;
  TbxPointLocalToGlobal(&global);
  CtNoteClick(area, TbxTickCount(), global);
  CtClickInArea(area, point);
}

void ArrowKey(CtArea* area, uint8_t character, bool control, bool withCommand) {
  if (area->editedText || !area->selectionGroup) return;
  if (withCommand) CtResizeByKey(area, control, character);
  else CtNudgeSelection(area, control, character);
}

}  // namespace

void CtInstallToolServices() {
  CtEditorServices services = CtEditor();
  services.content_click = &ContentClick;
  services.arrow_key = &ArrowKey;
  CtInstallEditorServices(services);
}
