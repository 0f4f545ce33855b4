// Small builders shared by the token tests.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "language/tokens/code_line.h"
#include "platform/tbx_memory.h"

namespace tokentest {

// A length-prefixed copy of text (at most 255 characters), kept alive in a
// ring of buffers long enough for one call's arguments.
inline const unsigned char* P(const std::string& text) {
  static unsigned char ring[8][256];
  static int next = 0;
  unsigned char* out = ring[next++ % 8];
  const size_t n = text.size() < 255 ? text.size() : 255;
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text.data(), n);
  return out;
}

inline TbxHandle LineOf(std::initializer_list<TokenRecord> tokens) {
  TbxHandle line = NewCodeLine();
  for (const TokenRecord& t : tokens) TokenStreamAppend(line, t);
  return line;
}

inline std::vector<uint8_t> LineBytes(TbxHandle line) {
  const int32_t n = TbxHandleGetSize(line);
  std::vector<uint8_t> out(size_t(n > 0 ? n : 0));
  if (n > 0) std::memcpy(out.data(), TbxHandleDeref(line), size_t(n));
  return out;
}

// A line holding tokens as given, with the used length word set to used.
inline TbxHandle RawLine(const std::vector<uint8_t>& tokens, int16_t used) {
  TbxHandle line = TbxHandleNew(int32_t(16 + tokens.size()));
  uint8_t* p = static_cast<uint8_t*>(TbxHandleDeref(line));
  std::memcpy(p + 2, &used, 2);
  if (!tokens.empty()) std::memcpy(p + 16, tokens.data(), tokens.size());
  return line;
}

}  // namespace tokentest
