// Fuzz target: outside bytes as the structure's picture library ('PIC#' 128,
// both byte orders) and as a picture value (its frame and trailer read only
// when the value holds them).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "commands/pictures/picture_document.h"
#include "commands/pictures/picture_library.h"
#include "platform/tbx_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 100000) return 0;
  const std::vector<uint8_t> bytes(data, data + size);  // exact size for the sanitizer
  std::vector<PictureLibraryEntry> entries;
  for (bool bigEndian : {false, true}) {
    if (ParsePictureLibrary(bytes.data(), int32_t(size), bigEndian, &entries)) {
      if (2 + entries.size() * 34 > size) abort();
      for (const auto& e : entries) {
        if (e.name[0] > 31) abort();
      }
    } else if (!entries.empty()) {
      abort();
    }
  }
  const TbxHandle h = TbxHandleNew(int32_t(size));
  if (size > 0) std::memcpy(TbxHandleDeref(h), data, size);
  int32_t width, height;
  int16_t trailer[3];
  PictureValueInfo(h, &width, &height, trailer);
  if (PictureValueSize(h) != int32_t(size)) abort();
  TbxHandleDispose(h);
  return 0;
}
