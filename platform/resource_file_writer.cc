#include "platform/resource_file_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/resource_file_format.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_swap.h"

namespace tbx {
namespace {

// The items of one type, in the order given.
struct TypeGroup {
  TbxResType type;
  std::vector<size_t> items;
};

std::vector<TypeGroup> GroupByType(const std::vector<ResourceFileItem>& items) {
  std::vector<TypeGroup> groups;
  for (size_t i = 0; i < items.size(); ++i) {
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const TypeGroup& g) { return g.type == items[i].type; });
    if (it == groups.end()) {
      groups.push_back({items[i].type, {}});
      it = groups.end() - 1;
    }
    it->items.push_back(i);
  }
  return groups;
}

void Append(std::vector<uint8_t>* out, const void* bytes, size_t count) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  out->insert(out->end(), p, p + count);
}

void AppendBE16(std::vector<uint8_t>* out, uint16_t v) {
  uint8_t b[2];
  TbxStoreBE16(b, v);
  Append(out, b, 2);
}

void AppendBE32(std::vector<uint8_t>* out, uint32_t v) {
  uint8_t b[4];
  TbxStoreBE32(b, v);
  Append(out, b, 4);
}

}  // namespace

OSErr BuildResourceFile(const std::vector<ResourceFileItem>& items, uint16_t fileAttributes,
                        const std::vector<uint8_t>& reserved, std::vector<uint8_t>* image,
                        std::vector<uint32_t>* dataOffsets) {
  const std::vector<TypeGroup> groups = GroupByType(items);
  if (groups.size() > 0x10000) return kAddResFailed;

  // Data area, in map order; each item's length word offset.
  std::vector<uint32_t> offsets(items.size());
  uint64_t dataLength = 0;
  for (const TypeGroup& group : groups) {
    if (group.items.size() > 0x10000) return kAddResFailed;
    for (size_t i : group.items) {
      if (dataLength > kResourceMaxDataOffset) return kAddResFailed;
      if (items[i].hasName && items[i].name.size() > 255) return kAddResFailed;
      offsets[i] = uint32_t(dataLength);
      dataLength += 4 + uint64_t(items[i].data.size());
    }
  }

  // Map: header, type list, reference lists, then names.  Reference-list
  // offsets count from the type list (at kResourceMapHeaderSize); the name
  // list offset counts from the map.
  const uint64_t typeListSize = 2 + uint64_t(groups.size()) * kResourceTypeEntrySize;
  const uint64_t nameList =
      kResourceMapHeaderSize + typeListSize + uint64_t(items.size()) * kResourceRefEntrySize;
  if (nameList > 0xFFFF) return kAddResFailed;

  std::vector<uint8_t> map(kResourceMapHeaderSize, 0);
  TbxStoreBE16(map.data() + 22, fileAttributes);
  TbxStoreBE16(map.data() + 24, uint16_t(kResourceMapHeaderSize));
  TbxStoreBE16(map.data() + 26, uint16_t(nameList));
  AppendBE16(&map, uint16_t(groups.size() - 1));  // 0xFFFF for no type
  uint64_t refList = typeListSize;
  for (const TypeGroup& group : groups) {
    AppendBE32(&map, group.type);
    AppendBE16(&map, uint16_t(group.items.size() - 1));
    AppendBE16(&map, uint16_t(refList));
    refList += group.items.size() * kResourceRefEntrySize;
  }
  std::vector<uint8_t> names;
  for (const TypeGroup& group : groups) {
    for (size_t i : group.items) {
      const ResourceFileItem& item = items[i];
      uint16_t nameOffset = kResourceNoName;
      if (item.hasName) {
        if (names.size() >= kResourceNoName) return kAddResFailed;
        nameOffset = uint16_t(names.size());
        names.push_back(uint8_t(item.name.size()));
        Append(&names, item.name.data(), item.name.size());
      }
      AppendBE16(&map, uint16_t(item.id));
      AppendBE16(&map, nameOffset);
      map.push_back(item.attributes);
      map.push_back(uint8_t(offsets[i] >> 16));
      map.push_back(uint8_t(offsets[i] >> 8));
      map.push_back(uint8_t(offsets[i]));
      AppendBE32(&map, 0);
    }
  }
  Append(&map, names.data(), names.size());

  const uint64_t total = kResourceDataStart + dataLength + map.size();
  if (total > 0xFFFFFFFFu) return kAddResFailed;

  ResourceFileHeader header;
  header.dataOffset = kResourceDataStart;
  header.dataLength = uint32_t(dataLength);
  header.mapOffset = uint32_t(kResourceDataStart + dataLength);
  header.mapLength = uint32_t(map.size());
  WriteResourceHeader(header, map.data());  // the map's copy of the header

  std::vector<uint8_t> out(kResourceDataStart, 0);
  WriteResourceHeader(header, out.data());
  if (!reserved.empty()) {
    std::memcpy(out.data() + kResourceHeaderSize, reserved.data(),
                std::min<size_t>(reserved.size(), kResourceReservedSize));
  }
  out.reserve(total);
  for (const TypeGroup& group : groups) {
    for (size_t i : group.items) {
      AppendBE32(&out, uint32_t(items[i].data.size()));
      Append(&out, items[i].data.data(), items[i].data.size());
    }
  }
  Append(&out, map.data(), map.size());

  *image = std::move(out);
  if (dataOffsets != nullptr) *dataOffsets = std::move(offsets);
  return kNoErr;
}

}  // namespace tbx
