// The method check on outside bytes: a method resource verified token by
// token against a structure of two tables of three fields (the second a
// subtable of two), and the old plug-in numbers rewritten in a copy.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "structure/structure_operations.h"

namespace {

TableTree Tree(int16_t fields, int16_t subtableField) {
  TableTree t;
  t.fields.assign(30 + 66 * size_t(fields), 0);
  std::memcpy(t.fields.data(), &fields, 2);
  if (subtableField > 0) {
    t.fields[30 + 66 * size_t(subtableField - 1) + 32] = 7;
    t.AddSubtable(subtableField, Tree(2, 0));
  }
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  static StructureCheckContext* c = [] {
    CreateGlobalMemoryMgr();
    auto* context = new StructureCheckContext;
    context->tables = {TableTree{}, Tree(3, 2), Tree(3, 0)};
    return context;
  }();
  std::vector<uint8_t> method(data, data + size);
  VerifyMethodTokens(method, false, &c->tables[1], *c);
  RepairMethodCommandNumbers(&method);
  return 0;
}
