#include "engine/select/selection_temp_folder.h"

#include <sys/stat.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/tbx_files.h"

namespace {

struct TempFolderState {
  int16_t parentVolume = kSystemTempVolume;
  int32_t parentFolder = kSystemTempFolder;
  std::string privatePath;   // empty until made
  int32_t privateFolder = 0;
};

TempFolderState& State() {
  static TempFolderState state;
  return state;
}

// The native directory of the parent; false when it cannot be resolved.
bool ParentPath(std::string* out) {
  const TempFolderState& s = State();
  if (s.parentVolume == kSystemTempVolume) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::temp_directory_path(ec);
    *out = ec ? std::string("/tmp") : p.string();
    return true;
  }
  // A file specification of any name in the folder gives the folder's path.
  TbxFileSpec probe;
  const unsigned char name[] = {1, 'x'};
  if (TbxMakeFileSpec(s.parentVolume, s.parentFolder, name, &probe) != kNoErr &&
      probe.folder == 0) {
    return false;
  }
  std::string path;
  if (TbxFileSpecToPath(probe, &path) != kNoErr) return false;
  *out = std::filesystem::path(path).parent_path().string();
  return !out->empty();
}

}  // namespace

void EngineChooseTemporaryParent(int32_t tmpm, TbxConstPString tmpf, int16_t structureVolume,
                                 int32_t structureFolder) {
  EngineTemporaryFolderRemove();
  TempFolderState& s = State();
  s.parentVolume = kSystemTempVolume;
  s.parentFolder = kSystemTempFolder;
  if (tmpm == 0) return;
  s.parentVolume = structureVolume;
  s.parentFolder = structureFolder;
  if (!tmpf || tmpf[0] <= 1) return;
  const std::string path(reinterpret_cast<const char*>(tmpf + 1), tmpf[0]);
  int32_t folder = 0;
  if (TbxFolderIdOfPath(path, &folder) == kNoErr) {
    s.parentVolume = kTbxVolume;
    s.parentFolder = folder;
  }
}

void EngineTemporaryParent(int16_t* volume, int32_t* folder) {
  *volume = State().parentVolume;
  *folder = State().parentFolder;
}

int16_t EngineTemporaryFolder(int16_t* volume, int32_t* folder) {
  TempFolderState& s = State();
  if (s.privatePath.empty()) {
    std::string parent;
    if (!ParentPath(&parent)) return kDirNFErr;
    // mkdtemp makes the folder with a unique name and mode 0700, failing
    // rather than reusing anything that exists.
    std::string templ = parent + "/qz-XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr) return tbx::ErrnoToOSErr(errno);
    int32_t id = 0;
    const OSErr e = TbxFolderIdOfPath(templ, &id);
    if (e != kNoErr) {
      std::error_code ec;
      std::filesystem::remove(templ, ec);
      return e;
    }
    s.privatePath = templ;
    s.privateFolder = id;
  }
  *volume = kTbxVolume;
  *folder = s.privateFolder;
  return kNoErr;
}

bool IsEngineTemporaryFolder(int16_t volume, int32_t folder) {
  const TempFolderState& s = State();
  return !s.privatePath.empty() && volume == kTbxVolume && folder == s.privateFolder;
}

void EngineTemporaryFolderRemove() {
  TempFolderState& s = State();
  if (s.privatePath.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(s.privatePath, ec);
  s.privatePath.clear();
  s.privateFolder = 0;
}

const char* EngineTemporaryFolderPath() { return State().privatePath.c_str(); }
