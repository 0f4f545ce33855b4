#include "commands/builtin/environment_commands.h"

#include <cstring>
#include <memory>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_neighbours.h"
#include "kernel/intl/intl_mgr.h"
#include "kernel/system/wstring.h"
#include "kernel/system/systray_notify.h"
#include "kernel/system/vsystem.h"
#include "kernel/system/win32_utils_system.h"
#include "kernel/system/win32_utils_windows.h"
#include "language/variables/language_task.h"
#include "platform/mac_roman.h"
#include "language/variables/variable_access.h"

namespace {

constexpr int32_t kDefaultBalloonSeconds = 999999;

// The program's notification-area icon, made at the first balloon.
VSystrayNotify* Tray() {
  static std::unique_ptr<VSystrayNotify> tray;
  if (!tray) tray = std::make_unique<VSystrayNotify>();
  return tray.get();
}

// The language's Mac Roman text as the balloon's UTF-16.
WString Wide(const unsigned char* p) {
  UniChar text[256];
  for (int i = 0; i < p[0]; ++i) text[i] = UniChar(tbx::MacRomanToUnicode(p[1 + i]));
  text[p[0]] = 0;
  return WString(static_cast<const UniChar*>(text));
}

}  // namespace

void CmdScreenSize(CommandFrame* f, int16_t) {
  TbxRect screen{};
  GetScreenBounds(&screen, false);
  switch (f->command) {
    case 187: CmdSetResultLong(f, screen.right); break;
    case 188: CmdSetResultLong(f, screen.bottom); break;
    default: CmdSetResultLong(f, screen.top); break;
  }
}

void CmdPlatformInfo(CommandFrame* f, int16_t) {
  CmdSetVarParamLong(f, 1, kPlatformCode);
  if (f->count >= 2) CmdSetVarParamLong(f, 2, GetToolboxSystemVersion());
  if (f->count >= 3) CmdSetVarParamLong(f, 3, GetProcessorType());
  if (f->count >= 4) {
    const VIntlMgr* intl = GetGlobalIntlMgr();
    CmdSetVarParamLong(f, 4, intl ? (intl->GetLanguage() & 0xFF) : 0);
  }
}

void CmdSelectAppearance(CommandFrame* f, int16_t) {
  const int32_t n = CmdGetParamLong(f, 1);
  if (n == -1) {
    NeighbourSelectAppearance(-1);
  } else if (n >= 0 && n <= 4) {
    NeighbourSelectAppearance(int16_t(n + 1));
  }
}

void CmdSpelling(CommandFrame* f, int16_t) {
  // No spelling library is loaded: the check finds nothing, and no language
  // can be made current.
  if (f->command == 904) CmdSetOK(false);
}

void CmdTrayBalloon(CommandFrame* f, int16_t) {
  unsigned char title[256], text[256];
  CmdGetParamPString(f, 1, title);
  CmdGetParamPString(f, 2, text);
  int32_t seconds = kDefaultBalloonSeconds;
  CmdGetOptionalParamLong(f, 3, &seconds);
  if (seconds < 0) seconds = 0;
  VSystrayNotify* tray = Tray();
  const int64_t ms = int64_t(seconds) * 1000;
  tray->SetTimeOut(uint32_t(ms > 0xFFFFFFFFll ? 0xFFFFFFFFll : ms));
  if (!tray->IsShown()) tray->Show();
  tray->ShowBalloon(Wide(title), Wide(text));
  CmdSetOK(tray->IsShown());
}

void CmdGotoPage(CommandFrame* f, int16_t) {
  int16_t current = 0, count = 0;
  if (!NeighbourEntryPages(f->caller, &current, &count) || count < 1) return;
  int32_t page = current;
  switch (f->command) {
    case 247: page = CmdGetParamLong(f, 1); break;
    case 248: page = current + 1; break;
    case 249: page = current - 1; break;
    default: return;
  }
  if (page < 1) page = 1;
  if (page > count) page = count;
  if (page != current) NeighbourRequestPage(f->caller, int16_t(page));
}

int32_t PrintAreaIndex(int32_t area, int32_t m, int32_t n) {
  if (area == 0) return 2;
  if (area == 100) return 0;
  if (area == 200) return 1;
  if (area >= 201 && area <= 200 + n) return area - 188;
  if (area >= 300 && area <= 299 + m) return m - area + 302;
  return -1;
}
