#include "language/forms/form_fonts.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "language/forms/flat_form_reader.h"
#include "language/forms/object_records.h"
#include "platform/tbx_fonts.h"

namespace {

using FontMap = std::vector<std::pair<int16_t, int16_t>>;  // stored, local

// Each entry's stored number and local number; false when damaged.
bool ReadFontTable(const uint8_t* table, int32_t size, FontMap* map) {
  if (!table || size < 2) return false;
  int16_t count = 0;
  std::memcpy(&count, table, 2);
  // An entry takes at least 4 bytes: its number, a length byte, padding.
  if (count < 0 || count > (size - 2) / 4) return false;
  int32_t at = 2;
  for (int16_t i = 0; i < count; ++i) {
    if (at > size - 3) return false;
    int16_t stored = 0;
    std::memcpy(&stored, table + at, 2);
    const int32_t length = table[at + 2];
    const int32_t end = at + 2 + ((length + 2) / 2) * 2;
    if (end > size) return false;
    const std::string name(reinterpret_cast<const char*>(table + at + 3), size_t(length));
    map->emplace_back(stored, TbxFontGetNumber(name));
    at = end;
  }
  return true;
}

int32_t FontFieldOf(uint8_t kind) {
  switch (kind) {
    case kFormObjField: return kFieldFontNumber;
    case kFormObjText:
    case kFormObjGroupBox: return kTextFontNumber;
    case kFormObjVariable: return kVarFontNumber;
    default: return -1;
  }
}

void RenumberChain(TbxHandle first, const FontMap& map) {
  int guard = 0;  // a chain that loops is walked no further than any real form
  for (TbxHandle h = first; h && guard < 1 << 20; h = ObjGetHandle(h, kObjNext), ++guard) {
    const int32_t at = FontFieldOf(ObjGet8(h, kObjType));
    if (at < 0) continue;
    const int16_t stored = ObjGet16(h, at);
    for (const auto& [from, to] : map) {
      if (from != stored) continue;
      ObjPut16(h, at, to);
      break;
    }
  }
}

}  // namespace

OSErr RenumberFormFonts(TbxHandle form, const uint8_t* table, int32_t size) {
  FontMap map;
  if (!ReadFontTable(table, size, &map)) return kFormResourceErr;
  const int16_t pages = ObjGet16(form, kFormPageCount);
  for (int32_t page = 0; page <= pages; ++page)
    RenumberChain(ObjGetHandle(form, kFormPages + 8 * page), map);
  return 0;
}
