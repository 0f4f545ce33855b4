#include "commands/host/small_services.h"

#include "commands/host/host_service_table.h"
#include "commands/host/record_frame.h"
#include "engine/datafile/table_list.h"

namespace {

constexpr int32_t kPass = 0x70617373;  // 'pass'
constexpr int32_t kReal = 0x7265616C;  // 'real'
constexpr int32_t kReel = 0x7265656C;  // 'reel'
constexpr int16_t kUnknownCode = int16_t(55595);

constexpr HostServiceRow kRows[] = {{146, &ServeCheckTable}, {153, &ServeValueSize}};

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
    case kPass:
      block->shortOut = 0;
      return;
    case kReal:
    case kReel:
      block->shortOut = 8;
      return;
    default:
      block->result = kUnknownCode;
      return;
  }
}
