#include "resources/runtime/real_format_mask.h"

#include <cstring>

#include "resources/runtime/real_format_chars.h"

namespace {
constexpr int kMaskMax = 80;
// The placeholder whose unfilled run is taken out of the result.
constexpr unsigned char kRemovedPlaceholder = '#';
}  // namespace

void ApplyTextMask(TbxPString text, TbxConstPString mask) {
  const int maskLength = mask[0] > kMaskMax ? kMaskMax : mask[0];
  const int textLength = text[0] > kMaskMax ? kMaskMax : text[0];
  if (maskLength <= 1 || textLength == 0) return;
  const NumberFormatCharacters& fc = CurrentNumberSettings().format;

  unsigned char work[kMaskMax];
  bool filled[kMaskMax] = {};
  std::memcpy(work, mask + 1, size_t(maskLength));
  int next = textLength;  // characters of the text still to place, from its end
  for (int i = maskLength - 1; i >= 0 && next > 0; --i) {
    if (!IsDigitPlaceholder(work[i], fc)) continue;
    work[i] = text[next--];
    filled[i] = true;
  }
  int first = -1, last = -1;
  for (int i = 0; i < maskLength; ++i) {
    if (filled[i] || work[i] != kRemovedPlaceholder) continue;
    if (first < 0) first = i;
    last = i;
  }
  int n = 0;
  for (int i = 0; i < maskLength; ++i) {
    if (first >= 0 && i >= first && i <= last) continue;
    text[1 + n++] = work[i];
  }
  text[0] = uint8_t(n);
}
