#include "drawing/start/drawing_start.h"

#include <new>

#include "drawing/looks/appearance_manager.h"
#include "drawing/pictures/icon_drawing.h"
#include "drawing/pictures/picture_module.h"
#include "drawing/pictures/res_bitmap_cache.h"
#include "drawing/start/list_drawing.h"
#include "kernel/system/framework_neighbours.h"
#include "platform/tbx_fonts.h"
#include "resources/runtime/clipboard_glue_drawing.h"
#include "resources/runtime/shell_glue.h"

namespace {

int16_t gResolutionH = 0, gResolutionV = 0;

// The look handlers and the current appearance (the open database's, else the
// default), the resource bitmap cache; the screen's resolution.  There are no blend or theme
// libraries to load: every look draws with the platform.
void StartLooks() {
  VI_CreateManager();
  VI_SetCurrentAppearance();
  if (!ResBitmapCache) ResBitmapCache = new (std::nothrow) VResBitmapCache;
  // The glue's colour indexes 1000 and 1001 ask which kind of look is current.
  LookColors colors;
  colors.windowsLook = IsWindowsAppearanceSetting();
  SetLookColors(colors);
  gResolutionH = gResolutionV = kTbxPixelsPerInch;
}

// The looks and everything cached for them.
void StopLooks() {
  DeleteVIManager();
  ResBitmapCacheRelease();
  gResolutionH = gResolutionV = 0;
}

}  // namespace

void InstallDrawingServices() {
  DrawingModuleHooks modules;
  modules.init_look_handlers = StartLooks;
  modules.free_color_objects = StopLooks;
  modules.pictures_init = PictureModuleStart;
  modules.pictures_exit = PictureModuleStop;
  SetDrawingModuleHooks(modules);
  AppearanceHandlers appearance;
  appearance.set_colors = VI_SetColors;
  appearance.draw_item = VI_DrawObjectFrame;
  SetAppearanceHooks(appearance);
  // The shell's icon and picture caches draw and find pictures through us.
  InstallIconDrawing();
  InstallListDrawing();
}

void RemoveDrawingServices() {
  SetDrawingModuleHooks(DrawingModuleHooks{});
  SetAppearanceHooks(AppearanceHandlers{});
  RemoveIconDrawing();
  RemoveListDrawing();
}

int16_t LookScreenResolutionH() { return gResolutionH; }
int16_t LookScreenResolutionV() { return gResolutionV; }
