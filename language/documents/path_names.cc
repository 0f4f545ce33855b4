#include "language/documents/path_names.h"

#include <cstring>

#include "platform/tbx_text.h"
#include "resources/runtime/pstring.h"

namespace {

// The 1-based position of the last separator of path, 0 for none.
int32_t LastSeparator(TbxConstPString path) {
  for (int32_t i = path[0]; i >= 1; --i) {
    if (path[i] != '/' && path[i] != '\\') continue;
    if (DoubleByteScript && TbxCharByteType(path + 1, i - 1, -2) > 0) continue;
    return i;
  }
  return 0;
}

}  // namespace

void PStringStripExtension(TbxPString name) {
  const int32_t length = name[0];
  for (int32_t i = length; i >= 1 && i > length - 4; --i) {
    if (name[i] != '.') continue;
    name[0] = uint8_t(i - 1);
    return;
  }
}

void SplitPathAtLastSeparator(TbxConstPString path, TbxPString folder, TbxPString name) {
  unsigned char copy[256];
  std::memcpy(copy, path, size_t(path[0]) + 1);  // the outputs may be the path
  const int32_t at = LastSeparator(copy);
  if (folder) PStrFromBytes(folder, copy + 1, 0, at);
  if (name) PStrFromBytes(name, copy + 1, at, copy[0] - at);
}

bool PathNameHasExtension(TbxConstPString path) {
  const int32_t at = LastSeparator(path);
  return std::memchr(path + 1 + at, '.', size_t(path[0] - at)) != nullptr;
}
