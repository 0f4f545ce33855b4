// Fuzz target: the 42-byte reference records plug-ins hand to services 585
// and 586.  A record read must write back to bytes that read the same; the
// read service, given the record through the host entry with no structure
// open, must refuse or answer without reading outside the record.  Nothing
// may crash or leak.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "commands/host/reference_services.h"
#include "kernel/system/host_objects.h"
#include "language/values/value_cell.h"

namespace {

bool SameTarget(const PointerTarget& a, const PointerTarget& b) {
  if (a.isVariable != b.isVariable) return false;
  if (a.isVariable)
    return a.variableKind == b.variableKind && a.element == b.element &&
           std::memcmp(a.name, b.name, size_t(a.name[0]) + 1) == 0;
  return a.table == b.table && a.field == b.field && a.pathLength == b.pathLength &&
         std::memcmp(a.path, b.path, sizeof(int16_t) * size_t(a.pathLength)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::vector<uint8_t> record(data, data + size);
  const std::optional<PointerTarget> target =
      ReadHostReferenceRecord(record.data(), int32_t(record.size()));
  if (target) {
    uint8_t written[kHostReferenceRecordBytes];
    WriteHostReferenceRecord(*target, written);
    const std::optional<PointerTarget> again = ReadHostReferenceRecord(written, sizeof written);
    if (!again || !SameTarget(*target, *again)) std::abort();
  }
  if (record.empty()) return 0;
  ValueCell cell;
  const uint32_t recordId =
      HostObjectRegister(HostObjectKind::kBuffer, record.data(), int32_t(record.size()));
  const uint32_t cellId = HostObjectRegister(HostObjectKind::kValueCell, &cell, sizeof cell);
  PluginParamBlock block{};
  block.paramA = int32_t(recordId);
  block.pointer = cellId;
  PluginCallback(585, &block);
  if (!target && block.result != -1) std::abort();  // a damaged record is refused
  ValueClear(&cell);
  HostObjectRelease(cellId);
  HostObjectRelease(recordId);
  return 0;
}
