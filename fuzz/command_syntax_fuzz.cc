// Fuzz target: the bytes of a command syntax resource ('SYNT' 0) as a
// resource file may hold them.  Every command number's record is read; a
// record that is taken keeps its kinds known and its links inside its own
// descriptors (or none).  Nothing may read outside the bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "language/interpreter/command_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  // A copy of exactly the size, so that a read past the end is caught.
  const std::vector<uint8_t> bytes(data, data + size);
  const int32_t last = int32_t(size / 4) + 2;
  for (int32_t n = 0; n <= last && n <= INT16_MAX; ++n) {
    CommandSyntax syntax;
    if (!ParseCommandSyntax(bytes.data(), int32_t(bytes.size()), int16_t(n), &syntax)) {
      if (!syntax.descriptors.empty() && n < 1) std::abort();
      continue;
    }
    const int32_t count = int32_t(syntax.descriptors.size());
    for (const SyntaxDescriptor& d : syntax.descriptors) {
      if (d.kind > kArgCallPosition) std::abort();
      for (int16_t link : {d.onMismatch, d.next, d.alternative}) {
        if (link != -1 && (link < 1 || link > count)) std::abort();
      }
    }
  }
  return 0;
}
