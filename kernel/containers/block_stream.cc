#include "kernel/containers/block_stream.h"

#include <cstring>

namespace {

void ReverseFour(uint8_t* b) {
  uint8_t t = b[0];
  b[0] = b[3];
  b[3] = t;
  t = b[1];
  b[1] = b[2];
  b[2] = t;
}

}  // namespace

int32_t VBlockStream::PutLongSwapped(const int32_t* value) {
  uint8_t bytes[4];
  std::memcpy(bytes, value, 4);
  if (swap_) ReverseFour(bytes);
  return PutBlock(bytes, 4);
}

int32_t VBlockStream::GetLongSwapped(int32_t* value) {
  uint8_t bytes[4];
  std::memcpy(bytes, value, 4);
  int32_t err = GetBlock(bytes, 4);
  if (swap_) ReverseFour(bytes);
  std::memcpy(value, bytes, 4);
  return err;
}
