// Wrappers of 2.109 over services of the layers above: a command's option
// record, the copy that keeps its original, the menu-bar table of the
// processes layer, the drawing layer's resource bitmap cache, and the
// appearance handlers.
//
// The layers that own the menu-bar table and the appearance handlers install
// them (ShellGlueServices, AppearanceHandlers); until then a menu-bar slot
// holds nothing, the colours are set by index in the current port and an
// item's frame is inverted there.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

// A command's option record: five flags (1, 1, 0, 1, 1 by default), a sixth
// flag (1), and further fields, zero by default.
struct CommandOptionRecord {
  uint8_t flags[5];
  uint8_t sixthFlag;
  int16_t reserved;
  int32_t values[2];
};
void OptionRecordDefaults(CommandOptionRecord* record);

// A copy of h (TbxHandleDuplicate), the caller's; the original is kept: its
// purgeable mark is cleared.  Null when the copy fails (LastOSError).
TbxHandle HandleCopyKeepOriginal(TbxHandle h);

// The processes layer's menu-bar table.
struct ShellGlueServices {
  // The menu bar held in a slot of the table; null when the slot holds none.
  TbxHandle (*menu_bar_in_slot)(int16_t slot) = nullptr;
  // Makes a menu bar the current process's.
  void (*set_process_menu_bar)(TbxHandle menuBar) = nullptr;
};
void SetShellGlueServices(const ShellGlueServices& services);
// Makes the menu bar of that slot the current process's when the slot holds
// one; false when it does not (or the table is not installed).
bool MenuBarSlotActivate(int16_t slot);

// The drawing layer's resource bitmap cache: made and kept here by that
// layer; ResBitmapCacheRelease deletes it when one exists and clears the
// global.
extern VObject* ResBitmapCache;
void ResBitmapCacheRelease();

// The appearance handlers of the drawing layer.
struct AppearanceHandlers {
  // Sets the port's colours for a standard object (fore and back colour
  // indexes, the object, a flag).
  void (*set_colors)(int32_t fore, int32_t back, const void* object, bool flag) = nullptr;
  // Draws the frame of a standard object of that kind and state in rect.
  void (*draw_item)(int16_t kind, const TbxRect& rect, int16_t state) = nullptr;
};
void SetAppearanceHooks(const AppearanceHandlers& handlers);
// Forward to the handlers.  Without them: the colours by index in the current
// port (SetPortColorsByIndex), and the item's one-pixel frame inverted in the
// current port.
void AppearanceSetColors(int32_t fore, int32_t back, const void* object, bool flag);
void DrawAppearanceItem(int16_t kind, const TbxRect& rect, int16_t state);

// What the open database asks of the drawing: its appearance (the byte of
// 'Look' 128 of its companion file; 255 when none was ever set) and its
// off-screen drawing mode ('offs' -1 of its structure; 0 when none), set when
// the database opens and kept here for the look handlers and the forms, which
// draw with them.
void SetCurrentAppearance(uint8_t look);
uint8_t CurrentAppearance();
void SetOffscreenMode(int32_t mode);
int32_t OffscreenMode();
