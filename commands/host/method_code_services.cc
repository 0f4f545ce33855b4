// 442: the project methods that have compiled code.
//
// pointer = a new handle: a 32-byte header (zero) and one 32-byte name per
// method (length-prefixed, at most 31 characters, the rest zero); paramA = a
// new handle: a 16-bit count and one 16-bit method number per method;
// paramB = the count.  Both handles are the caller's.  Methods are listed in
// the order of the structure's procedure table.  result -108 when memory is
// short: then pointer, paramA and paramB are 0 and nothing is kept.
#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/host/host_service_table.h"
#include "language/tokens/name_tables.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int32_t kHeaderBytes = 32;
constexpr int32_t kNameBytes = 32;
constexpr int16_t kNoMemory = -108;

struct Method {
  unsigned char name[kNameBytes];
  int16_t number;
};

void MethodsWithCode(PluginParamBlock* block) {
  const ProcedureTable table = StructureProcedureTable();
  std::vector<Method> methods;
  for (int16_t slot = 1; slot <= table.count; ++slot) {
    Method m{};
    if (!ProcedureEntry(table.table, table.count, slot, m.name, &m.number)) continue;
    if (m.number != 0 && StructureHasMethodCode(m.number)) methods.push_back(m);
  }
  const auto count = int16_t(std::min<size_t>(methods.size(), size_t(INT16_MAX)));
  const TbxHandle names = TbxHandleNew(kHeaderBytes + kNameBytes * count);
  const TbxHandle numbers = names ? TbxHandleNew(2 + 2 * count) : TbxHandle{};
  if (!names || !numbers) {
    if (names) TbxHandleDispose(names);
    block->pointer = 0;
    block->paramA = 0;
    block->paramB = 0;
    block->result = kNoMemory;
    return;
  }
  auto* n = static_cast<uint8_t*>(TbxHandleDeref(names));
  auto* k = static_cast<uint8_t*>(TbxHandleDeref(numbers));
  std::memcpy(k, &count, 2);
  for (int16_t i = 0; i < count; ++i) {
    const Method& m = methods[size_t(i)];
    std::memcpy(n + kHeaderBytes + kNameBytes * i, m.name, size_t(m.name[0]) + 1);
    std::memcpy(k + 2 + 2 * i, &m.number, 2);
  }
  block->pointer = names.id;
  block->paramA = int32_t(numbers.id);
  block->paramB = count;
}

constexpr HostServiceRow kRows[] = {{442, &MethodsWithCode}};

}  // namespace

std::span<const HostServiceRow> MethodCodeServiceRows() { return kRows; }
