#include "kernel/files/file_error.h"

#include <new>

VFileErrorStack::~VFileErrorStack() = default;

void VFileErrorStack::Push(VFileError* error) {
  std::unique_ptr<VFileError> owned(error);
  if (!owned) return;
  try {
    errors_.push_back(std::move(owned));
  } catch (const std::bad_alloc&) {
    // The record is dropped (freed by `owned`, which still holds it).
  }
}

const VFileError* VFileErrorStack::GetAt(int32_t index) const {
  if (index < 1 || index > GetCount()) return nullptr;
  return errors_[size_t(index - 1)].get();
}
