// Writing the classic resource-file layout (the table is in resource_file_format.h;
// a worked example in doc/formats/resource_file.md).  Shared by the platform's
// resource manager and the build's resource compiler, so that both write the
// same bytes for the same resources.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbx_types.h"

namespace tbx {

// One resource to write; data in file order.
struct ResourceFileItem {
  TbxResType type = 0;
  int16_t id = 0;
  uint8_t attributes = 0;  // stored as given
  bool hasName = false;
  std::string name;  // Mac Roman, at most 255 bytes
  std::vector<uint8_t> data;
};

// Builds a whole file in *image: the header, the reserved bytes from 16 to 256
// (reserved, zero-filled or cut to 240 bytes), the data area from 256, and the
// map after it.  Types are laid out in order of their first item, and a type's
// resources in the order of the items; names in the same order.  The map's
// header copy repeats the file header.  When dataOffsets is given, it gets, per
// item, the offset of its length word from the start of the data area.
// kAddResFailed when the resources do not fit the layout (a data offset past 24
// bits, a name longer than 255 bytes, more than 65536 resources of a type, a
// reference list or the name list beyond a 16-bit offset, or a file of 4 GiB);
// *image and *dataOffsets are then untouched.
OSErr BuildResourceFile(const std::vector<ResourceFileItem>& items, uint16_t fileAttributes,
                        const std::vector<uint8_t>& reserved, std::vector<uint8_t>* image,
                        std::vector<uint32_t>* dataOffsets = nullptr);

}  // namespace tbx
