#include "drawing/start/list_drawing.h"

#include "commands/lists/hlist_display.h"
#include "drawing/looks/appearance_manager.h"
#include "drawing/services/drawing_services.h"

namespace {

uint32_t LookColor(int32_t index) {
  const VI_Handler* handler = VI_CurrentHandler();
  if (handler != nullptr) return handler->ResolveColorIndex(index) & 0xFFFFFF;
  const VLookHandler fallback(kDefaultAppearanceIndex);
  return fallback.GetTableColor(index) & 0xFFFFFF;
}

int32_t ScrollBarWidth() { return GetVScrollBarWidth(); }

void SmallIcon(int16_t id, int16_t index, TbxPoint point) { DrawSICN(id, index, point, true); }

}  // namespace

void InstallListDrawing() {
  HListDrawingServices services;
  services.look_color = LookColor;
  services.vertical_scroll_bar_width = ScrollBarWidth;
  services.draw_small_icon = SmallIcon;
  services.draw_area_embossed = DrawAreaEmbossed;
  SetHListDrawingServices(services);
}

void RemoveListDrawing() { SetHListDrawingServices(HListDrawingServices{}); }
