#include "commands/host/system_services.h"

#include <cstring>
#include <map>
#include <memory>

#include "commands/host/host_service_table.h"
#include "kernel/files/vfolder.h"
#include "kernel/system/win32_utils_names.h"
#include "resources/pseudo/resource_access_utilities.h"
#include "kernel/system/host_objects.h"
#include "kernel/values/vstring_kinds.h"
#include "shell/app/special_folders.h"

namespace {

constexpr int32_t kFolderPathLimit = 247;

constexpr HostServiceRow kRows[] = {
    {335, &ServeProgramPath},   {403, &ServeCurrentUserName}, {411, &ServeStructureFolder},
    {551, &ServeSpecialFolder}, {565, &ServeSpellingLibrary},
};

// The folder object last answered for a kind, with its id.
struct HeldFolder {
  std::unique_ptr<VFolder> folder;
  uint32_t id = 0;
};
std::map<int16_t, HeldFolder>& HeldFolders() {
  static std::map<int16_t, HeldFolder> folders;
  return folders;
}

void Forget(HeldFolder* held) {
  if (held->id != 0) HostObjectRelease(held->id);
  held->id = 0;
  held->folder.reset();
}

}  // namespace

std::span<const HostServiceRow> SystemServiceRows() { return kRows; }

void ServeSpecialFolder(PluginParamBlock* block) {
  const int16_t kind = int16_t(block->paramA & 0xFFFF);
  const bool create = (block->paramB & 0xFF) != 0;
  block->pointer = 0;
  block->text[0] = 0;
  std::unique_ptr<VFolder> folder(GetSpecialFolder(kind, create));
  if (folder == nullptr) return;
  VText path;
  folder->GetPath(&path);
  if (path.GetLength() == 0 || path.GetLength() > kFolderPathLimit) return;
  uint8_t text[kFolderPathLimit + 1];
  path.ToPString(text, kFolderPathLimit, kEncodingMacRoman);
  HeldFolder& held = HeldFolders()[kind];
  Forget(&held);
  const uint32_t id = HostObjectRegister(HostObjectKind::kFolder, folder.get(), 0);
  if (id == 0) return;
  held.folder = std::move(folder);
  held.id = id;
  block->pointer = id;
  std::memcpy(block->text, text, size_t(text[0]) + 1);
}

void ServeProgramPath(PluginParamBlock* block) { GetModulePathP(block->text); }
void ServeCurrentUserName(PluginParamBlock* block) { GetCurrentUserName(block->text); }

void ServeStructureFolder(PluginParamBlock* block) {
  block->text[0] = 0;
  std::unique_ptr<VFolder> folder(GetSpecialFolder(3, false));
  if (folder == nullptr) return;
  VText path;
  folder->GetPath(&path);
  if (path.GetLength() > 255) return;
  path.ToPString(block->text, 255, kEncodingMacRoman);
}

void ServeSpellingLibrary(PluginParamBlock* block) {
  block->pointer = 0;
  block->paramA = 0;
  block->paramB = 0;
  block->paramC = 0;
}

void ReleaseHostFolders() {
  for (auto& [kind, held] : HeldFolders()) Forget(&held);
  HeldFolders().clear();
}
