#include "resources/runtime/number_settings.h"

namespace {
NumberSettings gSettings;
}  // namespace

NumberSettings& CurrentNumberSettings() { return gSettings; }

void ResetNumberSettings() { gSettings = NumberSettings{}; }

void SetNumberFormatCharacters(const uint8_t* bytes, int32_t count) {
  uint16_t c[10] = {};
  for (int32_t i = 0; bytes && i < count && i < 10; ++i) c[i] = bytes[i];
  gSettings.format = {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9]};
}

int16_t EffectiveRoundingDigits() {
  return gSettings.roundingDigits < 1 ? int16_t(5) : gSettings.roundingDigits;
}
