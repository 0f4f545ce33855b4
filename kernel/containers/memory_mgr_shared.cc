// The memory manager's loading of a shared-memory block into a handle.
#include "kernel/containers/memory_mgr.h"
#include "kernel/system/shared_memory.h"

namespace {

// The status word while a shared block is loading.
constexpr int32_t kLoadingSharedBlock = 100;

}  // namespace

TbxHandle VMemoryMgr::LoadSharedHandle(const VValue& name) {
  status_ = kLoadingSharedBlock;
  SharedMemoryBlock block;
  uint8_t opened = 0;
  block.Open(name, &opened);
  // Opening allocates (the name's text) through this manager, which records
  // its outcome: the load is still under way.
  status_ = kLoadingSharedBlock;
  TbxHandle h;
  if (opened) {
    const int32_t size = block.GetInfo(nullptr);
    h = NewHandle(size);
    status_ = kLoadingSharedBlock;
    if (h) {
      void* data = LockHandle(h);
      const int32_t copied = data ? block.Read(data, size, 0) : 0;
      UnlockHandle(h);
      // A writer that shrank the block meanwhile leaves fewer bytes.
      if (copied < size) SetHandleSize(h, copied);
      status_ = 0;
    }
  }
  block.Close();
  return h;
}
