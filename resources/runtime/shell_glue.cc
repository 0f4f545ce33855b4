#include "resources/runtime/shell_glue.h"

#include <cstring>

#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "resources/runtime/clipboard_glue_drawing.h"
#include "resources/runtime/handle_wrappers.h"

VObject* ResBitmapCache = nullptr;

namespace {

ShellGlueServices gShell;
AppearanceHandlers gAppearance;
uint8_t gCurrentAppearance = 255;
int32_t gOffscreenMode = 0;

}  // namespace

void OptionRecordDefaults(CommandOptionRecord* record) {
  std::memset(record, 0, sizeof *record);
  const uint8_t flags[5] = {1, 1, 0, 1, 1};
  std::memcpy(record->flags, flags, sizeof flags);
  record->sixthFlag = 1;
}

TbxHandle HandleCopyKeepOriginal(TbxHandle h) {
  const TbxHandle copy = TbxHandleDuplicate(h);
  LastOSError = TbxMemoryError();
  if (!copy) return copy;
  TbxHandleSetState(h, uint8_t(TbxHandleGetState(h) & ~kTbxHandlePurgeable));
  return copy;
}

void SetShellGlueServices(const ShellGlueServices& services) { gShell = services; }

bool MenuBarSlotActivate(int16_t slot) {
  if (!gShell.menu_bar_in_slot || !gShell.set_process_menu_bar) return false;
  const TbxHandle bar = gShell.menu_bar_in_slot(slot);
  if (!bar) return false;
  gShell.set_process_menu_bar(bar);
  return true;
}

void ResBitmapCacheRelease() {
  delete ResBitmapCache;
  ResBitmapCache = nullptr;
}

void SetAppearanceHooks(const AppearanceHandlers& handlers) { gAppearance = handlers; }

void AppearanceSetColors(int32_t fore, int32_t back, const void* object, bool flag) {
  if (gAppearance.set_colors) {
    gAppearance.set_colors(fore, back, object, flag);
  } else {
    SetPortColorsByIndex(fore, back);
  }
}

void DrawAppearanceItem(int16_t kind, const TbxRect& rect, int16_t state) {
  if (gAppearance.draw_item) {
    gAppearance.draw_item(kind, rect, state);
    return;
  }
  if (rect.bottom <= rect.top || rect.right <= rect.left) return;
  // The four edges, none inverted twice: top and bottom rows whole, the
  // sides between them.
  const int16_t t = rect.top, l = rect.left, b = rect.bottom, r = rect.right;
  TbxInvertRect(TbxRect{t, l, int16_t(t + 1), r});
  if (b - t > 1) TbxInvertRect(TbxRect{int16_t(b - 1), l, b, r});
  if (b - t > 2) {
    TbxInvertRect(TbxRect{int16_t(t + 1), l, int16_t(b - 1), int16_t(l + 1)});
    if (r - l > 1) TbxInvertRect(TbxRect{int16_t(t + 1), int16_t(r - 1), int16_t(b - 1), r});
  }
}

void SetCurrentAppearance(uint8_t look) { gCurrentAppearance = look; }
uint8_t CurrentAppearance() { return gCurrentAppearance; }
void SetOffscreenMode(int32_t mode) { gOffscreenMode = mode; }
int32_t OffscreenMode() { return gOffscreenMode; }
