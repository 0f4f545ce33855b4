// Decodes the input as every pattern, icon and cursor resource kind.
//
// Each decoder reads only the bytes given (the sanitizers catch a read past
// them), and whatever it accepts is a pixel map whose rows and data hold its
// bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/tbx_icons.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TbxPattern pattern;
  TbxPatternDecode(data, size, &pattern);
  for (int16_t index : {int16_t(1), int16_t(2), int16_t(100)}) {
    TbxPatternListDecode(data, size, index, &pattern);
    TbxPixMap small;
    if (TbxSmallIconDecode(data, size, index, &small) == kNoErr) Check(TbxPixMapValid(small));
  }
  TbxPixMap icon, mask;
  if (TbxIconListDecode(data, size, &icon, &mask) == kNoErr) {
    Check(TbxPixMapValid(icon) && TbxPixMapValid(mask));
  }
  TbxCursor cursor;
  if (TbxCursorDecode(data, size, &cursor) == kNoErr) {
    Check(TbxPixMapValid(cursor.data) && cursor.hotSpot.v >= 0 && cursor.hotSpot.v < 16);
  }
  TbxColorIcon colour;
  if (TbxColorIconDecode(data, size, &colour) == kNoErr) {
    Check(TbxPixMapValid(colour.pixels) && TbxPixMapValid(colour.mask) &&
          TbxPixMapValid(colour.bitmap));
  }
  return 0;
}
