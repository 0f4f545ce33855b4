// Byte helpers shared by the structure resource operations and the table
// arrangement: copies of resource data, native-order fields, and the checked
// reading of the table directory and of table descriptors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/tbx_types.h"

namespace structure_int {

// 0 when the field lies outside b.
uint16_t Get16(const std::vector<uint8_t>& b, size_t at);
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v);
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v);
// A copy of the handle's data (empty for a null or empty handle).
std::vector<uint8_t> BytesOf(TbxHandle h);
// Resizes h to the bytes and fills it; false when the resize failed.
bool SetBytes(TbxHandle h, const std::vector<uint8_t>& bytes);
// A new handle (the caller's) holding the bytes; null (ResErrorCode -108).
TbxHandle NewHandleWith(const std::vector<uint8_t>& bytes);
// The directory's table count; -1 when the head or the entries it claims do
// not fit in the data.
int16_t TableCount(const std::vector<uint8_t>& dir);
// The 'FIQz' id of table 1..TableCount.
int16_t TableDescriptorId(const std::vector<uint8_t>& dir, int16_t table);
// The descriptor's field count, limited to the fields its data hold.
int16_t FieldCount(const std::vector<uint8_t>& desc);
// Offset of field 1..count in a descriptor.
size_t FieldOffset(int16_t field);

}  // namespace structure_int
