#include "platform/resource_file_format.h"

#include "platform/tbx_resources.h"
#include "platform/tbx_swap.h"

namespace tbx {
namespace {

// True when [offset, offset + length) lies inside [0, limit); 64-bit so that no
// sum of 32-bit fields can wrap.
bool Inside(uint64_t offset, uint64_t length, uint64_t limit) {
  return offset <= limit && length <= limit - offset;
}

uint32_t Load24(const uint8_t* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }

}  // namespace

OSErr ReadResourceHeader(const uint8_t* bytes, int64_t fileLength, ResourceFileHeader* header) {
  if (fileLength < int64_t(kResourceHeaderSize)) return kMapReadErr;
  ResourceFileHeader h;
  h.dataOffset = TbxLoadBE32(bytes);
  h.mapOffset = TbxLoadBE32(bytes + 4);
  h.dataLength = TbxLoadBE32(bytes + 8);
  h.mapLength = TbxLoadBE32(bytes + 12);
  const uint64_t limit = uint64_t(fileLength);
  if (!Inside(h.dataOffset, h.dataLength, limit)) return kMapReadErr;
  if (!Inside(h.mapOffset, h.mapLength, limit)) return kMapReadErr;
  if (h.mapLength < kResourceMapHeaderSize) return kMapReadErr;
  *header = h;
  return kNoErr;
}

void WriteResourceHeader(const ResourceFileHeader& header, uint8_t* bytes) {
  TbxStoreBE32(bytes, header.dataOffset);
  TbxStoreBE32(bytes + 4, header.mapOffset);
  TbxStoreBE32(bytes + 8, header.dataLength);
  TbxStoreBE32(bytes + 12, header.mapLength);
}

OSErr ParseResourceMap(const uint8_t* map, size_t mapLength, uint32_t dataLength,
                       ResourceMapContents* out) {
  if (mapLength < kResourceMapHeaderSize) return kMapReadErr;
  ResourceMapContents contents;
  contents.fileAttributes = TbxLoadBE16(map + 22);
  const uint32_t typeList = TbxLoadBE16(map + 24);
  const uint32_t nameList = TbxLoadBE16(map + 26);
  if (!Inside(typeList, 2, mapLength)) return kMapReadErr;
  // The count is stored minus one, so 0xFFFF (-1) is an empty list.
  const uint32_t typeCount = uint16_t(TbxLoadBE16(map + typeList) + 1);
  if (!Inside(typeList + 2, uint64_t(typeCount) * kResourceTypeEntrySize, mapLength)) {
    return kMapReadErr;
  }
  for (uint32_t t = 0; t < typeCount; ++t) {
    const uint8_t* typeEntry = map + typeList + 2 + t * kResourceTypeEntrySize;
    const TbxResType type = TbxLoadBE32(typeEntry);
    const uint32_t count = uint32_t(TbxLoadBE16(typeEntry + 4)) + 1;
    const uint32_t refList = typeList + TbxLoadBE16(typeEntry + 6);
    if (!Inside(refList, uint64_t(count) * kResourceRefEntrySize, mapLength)) return kMapReadErr;
    for (uint32_t r = 0; r < count; ++r) {
      const uint8_t* ref = map + refList + r * kResourceRefEntrySize;
      ResourceMapEntry entry;
      entry.type = type;
      entry.id = int16_t(TbxLoadBE16(ref));
      const uint16_t nameOffset = TbxLoadBE16(ref + 2);
      entry.attributes = ref[4];
      entry.dataOffset = Load24(ref + 5);
      if (!Inside(entry.dataOffset, 4, dataLength)) return kMapReadErr;
      if (nameOffset != kResourceNoName) {
        const uint64_t at = uint64_t(nameList) + nameOffset;
        if (!Inside(at, 1, mapLength) || !Inside(at + 1, map[at], mapLength)) return kMapReadErr;
        entry.hasName = true;
        entry.name.assign(reinterpret_cast<const char*>(map + at + 1), map[at]);
      }
      contents.entries.push_back(std::move(entry));
    }
  }
  *out = std::move(contents);
  return kNoErr;
}

OSErr CheckResourceDataLength(uint32_t dataOffset, uint32_t length, uint32_t dataLength) {
  return Inside(uint64_t(dataOffset) + 4, length, dataLength) ? OSErr(kNoErr) : OSErr(kMapReadErr);
}

OSErr ParseResourceFileImage(const uint8_t* bytes, size_t size, ResourceFileImageContents* out) {
  ResourceFileImageContents contents;
  OSErr err = ReadResourceHeader(bytes, int64_t(size), &contents.header);
  if (err != kNoErr) return err;
  const ResourceFileHeader& h = contents.header;
  err = ParseResourceMap(bytes + h.mapOffset, h.mapLength, h.dataLength, &contents.map);
  if (err != kNoErr) return err;
  const uint8_t* data = bytes + h.dataOffset;
  for (const ResourceMapEntry& entry : contents.map.entries) {
    const uint32_t length = TbxLoadBE32(data + entry.dataOffset);
    err = CheckResourceDataLength(entry.dataOffset, length, h.dataLength);
    if (err != kNoErr) return err;
    const uint8_t* start = data + entry.dataOffset + 4;
    contents.data.emplace_back(start, start + length);
  }
  *out = std::move(contents);
  return kNoErr;
}

}  // namespace tbx
