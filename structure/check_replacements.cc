// The default resources a repair writes in place of damaged or missing ones.
// Every byte the layouts below do not set is zero, so a replacement holds
// nothing left over from memory (the users' unused password bytes included).
//
//   list directory 'LEQz' 0   686 bytes, all zero (no lists)
//   list item                  86 bytes: 1 at 38, its name ('STR#' 8021 item
//                              38, at most 36 characters) at 50
//   list 'List' / 'ENQz'       206 bytes: 1 at 134 (a list of no items; the
//                              item above is the one a list editor adds)
//   menu 'MEN4'                110 bytes: no items, the title ('STR#' 8021
//                              item 41, at most 16 characters) at 2
//   menu bar 'BAQz'            18 bytes, all zero (no menus)
//   method 'CCQz'              'STR#' 8021 item 40 tokenized and packed
//   picture 'PICT'             frame 0, 0, 100, 60 drawing 'STR#' 8021 item
//                              43, then 6 more bytes
//   help 'HEQz'                'STR#' 8021 item 44, length-prefixed
//   form 'FOQz'                "ToolsSafeForm" of the program's resource file
//   users 'PAQz' 0             118 bytes (unscrambled): 0xA0A0, 1, 0, then
//                              one 112-byte record named 'STR#' 133 item 1
//                              with an empty password
//   groups 'PAQz' 1            6 bytes: 0xA0A0, 0, 0
#include <algorithm>
#include <cstring>

#include "language/tokens/method_code.h"
#include "language/tokens/tokenizer.h"
#include "structure/checked_resources.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_picture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "shell/security/account_tables.h"

namespace {

constexpr int32_t kListDirectorySize = 686;
constexpr int32_t kListItemSize = 86;
constexpr int32_t kListSize = 206;
constexpr int32_t kMenuSize = 110;
constexpr int32_t kMenuBarSize = 18;
constexpr int32_t kUsersSize = 118;
constexpr int32_t kPictureExtra = 6;

void PutPString(std::vector<uint8_t>& b, size_t at, const std::string& s, size_t max) {
  const size_t n = std::min(s.size(), max);
  if (at + 1 + n > b.size()) return;
  b[at] = uint8_t(n);
  std::memcpy(b.data() + at + 1, s.data(), n);
}

std::vector<uint8_t> DefaultMethod() {
  const std::string text = ListText(kLogNoticesList, 40);
  const TbxHandle lines = TokenizeTextLines(
      TbxHandle{}, reinterpret_cast<const unsigned char*>(text.data()), int32_t(text.size()));
  if (!lines) return {};
  const TbxHandle packed = PackTokenizedLines(lines, true);
  std::vector<uint8_t> b = HandleBytes(packed);
  if (packed) TbxHandleDispose(packed);
  return b;
}

// Recorded on an off-screen port of its own, so no window is drawn on.
std::vector<uint8_t> DefaultPicture() {
  const TbxRect frame{0, 0, 60, 100};
  TbxPort port{};
  if (TbxOffscreenNew(frame, 1, &port) != 0) return {};
  const TbxPort previous = TbxPortGet();
  TbxPortSet(port);
  std::vector<uint8_t> b;
  const TbxHandle picture = TbxPictureOpen(frame);
  if (picture) {
    const std::string text = ListText(kLogNoticesList, 43);
    TbxPenMoveTo(4, 30);
    TbxDrawText(text.data(), 0, int16_t(text.size()));
    TbxPictureClose();
    b = HandleBytes(picture);
    TbxPictureDispose(picture);
  }
  TbxPortSet(previous);
  TbxPortDispose(port);
  if (!b.empty()) b.resize(b.size() + kPictureExtra, 0);
  return b;
}

std::vector<uint8_t> SafeForm() {
  unsigned char name[] = "\x0dToolsSafeForm";
  const TbxHandle h = TbxResourceGetNamed(TbxFourCC("FOQz"), name);
  return HandleBytes(h);
}

}  // namespace

void CreateReplacementResources(StructureCheckContext& c) {
  StructureCheckContext::Replacements& r = c.replacements;
  if (r.made) return;
  r.listDirectory.assign(kListDirectorySize, 0);
  r.listItem.assign(kListItemSize, 0);
  r.listItem[38] = 1;
  PutPString(r.listItem, 50, ListText(kLogNoticesList, 38), 36);
  r.list.assign(kListSize, 0);
  r.list[134] = 1;
  r.menu.assign(kMenuSize, 0);
  PutPString(r.menu, 2, ListText(kLogNoticesList, 41), 16);
  r.menuBar.assign(kMenuBarSize, 0);
  r.method = DefaultMethod();
  r.picture = DefaultPicture();
  const std::string help = ListText(kLogNoticesList, 44);
  r.help.assign(1 + help.size(), 0);
  PutPString(r.help, 0, help, 255);
  r.form = SafeForm();
  r.users.assign(kUsersSize, 0);
  Put16(r.users, 0, int16_t(kAccountsCurrentMark));
  Put16(r.users, 2, 1);
  PutPString(r.users, 6 + kAccountName, ListText(133, 1), 31);
  r.groups.assign(6, 0);
  Put16(r.groups, 0, int16_t(kAccountsCurrentMark));
  r.made = true;
  if (r.method.empty() || r.picture.empty() || r.form.empty()) c.status = kStatusNoMemory;
}

void DisposeReplacementResources(StructureCheckContext& c) {
  c.replacements = StructureCheckContext::Replacements{};
}
