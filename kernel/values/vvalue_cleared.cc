#include "kernel/values/vvalue_cleared.h"

#include <cstring>
#include <new>

// The clearing lives out of line: a store the constructor's caller cannot see
// cannot be dropped as dead before the object's lifetime begins.
void* VObjectCleared::operator new(std::size_t size) {
  void* block = ::operator new(size);
  std::memset(block, 0, size);
  return block;
}

void VObjectCleared::operator delete(void* block) { ::operator delete(block); }
