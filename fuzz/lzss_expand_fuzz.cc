// Fuzz target: the first BLOB compression method's expander and a round trip
// through its compressor.
#include "commands/codecs/lzss_codec.h"
#include "fuzz/codec_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return codec_fuzz::Run(data, size, LzssCompress, LzssExpand,
                         [](int32_t length) { return 2 * length + 64; });
}
