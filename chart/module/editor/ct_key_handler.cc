#include "chart/module/editor/ct_key_handler.h"

#include <algorithm>
#include <string>

#include "chart/module/document/ct_clipboard.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/document/ct_text_objects.h"
#include "chart/module/editor/ct_edited_text.h"
#include "chart/module/editor/ct_editor_services.h"
#include "chart/module/editor/ct_scrolling.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/support/ct_port_support.h"
#include "platform/tbx_controls.h"
#include "platform/tbx_help.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_sound.h"

namespace {

constexpr int16_t kCommandBit = 0x100, kShiftBit = 0x200, kOptionBit = 0x800, kControlBit = 0x1000;
constexpr uint8_t kHome = 1, kEnter = 3, kEnd = 4, kBackspace = 8, kTab = 9, kPageUp = 11;
constexpr uint8_t kPageDown = 12, kReturn = 13, kHelp = 16, kForwardDelete = 127;
constexpr int16_t kEditMenu = 3;
constexpr int16_t kHelpResource = 14500;

// Home, End, Page Up and Page Down move the vertical bar.
bool ScrollKey(CtArea* area, uint8_t ch) {
  const uint32_t bar = area->vScroll;
  if (bar == 0) return true;
  const int32_t page = (area->contentRect.bottom - area->contentRect.top) / kCtScrollStep;
  const int32_t old = TbxControlGetValue(bar);
  const int32_t low = TbxControlGetMinimum(bar), high = TbxControlGetMaximum(bar);
  int32_t wanted = old;
  if (ch == kHome) wanted = low;
  else if (ch == kEnd) wanted = high;
  else if (ch == kPageUp) wanted = old - page;
  else wanted = old + page;
  wanted = std::clamp(wanted, low, high);
  TbxControlSetValue(bar, int16_t(wanted));
  CtScrollView(area, 0, (wanted - old) * kCtScrollStep);
  return true;
}

bool OpenHelp() {
  const TbxHandle name = TbxResourceGet(TbxFourCC("KHLP"), kHelpResource);
  const int32_t size = name ? TbxHandleGetSize(name) : 0;
  if (size < 1) {
    TbxBeep(2);
    return false;
  }
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(name));
  // A length-prefixed file name, cut to what the resource holds.
  const int32_t length = std::min<int32_t>(bytes[0], size - 1);
  const std::string file(reinterpret_cast<const char*>(bytes + 1), size_t(length));
  TbxResourceRelease(name);
  return TbxHelpOpenContents(file);
}

bool Printable(uint8_t ch) { return ch >= 32 || ch == kReturn || ch == kTab; }

int16_t RunMenuItem(CtArea* area, int16_t menu, int16_t item) {
  if (CtEditor().menu_command == nullptr) return kCtOk;
  return CtEditor().menu_command(area, menu, item);
}

}  // namespace

int16_t CtEditCommand(CtArea* area, int16_t item) {
  if (CtEditor().menu_command != nullptr) return CtEditor().menu_command(area, kEditMenu, item);
  switch (item) {
    case 3: return CtCutObjects(area, true);
    case 4: return CtCopyObjects(area, true);
    case 5: return CtPasteObjects(area);
    case 6: CtDeleteSelection(area); return kCtOk;
    case 9: CtSelectAll(area); return kCtOk;
    default: return kCtOk;
  }
}

bool CtFunctionKey(uint8_t keyCode, CtArea* area) {
  switch (keyCode) {
    case 122: CtEditCommand(area, 1); return true;
    case 120: CtEditCommand(area, 3); return true;
    case 99: CtEditCommand(area, 4); return true;
    case 118: CtEditCommand(area, 5); return true;
    case 96:
    case 97:
    case 98:
    case 100:
    case 101:
    case 103:
    case 105:
    case 107:
    case 109:
    case 111:
    case 113: return true;
    default: return false;
  }
}

