#include "commands/host/drag_property_services.h"

#include <cstring>
#include <vector>

#include "platform/tbx_memory.h"

namespace {

HostDragCarrier gWindows;
HostDragCarrier gAreas;

// The block's layout (native order): version at 0, the flavour count at 24,
// the entries of 70 bytes from 26.
constexpr int32_t kHeaderBytes = 26;
constexpr int32_t kCountAt = 24;
constexpr int32_t kEntryBytes = 70;

// The description's bytes; false when the handle is none of ours.
bool ReadDescription(uint32_t id, std::vector<uint8_t>* out) {
  const TbxHandle h{id};
  if (!h || !TbxHandleIsValid(h)) return false;
  const int32_t size = TbxHandleGetSize(h);
  if (size <= 0) return false;
  const uint8_t state = TbxHandleGetState(h);
  TbxHandleLock(h);
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(h));
  out->assign(bytes, bytes + size);
  TbxHandleSetState(h, state);
  return true;
}

// 524: the description is checked before anything is looked for, so that
// one that is not a block of version 1 changes nothing and answers 0.
void ServeSetProperties(PluginParamBlock* block) {
  std::vector<uint8_t> description;
  if (block->pointer != 0) {
    if (!ReadDescription(block->pointer, &description) ||
        !IsDragPropertiesBlock(description.data(), int32_t(description.size())))
      return;
  }
  const uint8_t* bytes = description.empty() ? nullptr : description.data();
  const auto size = int32_t(description.size());
  for (const HostDragCarrier* carrier : {&gWindows, &gAreas})
    if (carrier->set != nullptr && carrier->set(block->paramA, bytes, size)) return;
  block->result = -1;
}

// 525: pointer is a new handle of the block, 0 when the carrier has none.
void ServeGetProperties(PluginParamBlock* block) {
  block->pointer = 0;
  for (const HostDragCarrier* carrier : {&gWindows, &gAreas}) {
    TbxHandle copy;
    if (carrier->get != nullptr && carrier->get(block->paramA, &copy)) {
      block->pointer = copy.id;
      return;
    }
  }
  block->result = -1;
}

constexpr HostServiceRow kRows[] = {{524, &ServeSetProperties}, {525, &ServeGetProperties}};

}  // namespace

bool IsDragPropertiesBlock(const uint8_t* block, int32_t size) {
  if (block == nullptr || size < kHeaderBytes) return false;
  uint16_t version = 0, count = 0;
  std::memcpy(&version, block, 2);
  std::memcpy(&count, block + kCountAt, 2);
  return version == 1 && int64_t(kHeaderBytes) + int64_t(count) * kEntryBytes <= size;
}

void SetLanguageWindowDragCarrier(const HostDragCarrier& carrier) { gWindows = carrier; }
void SetAreaObjectDragCarrier(const HostDragCarrier& carrier) { gAreas = carrier; }

std::span<const HostServiceRow> DragPropertyServiceRows() { return kRows; }
