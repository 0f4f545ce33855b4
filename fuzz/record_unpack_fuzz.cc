// Fuzz target: the input bytes are a packed record image.  They are unpacked
// as a little-endian record (through the process's load buffer) and, on a
// copy, byte-swapped as a big-endian one and unpacked again; every record
// built is packed back and freed.  A damaged image may be refused with any
// code, never read or written outside the bytes it holds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/records/load_buffer.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_pack.h"

namespace {

void UnpackAll(const uint8_t* data, size_t size) {
  if (LoadBufferBegin(int32_t(size) + kLoadPrefixBytes) != 0) return;
  if (LoadBufferWrite(int32_t(size), data) != 0) return;
  // A few records in a row, as a list of them would be read.
  for (int i = 0; i < 4; ++i) {
    TbxHandle record;
    if (RecordUnpack(kSlotTypeDescriptor, &record, 1, 1, 0) != 0) break;
    FieldValueCell value;
    for (int16_t f = 1; f <= 3; ++f) RecordGetFieldValue(kSlotTypeDescriptor, record, f, &value);
    // Packing appends behind the input; the next round may read it.
    RecordPack(kSlotTypeDescriptor, record, 1, 0, -1);
    RecordDispose(kSlotTypeDescriptor, record);
  }
  EngineProcessStateRelease(CurrentEngineProcess());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  UnpackAll(data, size);
  std::vector<uint8_t> copy(data, data + size);
  if (RecordSwapImage(copy.data(), int32_t(copy.size()), false) >= 0)
    UnpackAll(copy.data(), copy.size());
  EngineClearError();
  return 0;
}
