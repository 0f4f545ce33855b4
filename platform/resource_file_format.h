// The classic resource-file layout: reading and checking the header and the map.
// (Writing: resource_file_writer.h.  Worked example: doc/formats/resource_file.md.)
//
// All numbers are big-endian; offsets and lengths are in bytes.
//
// Header, at 0 (16 bytes; then 240 reserved bytes up to the data in files
// written here, kept as found on update):
//    0  4  offset of the data area from the start of the file
//    4  4  offset of the map from the start of the file
//    8  4  length of the data area
//   12  4  length of the map
// Data area: per resource, a 4-byte length followed by that many bytes.
// Map:
//    0 16  copy of the header (not read)
//   16  4  reserved (0)
//   20  2  reserved (0)
//   22  2  file attributes (kept as found)
//   24  2  offset of the type list from the start of the map
//   26  2  offset of the name list from the start of the map
// Type list, at the type list offset:
//    0  2  number of types minus one (0xFFFF: no type)
//    2  8  per type: 4 type code, 2 number of its resources minus one,
//          2 offset of its reference list from the start of the type list
// Reference list, 12 bytes per resource:
//    0  2  id (signed)
//    2  2  offset of the name from the start of the name list (0xFFFF: none)
//    4  1  attributes
//    5  3  offset of the resource's length word from the start of the data area
//    8  4  reserved (0)
// Name list: each name a length byte followed by that many Mac Roman bytes.
//
// Validity: the data area and the map lie inside the file; the type list, every
// reference list and every name lie inside the map; every data offset leaves
// room for the length word inside the data area, and the length word leaves its
// bytes inside the data area (checked when the data is read).  Anything else is
// kMapReadErr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbx_types.h"

namespace tbx {

constexpr uint32_t kResourceHeaderSize = 16;
constexpr uint32_t kResourceDataStart = 256;  // where files written here put the data
constexpr uint32_t kResourceReservedSize = kResourceDataStart - kResourceHeaderSize;
constexpr uint32_t kResourceMapHeaderSize = 28;
constexpr uint32_t kResourceTypeEntrySize = 8;
constexpr uint32_t kResourceRefEntrySize = 12;
constexpr uint16_t kResourceNoName = 0xFFFF;
constexpr uint32_t kResourceMaxDataOffset = 0xFFFFFF;  // 3 bytes in the reference

struct ResourceFileHeader {
  uint32_t dataOffset = 0;
  uint32_t mapOffset = 0;
  uint32_t dataLength = 0;
  uint32_t mapLength = 0;
};

// One resource as the map describes it.
struct ResourceMapEntry {
  TbxResType type = 0;
  int16_t id = 0;
  uint8_t attributes = 0;
  bool hasName = false;
  std::string name;         // Mac Roman, at most 255 bytes
  uint32_t dataOffset = 0;  // of the length word, from the start of the data area
};

// The map of a file: its entries grouped by type, types in map order.
struct ResourceMapContents {
  uint16_t fileAttributes = 0;
  std::vector<ResourceMapEntry> entries;
};

// Reads the 16 header bytes and checks that the data area and the map lie
// inside a file of fileLength bytes and that the map can hold its own header
// and the type count.  kMapReadErr otherwise (*header then untouched).
OSErr ReadResourceHeader(const uint8_t* bytes, int64_t fileLength, ResourceFileHeader* header);
// Stores the header in its 16 bytes.
void WriteResourceHeader(const ResourceFileHeader& header, uint8_t* bytes);

// Parses and checks a map of mapLength bytes against a data area of dataLength
// bytes.  kMapReadErr for anything outside (then *out is untouched).
OSErr ParseResourceMap(const uint8_t* map, size_t mapLength, uint32_t dataLength,
                       ResourceMapContents* out);

// Checks the length word found at dataOffset: its bytes must end inside the
// data area.  kNoErr or kMapReadErr.
OSErr CheckResourceDataLength(uint32_t dataOffset, uint32_t length, uint32_t dataLength);

// A whole file held in memory, parsed and checked: its header, map, and the
// bytes of every entry (data[i] belongs to map.entries[i]).
struct ResourceFileImageContents {
  ResourceFileHeader header;
  ResourceMapContents map;
  std::vector<std::vector<uint8_t>> data;
};
OSErr ParseResourceFileImage(const uint8_t* bytes, size_t size, ResourceFileImageContents* out);

}  // namespace tbx
