#include "commands/host/small_services.h"

#include <cstring>
#include <string>

#include "commands/host/host_service_table.h"
#include "commands/host/record_frame.h"
#include "engine/datafile/table_list.h"
#include "kernel/system/win32_utils_names.h"
#include "shell/app/special_folders.h"

namespace {

constexpr int32_t kPass = 0x70617373;  // 'pass'
constexpr int32_t kReal = 0x7265616C;  // 'real'
constexpr int32_t kReel = 0x7265656C;  // 'reel'
constexpr int16_t kUnknownCode = int16_t(55595);

constexpr int32_t kFolderKindCode = 0x47517A46;  // 'GQzF'
constexpr int16_t kPreferencesFolder = 5;

constexpr HostServiceRow kRows[] = {
    {146, &ServeCheckTable}, {153, &ServeValueSize}, {427, &ServeFolderPath}};

}  // namespace

std::span<const HostServiceRow> SmallServiceRows() { return kRows; }

void ServeCheckTable(PluginParamBlock* block) {
  if (QuietSectionOpen()) return;
  const int16_t table = block->number;
  if (table == -1 || (table >= 1 && table <= EngineTableCount())) return;
  block->result = 4001;
}

void ServeValueSize(PluginParamBlock* block) {
  switch (block->longOut) {
    case kPass: block->shortOut = 0; return;
    case kReal:
    case kReel: block->shortOut = 8; return;
    default: block->result = kUnknownCode; return;
  }
}

void ServeFolderPath(PluginParamBlock* block) {
  const bool byKind = block->paramC == kFolderKindCode;
  const std::string path =
      byKind ? SpecialFolderPath(int16_t(block->paramA & 0xFFFF), block->paramB == 1)
             : SpecialFolderPath(kPreferencesFolder, false);
  block->text[0] = 0;
  // A path cut to the text's room would name another folder.
  if (path.empty() || path.size() > 255) return;
  uint8_t text[256];
  CStringToNativePString(path.c_str(), text);
  if (PStringToNative(text) != path) return;
  std::memcpy(block->text, text, size_t(text[0]) + 1);
}
