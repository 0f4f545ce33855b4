#include "processes/app_font.h"

#include "platform/tbx_fonts.h"

namespace {

constexpr int16_t kDefaultSize = 12;

}  // namespace

int16_t AppFontNumber = TbxFontGetAppFont();
int16_t AppFontSize = kDefaultSize;
int16_t AppLineHeight = 0;

void SetAppFont(int16_t number, int16_t size) {
  AppFontNumber = number;
  AppFontSize = size;
  const TbxFontMetrics m = TbxFontMetricsOf(number, size, 0);
  AppLineHeight = int16_t(m.ascent + m.descent + m.leading);
}
