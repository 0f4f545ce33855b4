#include "language/runtime/runtime_files.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/datafile/data_file.h"
#include "language/tokens/name_tables.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/resource_access_utilities.h"
#include "resources/runtime/resource_wrappers.h"
#include "resources/runtime/string_lists.h"
#include "shell/app/special_folders.h"
#include "processes/semaphores.h"

namespace {

constexpr OSType kApplicationCreator = TbxFourCC("Qz06");
constexpr OSType kPreferencesType = TbxFourCC("pref");
constexpr int16_t kPreferencesList = 2;
constexpr TbxResType kStyleSheetType = TbxFourCC("STQz");
constexpr int32_t kStyleSheetEntryBytes = 114;
constexpr int32_t kStyleSheetTextAt = 34;

bool preferences_done = false;

}  // namespace

void FlushAllVolumes() {
  std::vector<int16_t> volumes;
  auto add = [&](int16_t v) {
    if (std::find(volumes.begin(), volumes.end(), v) == volumes.end()) volumes.push_back(v);
  };
  if (gDatabaseFiles.structureSpec.name[0] != 0) add(gDatabaseFiles.structureSpec.volume);
  if (gDatabaseFiles.dataSpec.name[0] != 0) add(gDatabaseFiles.dataSpec.volume);
  for (const SegmentRecord& s : gDataFile.segments)
    if (s.open) add(s.fileSpec.volume);
  add(kTbxVolume);
  for (const int16_t v : volumes) TbxFlushVolume(v);
}

void PStringSetExtension(TbxPString name, TbxConstPString extension) {
  PStrStripExtension(name);
  if (name[0] > 251) return;
  name[++name[0]] = '.';
  for (int i = 1; i <= 3; ++i) name[++name[0]] = i <= extension[0] ? extension[i] : ' ';
}

bool FileIsNotWritable(const TbxFileSpec& fileSpec, bool useResourceExtension) {
  TbxFileSpec target = fileSpec;
  if (useResourceExtension)
    PStringSetExtension(target.name, reinterpret_cast<const unsigned char*>("\x03RSR"));
  int16_t ref = 0;
  if (TbxFileOpenSpec(target, kTbxReadWritePerm, &ref) != kNoErr) return true;
  int64_t length = 0;
  const bool failed = TbxFileGetLength(ref, &length) != kNoErr;
  TbxFileClose(ref);
  return failed;
}

// The preferences file in folder (a path ending in '/'), made when missing
// if create is set (else false when missing).
bool PreferencesFileIn(const std::string& folder, TbxFileSpec* out, bool create = true) {
  // GetIndString reads the list again when the current resource file changed.
  unsigned char name[256];
  GetIndString(name, kPreferencesList, 1);
  if (name[0] == 0 || folder.empty()) return false;
  PStringSetExtension(name, reinterpret_cast<const unsigned char*>("\x03RSR"));
  TbxFileSpec fileSpec;
  const OSErr err =
      TbxPathToFileSpec(folder + std::string(name + 1, name + 1 + name[0]), &fileSpec);
  if (err == kFnfErr) {
    if (!create) return false;
    // Made with the default permissions: nothing widens them.
    if (ResFileCreate(fileSpec, kApplicationCreator, kPreferencesType, 0) != kNoErr) return false;
  } else if (err != kNoErr) {
    return false;
  }
  *out = fileSpec;
  return true;
}

bool EnsurePreferencesFile() {
  if (preferences_done) return true;
  TbxFileSpec fileSpec;
  if (!PreferencesFileIn(SpecialFolderPath(5, true), &fileSpec)) return false;
  preferences_done = true;
  return true;
}

bool UserPreferencesFileSpec(TbxFileSpec* out, bool create) {
  std::string folder = UserDataFolderNativePath(kUserDataPerUser, create);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return PreferencesFileIn(folder, out, create);
}

void ResetPreferencesFileState() { preferences_done = false; }

void StyleSheetText(TbxConstPString name, TbxPString out) {
  out[0] = 0;
  const TbxHandle sheets = PseudoGetResource(kStyleSheetType, 0, false);
  if (!sheets) return;
  const int32_t size = TbxHandleGetSize(sheets);
  const auto* b = static_cast<const uint8_t*>(TbxHandleDeref(sheets));
  int16_t count = 0;
  if (size >= 2) std::memcpy(&count, b, 2);
  unsigned char wanted[256];
  wanted[0] = name[0] > 0 ? uint8_t(name[0] - 1) : 0;
  std::memcpy(wanted + 1, name + 2, wanted[0]);
  for (int32_t i = 0; i < count && 2 + int64_t(i + 1) * kStyleSheetEntryBytes <= size; ++i) {
    const uint8_t* e = b + 2 + i * kStyleSheetEntryBytes;
    unsigned char entry[32];
    entry[0] = std::min<uint8_t>(e[0], 31);
    std::memcpy(entry + 1, e + 1, entry[0]);
    if (CompareVariableNames(wanted, entry) != 0) continue;
    const uint8_t* text = e + kStyleSheetTextAt;
    out[0] = std::min<uint8_t>(text[0], kStyleSheetEntryBytes - kStyleSheetTextAt - 1);
    std::memcpy(out + 1, text + 1, out[0]);
    break;
  }
  PseudoReleaseResource(sheets);
}

void ReleaseProcessSemaphores(int16_t process) { SemaphoreReleaseAll(process); }
