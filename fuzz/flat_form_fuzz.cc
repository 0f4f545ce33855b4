// The flat form reader on outside bytes: every object kind, groups and range
// blocks, each length checked against the size; what it makes is freed again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "language/forms/flat_form_reader.h"
#include "language/forms/object_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  // An exact-size copy, so that the sanitizer sees a read past it.
  const std::vector<uint8_t> form(data, data + size);
  TbxHandle record{};
  if (ReadFlatFormRecord(form.data(), int32_t(form.size()), &record) == 0)
    ObjectTreeDispose(record);
  return 0;
}
