#include "commands/host/environment_services.h"

#include <algorithm>
#include <cstring>

#include "commands/host/host_service_table.h"
#include "commands/host/plugin_table.h"
#include "kernel/system/vsystem.h"
#include "maintenance/open/database_files.h"
#include "maintenance/start/command_line.h"
#include "maintenance/ui/questions.h"
#include "resources/pseudo/resource_access.h"
#include "shell/app/process_end.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"

namespace {

constexpr size_t kStructureNameLimit = 248;
constexpr size_t kDataNameLimit = 81;
constexpr uint32_t kNoServer = 0xFFFFFFFFu;

constexpr uint32_t Flag(int n) { return 1u << (31 - n); }

void DoNothing(PluginParamBlock*) {}

constexpr HostServiceRow kRows[] = {
    {56, &ServeEnvironment},         {430, &DoNothing},
    {431, &ServeRunsWithInterface},  {432, &ServeInstanceHandle},
    {552, &ServeOpenDatabaseDialog},
};

void PutName(uint8_t* out, const TbxFileSpec& fileSpec, size_t limit) {
  const size_t length = std::min<size_t>(fileSpec.name[0], limit);
  out[0] = uint8_t(length);
  std::memcpy(out + 1, fileSpec.name + 1, length);
}

bool WithoutInterface() { return UnattendedCompaction(); }

}  // namespace

std::span<const HostServiceRow> EnvironmentServiceRows() { return kRows; }

void ServeEnvironment(PluginParamBlock* block) {
  const DatabaseFiles& files = gDatabaseFiles;
  const bool open = files.structureRef != 0;
  block->number = files.structureRef;
  block->shortOut = open ? files.structureCompanionRef : int16_t(-1);
  block->longOut = AppResFileRef;
  block->subNumber = 0;
  block->longIn = 0;
  block->paramB = kPluginTokenFormat;
  PutName(block->text, files.structureSpec, kStructureNameLimit);
  block->date[0] = open ? files.structureSpec.volume : int16_t(0);
  block->real = open ? double(files.structureSpec.folder) : 0.0;
  block->paramC = 0;
  block->paramD = 0;
  PutName(block->name, files.dataSpec, kDataNameLimit);
  block->flagB = 0;
  uint32_t flags = Flag(1);
  if (CurrentTaskUser != nullptr && CurrentTaskUser->processNumber != 0 &&
      CurrentTaskUser->host.optionFlag == 0)
    flags |= Flag(3);
  if (AppQuitting != 0) flags |= Flag(7);
  block->paramA = int32_t(flags);
  block->pointer = WithoutInterface() ? Flag(2) : 0;
}

void ServeRunsWithInterface(PluginParamBlock* block) {
  const int32_t with = WithoutInterface() ? 0 : 1;
  block->paramA = with;
  block->paramB = with;
}

void ServeInstanceHandle(PluginParamBlock* block) {
  block->paramA = gSystem != nullptr ? int32_t(gSystem->GetInstanceHandle()) : 0;
}

void ServeOpenDatabaseDialog(PluginParamBlock* block) {
  TbxFileSpec chosen{};
  block->text[0] = 0;
  block->pointer = kNoServer;
  if (!Questions().ChooseFile(kAnyStructureKind, "", &chosen)) return;
  const size_t length = std::min<size_t>(chosen.name[0], sizeof block->text - 1);
  std::memcpy(block->text, chosen.name + 1, length);
  block->text[length] = 0;
}
