#include "shell/app/startup_resources.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/system/vsystem.h"
#include "kernel/system/vsystem_neighbours.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/alerts.h"
#include "resources/runtime/string_lists.h"
#include "shell/app/special_folders.h"

namespace {

constexpr TbxResType kKeysType = TbxFourCC("KEYS");
constexpr TbxResType kServerNameType = TbxFourCC("PBNM");
constexpr TbxResType kDicsType = TbxFourCC("DICS");
constexpr TbxResType kPublType = TbxFourCC("PUBL");
constexpr TbxResType kTextSettingType = TbxFourCC("ZRNT");
constexpr TbxResType kShdtType = TbxFourCC("SHDT");
constexpr int16_t kPackageNamesList = 10135;
constexpr int16_t kAuxNameList = 2;
constexpr int16_t kLowMemoryList = 80;
// What the memory check counts as available.
constexpr int32_t kAvailableMemoryBytes = 6000000;

ApplicationGlobals gGlobals;
unsigned char gMacPackage[34] = "\006MacQzX";
unsigned char gWinPackage[34] = "\006WinQzX";
int16_t gAuxFile = -1;
void (*gFileTypeTableBuilder)() = nullptr;

bool ReadKeys(int16_t id, bool structure, KeySettings* into) {
  return ResReadInto(kKeysType, id, into->words, sizeof into->words, structure) == 0;
}

void LoadName(int16_t item, const char* deflt, unsigned char* out) {
  unsigned char text[256] = {};
  GetIndString(text, kPackageNamesList, item);
  if (text[0] == 0) {
    text[0] = uint8_t(std::strlen(deflt));
    std::memcpy(text + 1, deflt, text[0]);
  }
  const uint8_t n = std::min<uint8_t>(text[0], 33);
  out[0] = n;
  std::memcpy(out + 1, text + 1, n);
}

}  // namespace

int16_t ReadKeysResource(KeySettings* out) {
  KeySettings read;
  if (!ReadKeys(1, false, &read)) return -1;
  *out = read;
  return 0;
}

int16_t GetKeySettings(KeySettings* inOut) {
  KeySettings copy;
  bool found = false;
  if (ReadKeysResource(&copy) == 0) {
    *inOut = copy;
    found = true;
  }
  if (ReadKeys(-1, true, &copy)) {
    *inOut = copy;
    found = true;
  }
  if (!found) return -1;
  for (int i = 1; i < 6; i += 2) inOut->words[i] &= kKeyModifierMask;
  return 0;
}

int16_t GetDefaultServerName(TbxPString out) {
  if (ResGetPString(kServerNameType, -1, out) == 0 && out[0] > 0) return 0;
  static const unsigned char kDefault[] = "\011Qz Server";
  std::memcpy(out, kDefault, sizeof kDefault);
  return ResPutPString(kServerNameType, -1, out);
}

int16_t GetDicsSetting() { return ResGetShort(kDicsType, -1, 0); }
int32_t GetPublSetting() { return ResGetLong(kPublType, -1, 1); }

void GetTextSettings(int16_t* value, int16_t* second, int16_t* third) {
  int16_t pair[2] = {48, 0};
  ResReadInto(kTextSettingType, 1, pair, sizeof pair, false);
  ResReadInto(kTextSettingType, 1, pair, sizeof pair, true);
  *value = pair[0];
  *second = pair[1];
  int16_t shdt = 0;
  ResReadInto(kShdtType, 1, &shdt, sizeof shdt, false);
  ResReadInto(kShdtType, 1, &shdt, sizeof shdt, true);
  *third = shdt;
}

int16_t WriteDefaultNameRecord(TbxResType type, int16_t id, bool structure) {
  uint8_t record[kNameRecordBytes] = {};
  record[0] = '+';
  record[2] = 1;
  record[3] = '*';
  return ResWrite(type, id, record, kNameRecordBytes, structure);
}

