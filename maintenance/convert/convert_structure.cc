#include "maintenance/convert/convert_structure.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/values/vstring_kinds.h"
#include "maintenance/open/data_pairing.h"
#include "maintenance/open/data_paths.h"
#include "maintenance/open/database_files.h"
#include "maintenance/ui/questions.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/resource_access.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr TbxResType kCustom = TbxFourCC("CUST");
constexpr TbxResType kSettings = TbxFourCC("INT4");
constexpr TbxResType kOldPath = TbxFourCC("STR ");
constexpr int16_t kOldPathId = 13000;
constexpr TbxResType kInqz = TbxFourCC("INQz");
constexpr TbxResType kMemory = TbxFourCC("mem!");
constexpr TbxResType kAccountsType = TbxFourCC("PAQz");

std::string Message(int16_t list, int16_t item) {
  unsigned char text[256];
  GetIndString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The structure's companion made current for a scope.
class UseCompanion {
 public:
  UseCompanion() : previous_(TbxResourceFileCurrent()), ref_(gDatabaseFiles.structureCompanionRef) {
    if (ref_ > 0) TbxResourceFileUse(ref_);
  }
  ~UseCompanion() { TbxResourceFileUse(previous_); }
  bool ok() const { return ref_ > 0; }
  int16_t ref() const { return ref_; }

 private:
  int16_t previous_;
  int16_t ref_;
};

// A copy of a companion resource's bytes; false when it is missing.
bool ReadCompanion(TbxResType type, int16_t id, std::vector<uint8_t>* out) {
  TbxHandle h = TbxResourceGetLocal(type, id);
  if (!h) return false;
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  out->assign(p, p + TbxHandleGetSize(h));
  return true;
}

void RemoveCompanion(TbxResType type, int16_t id) {
  if (TbxHandle h = TbxResourceGetLocal(type, id); h) {
    TbxResourceRemove(h);
    if (TbxResourceError() == 0) TbxHandleDispose(h);
  }
}

int16_t Get16(const std::vector<uint8_t>& b, size_t at, int16_t deflt = 0) {
  if (at + 2 > b.size()) return deflt;
  int16_t v;
  std::memcpy(&v, &b[at], 2);
  return v;
}

void Note(int16_t* first, int16_t err) {
  if (*first == 0 && err != 0) *first = err;
}

void MovePairingAndPath(int16_t* first) {
  std::vector<uint8_t> bytes;
  if (ReadCompanion(kPairingType, kCompanionPairingId, &bytes) && !bytes.empty()) {
    unsigned char text[256] = {};
    std::memcpy(text, bytes.data(), std::min<size_t>(bytes.size(), size_t(bytes[0]) + 1));
    const int16_t err = ResWrite(kPairingType, kStructurePairingId, text, text[0] + 1, true);
    Note(first, err);
    if (err == 0) RemoveCompanion(kPairingType, kCompanionPairingId);
  }
  if (ReadCompanion(kOldPath, kOldPathId, &bytes) && !bytes.empty()) {
    const size_t length = std::min<size_t>(bytes.size() - 1, bytes[0]);
    VText path;
    path.FromBlock(bytes.data() + 1, 0, int32_t(length), kEncodingMacRoman);
    const int16_t err = WriteDataPathResource(path);
    Note(first, err);
    if (err == 0) RemoveCompanion(kOldPath, kOldPathId);
  }
}

// The page set-up, dictionary, date and key settings of 'CUST' 0.
void MoveCustomSettings(const std::vector<uint8_t>& c, int16_t* first) {
  if (c.size() > 70) Note(first, ResWrite(TbxFourCC("PRPG"), -1, &c[70], 1, true));
  const bool defaultSetup = Get16(c, 26) == 2 && Get16(c, 28) == -1 && Get16(c, 30) == -1 &&
                            Get16(c, 32) == 1 && Get16(c, 34) == 1;
  const int16_t showSetup = defaultSetup ? 0 : 1;
  Note(first, ResWrite(TbxFourCC("SHCW"), -1, &showSetup, 2, true));
  const int16_t dictionary = Get16(c, 54), dates = Get16(c, 62);
  Note(first, ResWrite(TbxFourCC("DICS"), -1, &dictionary, 2, true));
  Note(first, ResWrite(TbxFourCC("SHDT"), 1, &dates, 2, true));
  int16_t keys[6];
  for (int i = 0; i < 6; ++i) keys[i] = Get16(c, size_t(6 + 2 * i));
  Note(first, ResWrite(TbxFourCC("KEYS"), -1, keys, sizeof keys, true));
}

void SetStructureShort(TbxResType type, int16_t id, int16_t value, int16_t* first) {
  Note(first, ResWrite(type, id, &value, 2, true));
}

void ClampCacheSettings(int16_t* first) {
  const int32_t cache = std::clamp(ResGetLong(kMemory, -2, 0x6400000), 0x1000000, 0x7D000000);
  const int32_t other = std::clamp(ResGetLong(kMemory, -3, 0x1000000), 0x400000, 0x40000000);
  Note(first, ResPutLong(kMemory, -8, 1));
  Note(first, ResPutLong(kMemory, -5, 0x8000000));
  Note(first, ResPutLong(kMemory, -6, 50));
  Note(first, ResPutLong(kMemory, -2, cache));
  Note(first, ResPutLong(kMemory, -3, other));
}

// Step 3: words 14 and 15 of the program's 'INT4' 0 settings record become
// the structure's 4-byte 'ZRNT' 1.  Nothing when the program has none.
void MoveTextSettings(int16_t* first) {
  TbxHandle h;
  if (ResGetCopy(kSettings, 0, &h, false) != 0) return;
  const int32_t size = TbxHandleGetSize(h);
  int16_t pair[2] = {0, 0};
  if (size >= 32) std::memcpy(pair, static_cast<const uint8_t*>(TbxHandleDeref(h)) + 28, 4);
  TbxHandleDispose(h);
  if (size >= 32) Note(first, ResWrite(TbxFourCC("ZRNT"), 1, pair, 4, true));
}

// An item text ":131,n" (font 131, size n) with n of 19 or more: the size
// the menu is shown at now (n + 1 up to 24, n + 2 above).  False otherwise.
bool ResizedItemText(const uint8_t* text, std::string* out) {
  const std::string s(reinterpret_cast<const char*>(text + 1), std::min<uint8_t>(text[0], 31));
  static const std::string kHead = ":131,";
  if (s.size() <= kHead.size() || s.compare(0, kHead.size(), kHead) != 0) return false;
  int n = 0;
  for (size_t i = kHead.size(); i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9' || n > 999) return false;
    n = n * 10 + (s[i] - '0');
  }
  if (n < 19) return false;
  *out = kHead + std::to_string(n <= 24 ? n + 1 : n + 2);
  return out->size() <= 31;
}

// Step 7: the menu items of every 'MEN4' (86-byte records from byte 24 after
// a 110-byte head; the item text a length-prefixed string at the record's
// start, the 16-bit word at 74) are brought to this version's sizes; a
// changed menu is written.
void UpdateMenuItems(int16_t* first) {
  constexpr int32_t kItemsStart = 24, kHead = 110, kItemBytes = 86, kWordAt = 74;
  const int16_t count = PseudoCountResources(TbxFourCC("MEN4"), true);
  for (int16_t i = 1; i <= count; ++i) {
    const TbxHandle h = PseudoGet1IndResource(TbxFourCC("MEN4"), i, true);
    if (!h) continue;
    const int32_t size = TbxHandleGetSize(h);
    auto* bytes = static_cast<uint8_t*>(TbxHandleDeref(h));
    const int32_t items = size > kHead ? (size - kHead) / kItemBytes : 0;
    bool changed = false;
    for (int32_t k = 0; k < items; ++k) {
      uint8_t* item = bytes + kItemsStart + k * kItemBytes;
      if (item + kItemBytes > bytes + size) break;
      std::string text;
      if (ResizedItemText(item, &text)) {
        item[0] = uint8_t(text.size());
        std::memcpy(item + 1, text.data(), text.size());
        changed = true;
      }
      int16_t word;
      std::memcpy(&word, item + kWordAt, 2);
      if (word < 0) {
        word = 0;
        std::memcpy(item + kWordAt, &word, 2);
        changed = true;
      }
    }
    if (changed && PseudoWriteResource(h) != kNoErr) Note(first, ResErrorCode);
  }
}

// Step 7, last: users and groups resources longer than 32767 bytes were
// stored unscrambled by older versions; they are scrambled as this version
// reads them, and the structure is written.
void RescrambleLargeAccounts(int16_t* first) {
  constexpr int32_t kLongestScrambledByOldVersions = 32767;
  for (const int16_t id : {int16_t(0), int16_t(1)}) {
    const TbxHandle h = PseudoGet1Resource(kAccountsType, id);
    if (!h) continue;
    const int32_t size = TbxHandleGetSize(h);
    if (size <= kLongestScrambledByOldVersions) continue;
    ScrambleUsersAndGroups(TbxHandleDeref(h), size);
    if (PseudoWriteResource(h) != kNoErr) Note(first, ResErrorCode);
  }
  if (gDatabaseFiles.structureRef != 0 &&
      PseudoUpdateResFile(gDatabaseFiles.structureRef) != kNoErr)
    Note(first, ResErrorCode);
}

}  // namespace

