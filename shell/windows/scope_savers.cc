#include "shell/windows/scope_savers.h"

namespace {

void SetColor(const TbxPortColor& color, bool fore) {
  switch (color.source) {
    case TbxColorSource::kRGB:
      fore ? TbxRGBForeColor(color.rgb) : TbxRGBBackColor(color.rgb);
      break;
    case TbxColorSource::kClassic:
      fore ? TbxForeColorIndexed(color.index) : TbxBackColorIndexed(color.index);
      break;
    case TbxColorSource::kPalette:
      fore ? TbxPaletteForeColor(int16_t(color.index)) : TbxPaletteBackColor(int16_t(color.index));
      break;
  }
}

}  // namespace

StPortSetter::StPortSetter(TbxPort port) : saved_(TbxPortGet()) { TbxPortSet(port); }
StPortSetter::~StPortSetter() { TbxPortSet(saved_); }

RGBSaver::RGBSaver() : fore_(TbxPortForeColor()), back_(TbxPortBackColor()) {}
RGBSaver::~RGBSaver() {
  SetColor(fore_, true);
  SetColor(back_, false);
}
