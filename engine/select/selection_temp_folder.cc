#include "engine/select/selection_temp_folder.h"

#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/file_system.h"
#include "platform/tbx_files.h"

namespace {

struct TempFolderState {
  int16_t parentVolume = kSystemTempVolume;
  int32_t parentFolder = kSystemTempFolder;
  std::string privatePath;  // empty until made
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

constexpr int kFolderNameTries = 100;

// A new folder "qz-XXXXXX" (six random letters and digits) in parent, made
// with mode 0700 and refused when anything has that name, so nothing that is
// already there is ever used.  Through the platform's file layer, so that
// its faults can be injected.
OSErr MakePrivateFolder(const std::string& parent, std::string* made) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  OSErr err = kDupFNErr;
  for (int attempt = 0; attempt < kFolderNameTries && err == kDupFNErr; ++attempt) {
    *made = parent + "/qz-";
    for (int i = 0; i < 6; ++i) *made += kLetters[pick(random)];
    err = tbx::CurrentFileSystem().MakeNewDirectory(*made, 0700);
  }
  return err;
}

// Removes path and, when it is a folder, everything in it.  A link is
// removed itself, never followed: only a folder that is not empty (kFBsyErr)
// is listed.
void RemoveTree(const std::string& path) {
  tbx::FileSystem& files = tbx::CurrentFileSystem();
  if (files.Remove(path) != kFBsyErr) return;
  std::vector<std::string> names;
  if (files.ListDirectory(path, &names) != kNoErr) return;
  for (const std::string& name : names) RemoveTree(path + "/" + name);
  files.Remove(path);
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
    std::string templ;
    if (OSErr err = MakePrivateFolder(parent, &templ); err != kNoErr) return err;
    int32_t id = 0;
    const OSErr e = TbxFolderIdOfPath(templ, &id);
    if (e != kNoErr) {
      tbx::CurrentFileSystem().Remove(templ);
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
  RemoveTree(s.privatePath);
  s.privatePath.clear();
  s.privateFolder = 0;
}

const char* EngineTemporaryFolderPath() { return State().privatePath.c_str(); }