int16_t ConvertStructureSettings() {
  int16_t first = 0;
  std::vector<uint8_t> custom, toolbar, box;
  bool haveCustom = false, haveToolbar = false, haveBox = false;
  {
    UseCompanion companion;
    if (!companion.ok()) return -1;
    MovePairingAndPath(&first);
    haveCustom = ReadCompanion(kCustom, 0, &custom);
    haveToolbar = ReadCompanion(TbxFourCC("TBar"), 128, &toolbar);
    haveBox = ReadCompanion(TbxFourCC("BBOX"), 0, &box);
  }
  if (haveCustom) MoveCustomSettings(custom, &first);
  MoveTextSettings(&first);
  if (!haveToolbar || toolbar.empty()) {
    const int16_t shown = 1;
    toolbar.assign(2, 0);
    std::memcpy(toolbar.data(), &shown, 2);
  }
  Note(&first, ResWrite(TbxFourCC("TBar"), -128, toolbar.data(), int32_t(toolbar.size()), true));
  Note(&first, ResWrite(TbxFourCC("TBa2"), -128, toolbar.data(), int32_t(toolbar.size()), true));
  SetStructureShort(TbxFourCC("wsla"), -1, 1, &first);
  SetStructureShort(TbxFourCC("wsla"), -101, 1, &first);
  SetStructureShort(TbxFourCC("FEc3"), -1, 1, &first);
  ClampCacheSettings(&first);
  if (haveBox && std::any_of(box.begin(), box.end(), [](uint8_t b) { return b != 0; }))
    Questions().Alert(Message(1012, 26));
  UseCompanion companion;
  RemoveCompanion(TbxFourCC("BBOX"), 0);
  RemoveCompanion(kCustom, 0);
  RemoveCompanion(kSettings, 0);
  TbxResourceFileUpdate(companion.ref());
  Note(&first, TbxResourceError());
  UpdateMenuItems(&first);
  RescrambleLargeAccounts(&first);
  return first;
}

bool MoveINQzOneToZero() {
  UseCompanion companion;
  if (!companion.ok()) return false;
  std::vector<uint8_t> one, zero;
  if (!ReadCompanion(kInqz, 1, &one) || !ReadCompanion(kInqz, 0, &zero)) return false;
  if (Get16(one, 0, -1) != 6 || Get16(zero, 0, -1) != 5) return false;
  RemoveCompanion(kInqz, 0);
  TbxHandle h = TbxHandleNew(int32_t(one.size()));
  if (!h) return false;
  std::memcpy(TbxHandleDeref(h), one.data(), one.size());
  const unsigned char noName[1] = {0};
  TbxResourceAdd(h, kInqz, 0, noName);
  if (TbxResourceError() != 0) {
    TbxHandleDispose(h);
    return false;
  }
  TbxResourceFileUpdate(companion.ref());
  return TbxResourceError() == 0;
}

void OldStructureAlert() {
  OSType type = 0, creator = 0;
  if (TbxFileGetInfo(gDatabaseFiles.structureSpec, &type, &creator) == kNoErr)
    TbxFileSetInfo(gDatabaseFiles.structureSpec, type, TbxFourCC("Qz06"));
  Questions().Alert(Message(8011, 1));
  LastOSError = 4;
}
