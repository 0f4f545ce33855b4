#include "platform/tbx_swap.h"

void TbxSwap16(void* address) {
  uint16_t v;
  std::memcpy(&v, address, 2);
  v = TbxByteSwap16(v);
  std::memcpy(address, &v, 2);
}

void TbxSwap32(void* address) {
  uint32_t v;
  std::memcpy(&v, address, 4);
  v = TbxByteSwap32(v);
  std::memcpy(address, &v, 4);
}

void TbxSwap16Array(void* address, int32_t byteCount) {
  auto* p = static_cast<unsigned char*>(address);
  for (int32_t i = 0; i + 2 <= byteCount; i += 2) TbxSwap16(p + i);
}

void TbxSwap32Array(void* address, int32_t byteCount) {
  auto* p = static_cast<unsigned char*>(address);
  for (int32_t i = 0; i + 4 <= byteCount; i += 4) TbxSwap32(p + i);
}
