// The stored format texts the forms read and the pictures they show: the
// first byte of the input chooses what the rest is.
//   0  an indicator's parameter text (fields at ";")
//   1  a ":list,item" reference of a form text
//   2  a boolean display format, with a value of each kind
//   3  a picture value with its trailer, drawn in every display format
//
// Every reader keeps to the bytes it is given; a picture shorter than its
// header, or whose trailer does not fit, is drawn as the missing picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/controls/value_text.h"
#include "forms/objects/object_drawing.h"
#include "forms/objects/object_lists.h"
#include "language/values/value_cell.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void IndicatorText(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  double a, b, c, d;
  int16_t options = 0;
  std::string label;
  ParseIndicatorParameters(text, ";", &a, &b, &c, &d, &options, &label);
  Check(label.size() <= text.size());
  ParseIndicatorParameters(text, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void ListReference(const uint8_t* data, size_t size) {
  unsigned char p[256];
  p[0] = uint8_t(size > 255 ? 255 : size);
  std::memcpy(p + 1, data, p[0]);
  int32_t first = 0, second = 0;
  ParseColonNumberPair(p, &first, &second);
}

void BooleanFormat(const uint8_t* data, size_t size) {
  unsigned char format[256];
  format[0] = uint8_t(size > 255 ? 255 : size);
  std::memcpy(format + 1, data, format[0]);
  ValueCell cells[3];
  cells[0].type = kValBoolean;
  SetCellBoolean(cells[0], true);
  cells[1].type = kValBoolean;
  cells[2].type = kValLong;
  SetCellLong(cells[2], int32_t(size));
  for (const ValueCell& cell : cells) {
    std::string out;
    FormatValueForDisplay(cell, format, &out, nullptr);
  }
}

void PictureWithTrailer(const uint8_t* data, size_t size) {
  tbx::ResetPorts();
  const TbxPort port = TbxPortNew(TbxRect{0, 0, 48, 48}, 0);
  TbxPortSet(port);
  const TbxHandle picture = TbxHandleNew(int32_t(size));
  if (!picture) return;
  if (size > 0) std::memcpy(TbxHandleDeref(picture), data, size);
  for (int16_t format = 0; format <= 8; ++format)
    DrawPictureInFormat(picture, TbxRect{2, 2, 46, 46}, format, format == 4);
  Check(TbxHandleGetSize(picture) == int32_t(size));
  TbxHandleDispose(picture);
  TbxPortDispose(port);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 16)) return 0;
  const uint8_t* rest = data + 1;
  const size_t n = size - 1;
  switch (data[0] % 4) {
    case 0: IndicatorText(rest, n); break;
    case 1: ListReference(rest, n); break;
    case 2: BooleanFormat(rest, n); break;
    default: PictureWithTrailer(rest, n); break;
  }
  return 0;
}
