#include "chart/module/editor/ct_menu_services.h"

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_document_commands.h"
#include "chart/module/editor/ct_command_dispatch.h"
#include "chart/module/editor/ct_command_tips.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/editor/ct_menu_state.h"
#include "chart/module/editor/ct_strip.h"

namespace {

void PlaceToolStrip(CtArea* area) {
  area->layout.chartButton = CtChartButtonRect(*area);
  for (int16_t tool = 0; tool < kCtStripToolCount; ++tool)
    area->layout.toolButtons[tool] = CtToolButtonRect(*area, tool);
}

// Text is edited at zoom 1.0 only: the text tool's button is up there and
// down at any other zoom.
void ZoomButton(CtArea* area, bool atOne) { CtSetToolButtonEnabled(area, 1, !atOne); }

void TrackMenuStrip(CtArea* area, TbxPoint /*point*/, int16_t* menu, int16_t* item) {
  CtTrackMenuStrip(area, menu, item);
}

int16_t MenuCommand(CtArea* area, int16_t menu, int16_t item) {
  return CtDispatchMenu(area, menu, item);
}

}  // namespace

void CtInstallMenuServices() {
  CtEditorServices services = CtEditor();
  services.place_tool_strip = &PlaceToolStrip;
  services.zoom_button = &ZoomButton;
  services.draw_strips = &CtDrawStrips;
  services.track_menu_strip = &TrackMenuStrip;
  services.track_window_button = &CtTrackEditButton;
  services.refresh_menus = &CtUpdateMenuState;
  services.reset_menus = &CtResetMenus;
  services.menu_command = &MenuCommand;
  services.tip_idle = &CtTooltipIdleAt;
  services.save_question = &CtSaveQuestion;
  CtInstallEditorServices(services);
}
