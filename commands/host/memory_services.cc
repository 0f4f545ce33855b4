#include "commands/host/memory_services.h"

#include <map>

#include "commands/codecs/lz3a_codec.h"
#include "commands/codecs/lzss_codec.h"
#include "commands/host/host_service_table.h"
#include "kernel/system/host_objects.h"
#include "platform/tbx_memory.h"

namespace {

// The data ids 434's lock lent, by handle id: a data address is valid only
// while the handle is locked and keeps its size.
std::map<uint32_t, uint32_t>& LentData() {
  static std::map<uint32_t, uint32_t> lent;
  return lent;
}

void EndLentData(uint32_t handle) {
  auto it = LentData().find(handle);
  if (it == LentData().end()) return;
  HostObjectRelease(it->second);
  LentData().erase(it);
}

// A lent id stays only while its handle is live, locked, at the same place
// and of the same size: a handle disposed or unlocked by other means must not
// leave an id that names freed or moved memory.
bool StillLent(uint32_t handle, uint32_t id) {
  const TbxHandle h{handle};
  if (!TbxHandleIsValid(h) || (TbxHandleGetState(h) & kTbxHandleLocked) == 0) return false;
  const int32_t size = TbxHandleGetSize(h);
  return HostObjectResolve(id, HostObjectKind::kBuffer) == TbxHandleDeref(h) &&
         HostObjectSize(id, HostObjectKind::kBuffer) == size;
}

void LendData(PluginParamBlock* block, TbxHandle h) {
  TbxHandleLock(h);
  EndLentData(h.id);
  void* data = TbxHandleDeref(h);
  const uint32_t id =
      data != nullptr ? HostObjectRegister(HostObjectKind::kBuffer, data, TbxHandleGetSize(h)) : 0;
  if (id != 0) LentData()[h.id] = id;
  block->paramC = int32_t(id);
}

void HandleOperation(PluginParamBlock* block) {
  ForgetMovedHandleData();
  const int32_t op = block->paramA;
  if (op == 1) {
    block->pointer = TbxHandleNew(block->paramB).id;
    block->result = TbxMemoryError();
    return;
  }
  if (op < 2 || op > 8) return;
  const TbxHandle h{block->pointer};
  if (!h) {
    if (op == 5) block->paramC = 0;
    return;
  }
  if (!TbxHandleIsValid(h)) {
    block->result = -1;
    return;
  }
  switch (op) {
    case 2:
      EndLentData(h.id);
      TbxHandleDispose(h);
      return;
    case 3:
      EndLentData(h.id);
      TbxHandleSetSize(h, block->paramB);
      block->result = TbxMemoryError();
      return;
    case 4: block->paramB = TbxHandleGetSize(h); return;
    case 5: LendData(block, h); return;
    case 6:
      EndLentData(h.id);
      TbxHandleUnlock(h);
      return;
    case 7: block->paramB = TbxHandleGetState(h); return;
    default:  // 8
      TbxHandleSetState(h, uint8_t(block->paramB & 0xFF));
      // A state that leaves the handle unlocked ends the lent address.
      if ((TbxHandleGetState(h) & kTbxHandleLocked) == 0) EndLentData(h.id);
      return;
  }
}

// The bytes a compression of n bytes may write.
int64_t CompressedBound(bool second, int32_t n) {
  return second ? int64_t(n) + 34 : 2 * int64_t(n) + 64;
}

bool Overlap(const uint8_t* a, int64_t aSize, const uint8_t* b, int64_t bSize) {
  return a < b + bSize && b < a + aSize;
}

void Codec(PluginParamBlock* block) {
  ForgetMovedHandleData();  // its buffers may be handle data 434 lent
  const bool second = block->pointer == 1;
  const bool compress = block->flagA == 1;
  const int32_t sourceSize = HostObjectSize(uint32_t(block->paramA), HostObjectKind::kBuffer);
  const int32_t destinationSize = HostObjectSize(uint32_t(block->paramB), HostObjectKind::kBuffer);
  if (sourceSize < 0 || destinationSize < 0) {
    block->result = -1;
    return;
  }
  const int32_t length = block->paramC;
  const int32_t stored = block->paramD;
  const int64_t read = compress ? length : stored;
  const int64_t written = compress ? CompressedBound(second, length) : length;
  if (length < 0 || read < 0 || read > sourceSize || written > destinationSize) {
    block->result = -50;
    return;
  }
  const auto* source = static_cast<const uint8_t*>(
      HostObjectResolveRead(uint32_t(block->paramA), HostObjectKind::kBuffer));
  auto* destination =
      static_cast<uint8_t*>(HostObjectResolve(uint32_t(block->paramB), HostObjectKind::kBuffer));
  if (source == nullptr || destination == nullptr) {  // a read-only destination
    block->result = -1;
    return;
  }
  // The codecs read their source while they write: one buffer for both would
  // be overwritten under the reader.
  if (Overlap(source, read, destination, written)) {
    block->result = -50;
    return;
  }
  int32_t answer = 0;
  if (compress) {
    answer = second ? Lz3aCompress(source, destination, length, block->paramD)
                    : LzssCompress(source, destination, length, block->paramD);
  } else {
    answer = second ? Lz3aExpand(source, destination, length, stored)
                    : LzssExpand(source, destination, length, stored);
  }
  block->longOut = answer == -108 ? 0 : answer;
}

constexpr HostServiceRow kRows[] = {{434, &HandleOperation}, {441, &Codec}};

}  // namespace

std::span<const HostServiceRow> MemoryServiceRows() { return kRows; }

void ForgetMovedHandleData() {
  auto& lent = LentData();
  for (auto it = lent.begin(); it != lent.end();) {
    if (StillLent(it->first, it->second)) {
      ++it;
    } else {
      HostObjectRelease(it->second);
      it = lent.erase(it);
    }
  }
}

void ReleaseLentHandleData() {
  for (const auto& [handle, id] : LentData()) HostObjectRelease(id);
  LentData().clear();
}
