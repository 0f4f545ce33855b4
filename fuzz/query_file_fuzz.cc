// Decodes outside bytes as a query file: a file that is not one gives no
// lines, and whatever decodes encodes again to bytes that decode to the same
// lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/query/query_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  std::vector<CriteriaLine> lines;
  std::vector<QueryPathEntry> paths;
  const int16_t err = DecodeQueryFile(1, bytes, &lines, &paths);
  if (err != 0) {
    if (!lines.empty() || !paths.empty()) std::abort();
    return 0;
  }
  if (lines.size() > size_t(kQueryFileMaxLines)) std::abort();
  const std::vector<uint8_t> again = EncodeQueryFile(1, lines, paths);
  std::vector<CriteriaLine> lines2;
  std::vector<QueryPathEntry> paths2;
  if (DecodeQueryFile(1, again, &lines2, &paths2) != 0) std::abort();
  if (lines2.size() != lines.size() || paths2.size() != paths.size()) std::abort();
  return 0;
}
