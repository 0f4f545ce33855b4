// The format texts of the richer form objects: the first byte of the input
// chooses what the rest is.
//   0  a bevel button's format text, and a parameter text merged into it
//   1  a picture button's or picture menu's parameters
//   2  a tab's ":list,item" reference
//   3  an indicator's parameters, and the value the mouse gives over them
//
// Every field and number stays within its bounds: at most 49 bevel fields,
// cells of at most 256 by 256, the reference's numbers within 16 bits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "forms/controls/indicator_tracking.h"
#include "forms/controls/picture_buttons.h"
#include "forms/controls/tab_control.h"
#include "forms/objects/object_drawing.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void BevelFormat(const std::string& text) {
  const size_t half = text.size() / 2;
  VI_BevelInfoBlock block;
  ParseBevelFormat(text.substr(0, half), ";", &block);
  Check(block.count >= 0 && block.count <= 49);
  const std::string merged = ParamStringMerger(text.substr(0, half), text.substr(half));
  size_t fields = 1;
  for (char c : merged) fields += c == ';';
  Check(fields <= 49);
}

void PictureParameters(const std::string& text) {
  for (bool menu : {false, true}) {
    VPictureButtonInfoBlock block;
    block.Parse(text, menu);
    Check(block.parsed == 1);
    Check(block.columns >= 0 && block.columns <= 256 && block.rows >= 0 && block.rows <= 256);
    Check(block.ticks >= 0 && block.variable.size() <= 255);
    Check(PictureButtonFrames(block) >= 1);
    for (int32_t n = -1; n <= block.columns * block.rows + 1 && n < 70000; n += 97) {
      TbxRect cell;
      if (PictureCellRect(n, TbxRect{0, 0, 100, 100}, block.columns, block.rows, &cell))
        Check(cell.left >= 0 && cell.right <= 100 && cell.top >= 0 && cell.bottom <= 100);
    }
  }
}

void TabReference(const std::string& text) {
  const std::string out = ResolveListItemReference(text);
  (void)out;
}

void IndicatorScaleAt(const std::string& text) {
  IndicatorScale s;
  double third = 0;
  ParseIndicatorParameters(text, ";", &s.minimum, &s.maximum, &third, nullptr, &s.flags, nullptr);
  if (IsNotGivenReal(s.minimum)) s.minimum = 0;
  if (IsNotGivenReal(s.maximum)) s.maximum = 100;
  s.step = IsNotGivenReal(third) ? 0 : third;
  for (uint8_t kind : {12, 13, 14})
    IndicatorValueAt(kind, TbxRect{0, 0, 20, 100}, s, TbxPoint{10, int16_t(text.size() % 120)});
  InsetRectForScaleLabels(TbxRect{0, 0, 20, 100}, s.flags, 15, 40);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 14)) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0: BevelFormat(text); break;
    case 1: PictureParameters(text); break;
    case 2: TabReference(text); break;
    default: IndicatorScaleAt(text); break;
  }
  return 0;
}
