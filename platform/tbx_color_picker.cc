#include "platform/tbx_color_picker.h"

#include "platform/tbx_script.h"

namespace {

std::vector<tbx::ColorPickRequest>& Requests() {
  static std::vector<tbx::ColorPickRequest> requests;
  return requests;
}

}  // namespace

bool TbxColorPick(TbxConstPString prompt, const TbxColor48& start, TbxColor48* out) {
  std::string text;
  if (prompt != nullptr) text.assign(reinterpret_cast<const char*>(prompt + 1), prompt[0]);
  Requests().push_back({text, start});
  uint32_t rgb = 0;
  if (!tbx::TakeColorAnswer(&rgb)) return false;
  // 8-bit components become 16-bit ones (times 257).
  *out = TbxColor48{uint16_t(((rgb >> 16) & 0xFF) * 257), uint16_t(((rgb >> 8) & 0xFF) * 257),
                    uint16_t((rgb & 0xFF) * 257)};
  return true;
}

namespace tbx {

const std::vector<ColorPickRequest>& ColorPickRequests() { return Requests(); }
void ResetColorPicks() { Requests().clear(); }

}  // namespace tbx
