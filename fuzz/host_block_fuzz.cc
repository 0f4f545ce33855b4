// Fuzz target: host service blocks as a plug-in might fill them.  The input
// picks a service among those that read the block's slots, fills the block,
// and lends its tail as a host buffer and a handle whose ids the slots named
// by a mask byte carry.  The block is a heap object of exactly its size, so
// a service writing past it is caught.  Services that make folders, read
// named files or hand out new handles are left out, and what a run leaves
// behind (semaphores, the lent buffer and handle) is cleared after it.
//
//   0..1   service: index into kServices; bit 15 asks for its negative number
//   2      slots: 1 paramA, 2 paramB, 4 paramC carry the buffer's id; 8
//          pointer carries the handle's id, 16 the buffer's (after 8)
//   3..404 the block's bytes (missing ones are 0)
//   405..  the lent bytes
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "commands/host/memory_services.h"
#include "commands/host/plugin_callback.h"
#include "commands/host/state_services.h"
#include "kernel/system/host_objects.h"
#include "platform/tbx_memory.h"
#include "processes/semaphores.h"

namespace {

constexpr int16_t kServices[] = {
    0,   1,   3,   5,   6,   7,   8,   96,  45,  437, 357, 418, 434, 441, 560, 565,
    602, 603, 604, 605, 310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320, 321,
    322, 323, 343, 347, 348, 384, 392, 417, 608, 33,  115, 433, 504, 595, 596,
};
constexpr size_t kHead = 3;
constexpr size_t kBlockBytes = sizeof(PluginParamBlock);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHead) return 0;
  const uint16_t pick = uint16_t(data[0] | data[1] << 8);
  int16_t service = kServices[(pick & 0x7FFF) % (sizeof kServices / sizeof kServices[0])];
  if ((pick & 0x8000) != 0) service = int16_t(-service);
  const uint8_t slots = data[2];

  auto block = std::make_unique<PluginParamBlock>();
  const size_t given = std::min(size - kHead, kBlockBytes);
  std::memcpy(block.get(), data + kHead, given);
  std::vector<uint8_t> lent(data + kHead + given, data + size);

  const ScopedHostObject buffer(HostObjectKind::kBuffer, lent.data(), int32_t(lent.size()));
  const TbxHandle handle = TbxHandleNew(int32_t(lent.size()));
  if (handle && !lent.empty()) std::memcpy(TbxHandleDeref(handle), lent.data(), lent.size());
  if ((slots & 1) != 0) block->paramA = int32_t(buffer.id());
  if ((slots & 2) != 0) block->paramB = int32_t(buffer.id());
  if ((slots & 4) != 0) block->paramC = int32_t(buffer.id());
  if ((slots & 8) != 0) block->pointer = handle.id;
  if ((slots & 16) != 0) block->pointer = buffer.id();
  // Making a handle of a size the input chose is the caller's business.
  if ((service == 434 || service == -434) && block->paramA == 1) block->paramA = 4;

  // A handle's new size is the plug-in's to choose: a size the memory cannot
  // give must answer memory full, not exhaust the fuzzer's own memory.
  tbx::SetMemoryLimit(int64_t(64) << 20);
  PluginCallback(service, block.get());
  tbx::SetMemoryLimit(0);

  if (TbxHandleIsValid(handle)) TbxHandleDispose(handle);
  ReleaseLentHandleData();
  ReleaseConverterDescriptions();
  SemaphoreClearAll();
  return 0;
}
