// Handles made from and read back into byte vectors, for the BLOB tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/tbx_memory.h"

namespace blobtest {

using Bytes = std::vector<uint8_t>;

// A new handle holding b (empty for an empty b), owned by the caller.
inline TbxHandle MakeHandle(const Bytes& b) {
  TbxHandle h = TbxHandleNew(int32_t(b.size()));
  if (!b.empty()) std::memcpy(TbxHandleDeref(h), b.data(), b.size());
  return h;
}

// The handle's bytes; empty for a null or empty handle.
inline Bytes Contents(TbxHandle h) {
  const int32_t n = h ? TbxHandleGetSize(h) : 0;
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  return n > 0 ? Bytes(p, p + n) : Bytes();
}

}  // namespace blobtest