int16_t ReadNameRecords(std::vector<NameRecord*>* out, TbxResType type, int16_t id,
                        bool structure) {
  out->clear();
  TbxHandle h;
  if (const int16_t err = ResGetCopy(type, id, &h, structure); err != 0) return err;
  const int32_t size = TbxHandleGetSize(h);
  if (size % kNameRecordBytes != 0) {
    TbxHandleDispose(h);
    return -1;
  }
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(h));
  for (int32_t at = 0; at < size; at += kNameRecordBytes) {
    const uint8_t length = std::min<uint8_t>(bytes[at + 2], 31);
    if (length == 0) {
      out->push_back(nullptr);
      continue;
    }
    auto* record = new NameRecord;
    record->marker = bytes[at];
    std::memcpy(record->name, bytes + at + 3, length);
    out->push_back(record);
  }
  TbxHandleDispose(h);
  return 0;
}

void FreeNameRecords(std::vector<NameRecord*>* records) {
  for (NameRecord* r : *records) delete r;
  records->clear();
}

bool GetIndStringFromHandle(TbxPString out, TbxHandle list, int16_t index) {
  out[0] = 0;
  if (!list.id || index < 1) return false;
  const int32_t size = TbxHandleGetSize(list);
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(list));
  if (size < 2 || bytes == nullptr) return false;
  const int16_t count = int16_t(bytes[0] << 8 | bytes[1]);
  if (index > count) return false;
  int32_t at = 2;
  for (int16_t i = 1; i < index; ++i) {
    if (at >= size) return false;
    at += 1 + bytes[at];
  }
  if (at >= size || at + 1 + bytes[at] > size) return false;
  std::memcpy(out, bytes + at, size_t(bytes[at]) + 1);
  return true;
}

void LoadPackageFolderNames() {
  LoadName(1, "MacQzX", gMacPackage);
  LoadName(2, "WinQzX", gWinPackage);
}
const unsigned char* MacPackageFolderName() { return gMacPackage; }
const unsigned char* WinPackageFolderName() { return gWinPackage; }

int16_t OpenAuxResourceFile() {
  CloseAuxResourceFile();
  unsigned char name[256] = {};
  GetIndString(name, kAuxNameList, 2);
  const std::string folder = SpecialFolderPath(6, false);
  if (name[0] == 0 || folder.empty()) return gAuxFile;
  std::string file(reinterpret_cast<const char*>(name + 1), name[0]);
  const size_t dot = file.rfind('.');
  if (dot != std::string::npos) file.resize(dot);
  TbxFileSpec fileSpec;
  if (TbxPathToFileSpec(folder + file + ".rsr", &fileSpec) != kNoErr) return gAuxFile;
  const int16_t current = TbxResourceFileCurrent();
  const int16_t ref = TbxResourceFileOpenSpec(fileSpec, kTbxReadPerm);
  if (current > 0) TbxResourceFileUse(current);
  gAuxFile = ref > 0 ? ref : -1;
  return gAuxFile;
}

int16_t AuxResourceFile() { return gAuxFile; }

void SetFileTypeTableBuilder(void (*build)()) { gFileTypeTableBuilder = build; }

void BuildStartupFileTypeTable() {
  if (gFileTypeTableBuilder) gFileTypeTableBuilder();
}

void CloseAuxResourceFile() {
  if (gAuxFile > 0) TbxResourceFileClose(gAuxFile);
  gAuxFile = -1;
}

int16_t GrantEveryoneAccess(const char*) { return 0; }

ApplicationGlobals& AppGlobals() { return gGlobals; }

void InitApplicationGlobals() {
  gGlobals = ApplicationGlobals{};
  TbxFileSpec self;
  if (TbxPathToFileSpec(tbx::ProgramPath(), &self) == kNoErr) gGlobals.programFile = self;
  gGlobals.currentStructure = gGlobals.programFile;
}

void ReadSystemFeatures() {
  gGlobals.quickTimePresent = GetQuickTimeState() > 0 ? 1 : 0;
  gGlobals.virtualMemory = 0;
}

bool CheckMinimumMemory() {
  gGlobals.lowMemory = 0;
  gGlobals.minimumMemory = std::max(gGlobals.minimumMemory, kMinimumMemoryFloor);
  if (GetToolboxSystemVersion() < 0x1000 && kAvailableMemoryBytes < gGlobals.minimumMemory) {
    unsigned char message[256] = {};
    GetIndString(message, kLowMemoryList, 1);
    AlertAttention(message);
    return false;
  }
  return true;
}
