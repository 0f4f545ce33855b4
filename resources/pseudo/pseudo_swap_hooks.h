// Where the byte-order converters plug into pseudo resource files.
//
// A file of the other byte order is converted as it is read and written.  The
// format's own structures (header, page table, map, block headers) are turned
// around here; resource data is converted by its type's swapper, and the header
// may go through the numbered template 1 instead of the built-in conversion.
// Both converters belong to the byte-swap layer, which installs them at
// start-up; until then resource data of a foreign-order file is read and written
// as stored, and the header is converted by the built-in rule (seven 32-bit
// integers, then 8 bytes left alone).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

struct PseudoSwapHooks {
  // Convert `size` bytes of resource data of `type` in place, from file order
  // to native order (after reading) or back (before writing; the data are
  // converted back after the write).  `convert` is true for a foreign-order
  // file only.  Result: whether the type is known (unknown types stay as they
  // are); the pseudo layer does not act on it.
  bool (*from_file)(bool convert, TbxResType type, int32_t size, void* data) = nullptr;
  bool (*to_file)(bool convert, TbxResType type, int32_t size, void* data) = nullptr;
  // Apply byte-swap template `number` in place within `size` bytes; `native`
  // is -1 for a native-order file (nothing to do), 0 otherwise; *consumed
  // (may be null) gets the bytes the template covered.  0, or -193 when the
  // template ran past size.  Used for template 1, the header.
  int16_t (*template_from_file)(int32_t number, void* buffer, int32_t native, int32_t* consumed,
                                int32_t size) = nullptr;
  int16_t (*template_to_file)(int32_t number, void* buffer, int32_t native, int32_t* consumed,
                              int32_t size) = nullptr;
};

// Replaces the converters (absent members: none).
void SetPseudoSwapHooks(const PseudoSwapHooks& hooks);
const PseudoSwapHooks& GetPseudoSwapHooks();

// The header's template number.
constexpr int32_t kPseudoHeaderTemplate = 1;