void CtArrowKey(CtArea* area, uint8_t character, bool control, bool withCommand) {
  // While a text is edited the arrows move its insertion point.
  if (area->editedText) CtEditedTextKey(area, character);
  else if (CtEditor().arrow_key != nullptr)
    CtEditor().arrow_key(area, character, control, withCommand);
  if (area->editedText && CtEditor().refresh_menus != nullptr) CtEditor().refresh_menus(area);
}

bool CtKeyAction(uint8_t character, CtArea* area, bool withCommand, bool control) {
  switch (character) {
    case kEnter:
      if (!area->editedText) return false;
      CtEndTextEdit(area, area->editedText);
      area->editor.tool = 0;
      area->editor.toolLocked = 0;
      return true;
    case kBackspace:
      if (withCommand) return true;
      if (area->editedText) {
        CtEditedTextKey(area, kBackspace);
      } else {
        CtDeleteSelection(area);
      }
      if (CtEditor().refresh_menus != nullptr) CtEditor().refresh_menus(area);
      return true;
    case 28:
    case 29:
    case 30:
    case 31: CtArrowKey(area, character, control, withCommand); return true;
    default: return false;
  }
}

void CtFindCommandKey(const CtArea* /*area*/, bool* found, int16_t* menu, int16_t* item,
                      uint8_t character) {
  *found = false;
  *menu = *item = 0;
  const uint8_t wanted = CtUppercaseChar(character);
  for (int16_t m = 1; m <= kCtMenuCount; ++m) {
    const TbxMenu ref = gCtGlobals->menus[m - 1];
    if (ref == 0) continue;
    const int16_t count = TbxMenuCountItems(ref);
    for (int16_t i = 1; i <= count; ++i) {
      const uint8_t key = TbxMenuItemGetKey(ref, i);
      if (key == 0 || key == 27 || CtUppercaseChar(key) != wanted) continue;
      *found = true;
      const uint32_t enabled = gCtGlobals->menuEnableMasks[m - 1];
      if ((enabled & 1u) && (i > 31 || (enabled & (1u << i)))) {
        *menu = m;
        *item = i;
      }
      return;
    }
  }
}

bool CtAreaKeyDown(CtArea* area, int32_t message, int16_t modifiers) {
  uint8_t ch = uint8_t(message & 0xFF);
  const uint8_t key = uint8_t((message >> 8) & 0xFF);
  const bool command = (modifiers & kCommandBit) != 0;
  const bool control = (modifiers & kControlBit) != 0;
  if (ch == kHome || ch == kEnd || ch == kPageUp || ch == kPageDown) return ScrollKey(area, ch);
  if (ch == kHelp) return OpenHelp();
  if (ch == kForwardDelete) ch = kBackspace;
  if (!command) {
    if (Printable(ch)) {
      if (!area->editedText) return false;
      CtEditedTextKey(area, ch);
      return true;
    }
    return CtKeyAction(ch, area, false, control) || CtFunctionKey(key, area);
  }
  if (CtKeyAction(ch, area, true, control) || CtFunctionKey(key, area)) return true;
  if (modifiers & kOptionBit) return false;
  gCtGlobals->commandOrigin = kCtOriginKeyboard;
  if (area->kind != kCtAreaForm) {
    // The area owns a menu bar: the platform finds the item of the key.
    const int32_t chosen = TbxMenuKey(ch);
    const int16_t menuId = int16_t(chosen >> 16), item = int16_t(chosen & 0xFFFF);
    if (menuId < kCtFirstMenuId || menuId >= kCtFirstMenuId + kCtMenuCount || item == 0)
      return false;
    RunMenuItem(area, int16_t(menuId - kCtFirstMenuId + 1), item);
    return true;
  }
  if (!(modifiers & kShiftBit)) return false;
  bool found = false;
  int16_t menu = 0, item = 0;
  CtFindCommandKey(area, &found, &menu, &item, ch);
  if (menu != 0) RunMenuItem(area, menu, item);
  return found;
}
