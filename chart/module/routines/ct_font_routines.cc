#include "chart/module/routines/ct_font_routines.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "chart/module/routines/ct_routine_args.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_fonts.h"

namespace {

constexpr int16_t kErrNoFont = 64;

// Font names are the same without regard to case or diacritics.
bool SameName(const std::string& a, const std::string& b) {
  return CtSameName(reinterpret_cast<const uint8_t*>(a.data()), int32_t(a.size()),
                    reinterpret_cast<const uint8_t*>(b.data()), int32_t(b.size()));
}

}  // namespace

int16_t CtGetFontName(CtArea* /*defaultArea*/, int32_t* result, CtRoutineParams params) {
  auto* out = reinterpret_cast<uint8_t*>(result);
  out[0] = 0;
  const int16_t font = CtReadInteger(params[0]);
  if (font < 0) return kErrNoFont;
  const std::string name = TbxFontGetName(font);
  if (name.empty()) return kErrNoFont;
  const size_t n = std::min<size_t>(name.size(), 255);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, name.data(), n);
  return 0;
}

int16_t CtGetFontNumber(CtArea* /*defaultArea*/, int32_t* result, CtRoutineParams params) {
  *result = kCtUndefined;
  uint8_t given[256];
  CtReadPString(params[0], given);
  const std::string name(reinterpret_cast<const char*>(given + 1), given[0]);
  if (name.empty()) return kErrNoFont;
  const int16_t font = TbxFontGetNumber(name);
  // The font system may answer a substitute's number: the name read back
  // must be the one asked for.
  if (!SameName(TbxFontGetName(font), name)) return kErrNoFont;
  *result = font;
  return 0;
}
