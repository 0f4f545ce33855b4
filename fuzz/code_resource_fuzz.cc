// Fuzz target: the input is a method resource ('CCQz').  It is unpacked and
// every token of every line is read through the current reader, the
// interpreter's reader and the older layout's reader (appending each to a
// fresh line); the resource layer's swapper converts a copy to file order
// and back, and another from file order and back.  Nothing may be read
// outside a handle, and nothing may leak.
#include <cstdint>
#include <cstring>
#include <vector>

#include "language/tokens/code_line.h"
#include "language/tokens/method_code.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/type_swappers.h"

namespace {

void ReadEveryToken(TbxHandle line) {
  TokenRecord t;
  for (int32_t at = 0, guard = 0; guard < 100000; ++guard) {
    const int32_t before = at;
    TokenStreamRead(line, &t, &at);
    if (t.code() == kTokEndOfLine && at == before) break;
  }
  TbxHandleLock(line);
  const uint8_t* token = nullptr;
  for (int32_t at = 0, guard = 0; guard < 100000; ++guard) {
    const int32_t before = at;
    TokenStreamNext(line, &token, &at);
    if (token[0] == kTokEndOfLine && at == before) break;
  }
  TbxHandleUnlock(line);
  TbxHandle converted = NewCodeLine();
  OldTokenRecord old;
  for (int32_t at = 0, guard = 0; converted && guard < 100000; ++guard) {
    const int32_t before = at;
    TokenStreamReadOld(line, &old, &at);
    if (old.code() == kTokEndOfLine && at == before) break;
    TokenStreamAppend(converted, old);
  }
  if (converted) TbxHandleDispose(converted);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t length = size > 1 << 20 ? 1 << 20 : int32_t(size);
  TbxHandle lines;
  int16_t count = 0;
  uint8_t header[8];
  UnpackCodeResource(data, length, &lines, &count, header);
  for (int32_t i = 0; i < CodeLineCount(lines); ++i) ReadEveryToken(CodeLineAt(lines, i));
  if (lines) {
    TbxHandle packed = PackTokenizedLines(lines, true);
    if (packed) TbxHandleDispose(packed);
  }
  std::vector<uint8_t> copy(data, data + length);
  SwapResourceToFile(true, TbxFourCC("CCQz"), length, copy.data());
  SwapResourceFromFile(true, TbxFourCC("CCQz"), length, copy.data());
  copy.assign(data, data + length);
  SwapResourceFromFile(true, TbxFourCC("CCQz"), length, copy.data());
  SwapResourceToFile(true, TbxFourCC("CCQz"), length, copy.data());
  return 0;
}
