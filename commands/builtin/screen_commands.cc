#include "commands/builtin/screen_commands.h"

#include <algorithm>
#include <cstring>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_frame_arrays.h"
#include "commands/builtin/window_neighbours.h"
#include "kernel/system/win32_utils_windows.h"
#include "language/values/value_cell.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_sound.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/runtime/reals.h"

namespace {

constexpr int16_t kDefaultBeep = 30;
// Device attributes: the main one, a screen, an active one.
constexpr int16_t kMainDevice = 11, kScreenDevice = 13, kActiveDevice = 15;
// The first bit of the device's flag word.
constexpr int16_t kFirstDeviceFlag = 0;
constexpr uint8_t kLiteralItems = 1;
constexpr size_t kLongestItem = 255;

// A menu id no menu has, with an empty menu made under it; the menu is
// disposed when the scope ends.
class ScratchMenu {
 public:
  ScratchMenu() {
    id_ = TbxResourceUniqueId(TbxFourCC("MENU"));
    while (TbxMenuGet(id_) != 0) ++id_;
    static const unsigned char kNoTitle[1] = {0};
    menu_ = TbxMenuNew(id_, kNoTitle);
  }
  ~ScratchMenu() {
    if (menu_ != 0) TbxMenuDispose(menu_);
  }
  ScratchMenu(const ScratchMenu&) = delete;
  ScratchMenu& operator=(const ScratchMenu&) = delete;
  TbxMenu menu() const { return menu_; }
  int16_t id() const { return id_; }

