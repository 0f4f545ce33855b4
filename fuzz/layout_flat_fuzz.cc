// The older flat records read into layout objects: a whole flat form, and
// each record class on the bytes alone; every size is checked against what
// is there.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "forms/layout/flat_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const std::vector<uint8_t> bytes(data, data + size);
  LayoutEditor editor(1, 0, 0);
  ReadFlatLayout(editor, bytes.data(), int32_t(bytes.size()), false);
  for (uint8_t kind : {1, 2, 5, 9, 10, 11, 18, 19, 20}) {
    std::unique_ptr<LayoutObject> o(NewLayoutObjectForKind(kind, &editor));
    o->ReadRecordData(bytes.data(), int32_t(bytes.size()));
  }
  return 0;
}
