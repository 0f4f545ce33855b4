// Fuzz target: the second BLOB compression method's expander and a round trip
// through its compressor.
#include "commands/codecs/lz3a_codec.h"
#include "fuzz/codec_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return codec_fuzz::Run(data, size, Lz3aCompress, Lz3aExpand,
                         [](int32_t length) { return length + 34; });
}