 private:
  int16_t id_ = 0;
  TbxMenu menu_ = 0;
};

void PString(const std::string& text, unsigned char out[256]) {
  out[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(out + 1, text.data(), out[0]);
}

}  // namespace

PopUpItems ParsePopUpItems(const unsigned char* text, size_t length) {
  PopUpItems out;
  out.literal = length > 0 && text[0] == kLiteralItems;
  std::string item;
  for (size_t i = out.literal ? 1 : 0; i < length; ++i) {
    const unsigned char c = text[i];
    const bool separator = out.literal ? c == kLiteralItems : c == ';' || c == '\r';
    if (separator) {
      out.items.push_back(item);
      item.clear();
      continue;
    }
    item.push_back(char(c));
    if (item.size() == kLongestItem) {
      out.items.push_back(item);
      item.clear();
    }
  }
  out.items.push_back(item);
  return out;
}

void CmdBeep(CommandFrame* f, int16_t) {
  int32_t duration = kDefaultBeep;
  CmdGetOptionalParamLong(f, 1, &duration);
  if (duration >= 1) TbxBeep(int16_t(std::min<int32_t>(duration, 32767)));
}

void CmdAnswerOne(CommandFrame* f, int16_t) { CmdSetResultLong(f, 1); }

void CmdScreenBounds(CommandFrame* f, int16_t) {
  TbxRect bounds{0, 0, 0, 0};
  int16_t depth = 0;
  TbxDeviceGetInfo(TbxDeviceGetMain(), &bounds, &depth);
  CmdSetVarParamLong(f, 1, bounds.left);
  CmdSetVarParamLong(f, 2, bounds.top);
  CmdSetVarParamLong(f, 3, bounds.right + 1);
  CmdSetVarParamLong(f, 4, bounds.bottom + 1);
}

void CmdScreenDepth(CommandFrame* f, int16_t) {
  const TbxDevice main = TbxDeviceGetMain();
  TbxRect bounds{0, 0, 0, 0};
  int16_t depth = 0;
  const bool known = main != 0 && TbxDeviceGetInfo(main, &bounds, &depth);
  CmdSetVarParamLong(f, 1, known ? depth : -1);
  CmdSetVarParamLong(f, 2, known ? (TbxDeviceTestAttribute(main, kFirstDeviceFlag) ? 1 : 0) : -1);
}

void CmdMenuBarHeight(CommandFrame* f, int16_t) { CmdSetResultLong(f, GetMenuBarHeight()); }

void CmdMainScreenPosition(CommandFrame* f, int16_t) {
  int32_t position = 0;
  TbxDevice device = TbxDeviceListFirst();
  for (; device != 0; device = TbxDeviceListNext(device)) {
    if (!TbxDeviceTestAttribute(device, kScreenDevice) ||
        !TbxDeviceTestAttribute(device, kActiveDevice))
      continue;
    ++position;
    if (TbxDeviceTestAttribute(device, kMainDevice)) break;
  }
  CmdSetResultLong(f, device == 0 ? 1 : position);
}

void CmdTickCount(CommandFrame* f, int16_t) { CmdSetResultLong(f, int32_t(TbxTickCount())); }

void CmdMilliseconds(CommandFrame* f, int16_t) {
  // The system's counter is 32 bits wide and wraps.
  CmdSetResultLong(f, int32_t(uint32_t(TbxMilliseconds())));
}

void CmdFontList(CommandFrame* f, int16_t) {
  ScratchMenu scratch;
  if (scratch.menu() == 0) return;
  TbxMenuAddResourceNames(scratch.menu(), TbxFourCC("FONT"));
  const int16_t count = TbxMenuCountItems(scratch.menu());
  if (!CmdPrepareTextArrayParam(f, 1, count)) return;
  for (int16_t i = 1; i <= count; ++i) {
    unsigned char name[256];
    PString(TbxMenuItemGetText(scratch.menu(), i), name);
    CmdSetTextArrayElement(i, name);
  }
  CmdStoreArrayParam(f, 1);
}

void CmdFontNumber(CommandFrame* f, int16_t) {
  unsigned char name[256] = {};
  CmdGetParamPString(f, 1, name);
  CmdSetResultLong(f, TbxFontGetNumber(std::string(reinterpret_cast<char*>(name + 1), name[0])));
}

void CmdFontName(CommandFrame* f, int16_t) {
  unsigned char name[256];
  PString(TbxFontGetName(int16_t(CmdGetParamLong(f, 1))), name);
  CmdSetResultPString(f, name);
}

void CmdSquareRoot(CommandFrame* f, int16_t) {
  const double root = RealPower(CmdGetParamReal(f, 1), 0.5);
  if (f->result != nullptr) *f->result = MakeRealCell(root);
}

namespace {

// Where the pop-up shows: a point of the current port, else just right of
// and below the mouse.
TbxPoint PopUpPoint(const CommandFrame* f) {
  TbxPoint where{0, 0};
  if (f->count >= 4) {
    where = TbxPoint{int16_t(CmdGetParamLong(f, 4)), int16_t(CmdGetParamLong(f, 3))};
    TbxPointLocalToGlobal(&where);
    return where;
  }
  TbxMouseGetGlobal(&where);
  return TbxPoint{int16_t(where.v + 1), int16_t(where.h + 1)};
}

void AppendItems(TbxMenu menu, const PopUpItems& parsed) {
  unsigned char text[256];
  static const unsigned char kPlaceholder[2] = {1, 'a'};
  for (const std::string& item : parsed.items) {
    PString(item, text);
    // A literal item keeps its characters as they are; an empty part still
    // makes its item.  Both go in as a placeholder given the text after.
    if (parsed.literal || text[0] == 0) {
      TbxMenuAppend(menu, kPlaceholder);
      TbxMenuItemSetText(menu, TbxMenuCountItems(menu), text);
    } else {
      TbxMenuAppend(menu, text);
    }
  }
}

}  // namespace

void CmdPopUpMenu(CommandFrame* f, int16_t) {
  const TbxPoint where = PopUpPoint(f);
  const TbxHandle text = CmdGetParamTextHandle(f, 1);
  if (!text) {
    CmdSetResultLong(f, 0);
    return;
  }
  const PopUpItems parsed = ParsePopUpItems(static_cast<const unsigned char*>(TbxHandleDeref(text)),
                                            size_t(TbxHandleGetSize(text)));
  TbxHandleDispose(text);
  if (const auto redraw = GetCommandWindowFormServices().redraw_entry_form) redraw();
  ScratchMenu scratch;
  if (scratch.menu() == 0) {
    CmdSetResultLong(f, 0);
    return;
  }
  AppendItems(scratch.menu(), parsed);
  const int16_t count = TbxMenuCountItems(scratch.menu());
  int32_t wanted = 1;
  CmdGetOptionalParamLong(f, 2, &wanted);
  const int16_t defaultItem = int16_t(std::clamp<int32_t>(wanted, 1, std::max<int16_t>(count, 1)));
  TbxMenuInsert(scratch.menu(), kTbxMenuHierarchical);
  const int32_t chosen = TbxMenuPopUpSelect(scratch.menu(), where.v, where.h, defaultItem);
  TbxMenuDelete(scratch.id());
  CmdSetResultLong(f, int32_t(uint16_t(chosen & 0xFFFF)));
}
