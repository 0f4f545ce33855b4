#include "chart/module/support/ct_module_resources.h"

#include <cstring>

#include "platform/tbx_fonts.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

// Modifier bits of the platform's input state.
constexpr uint16_t kCommandBit = 0x100;
constexpr uint16_t kShiftBit = 0x200;
constexpr uint16_t kOptionBit = 0x800;
constexpr uint16_t kControlBit = 0x1000;

// A copy of a resource's bytes (at most max); the count copied.
int32_t ReadResource(TbxResType type, int16_t id, uint8_t* out, int32_t max) {
  TbxHandle h = TbxResourceGet(type, id);
  if (!h) return 0;
  const int32_t size = TbxHandleGetSize(h);
  const int32_t count = size < max ? size : max;
  const uint8_t state = TbxHandleGetState(h);
  TbxHandleLock(h);
  if (count > 0) std::memcpy(out, TbxHandleDeref(h), size_t(count));
  TbxHandleSetState(h, state);
  TbxResourceRelease(h);
  return count > 0 ? count : 0;
}

int16_t BigEndian16(const uint8_t* p) { return int16_t((p[0] << 8) | p[1]); }

}  // namespace

void CtLoadPrefs(uint8_t prefs[20]) {
  std::memset(prefs, 0, 20);
  if (ReadResource(TbxFourCC("DPRF"), kCtModuleResourceId, prefs, 20) == 20) return;
  std::memset(prefs, 0, 20);
  static const uint8_t kMark[] = {4, '(', 'C', 'T', ')'};
  std::memcpy(prefs + 2, kMark, sizeof kMark);
}

void CtLoadMenuStripMetrics(CtMenuStripMetrics* out) {
  *out = CtMenuStripMetrics{};
  uint8_t bytes[14];
  if (ReadResource(TbxFourCC("MSTL"), kCtModuleResourceId, bytes, 14) == 14) {
    out->height = BigEndian16(bytes);
    out->font = BigEndian16(bytes + 2);
    out->size = BigEndian16(bytes + 4);
    out->spacing = BigEndian16(bytes + 6);
    out->descentOffset = BigEndian16(bytes + 8);
    out->spare = BigEndian16(bytes + 10);
    out->style = bytes[12];
  }
  // The menu font is the system font at 12 points.
  out->font = kTbxSystemFont;
  out->size = 12;
  const TbxFontMetrics metrics = TbxFontMetricsOf(out->font, out->size, out->style);
  if (out->spacing == -1)
    out->spacing = int16_t(2 * TbxTextWidthOf(out->font, out->size, out->style, " ", 1));
  if (out->descentOffset == -1) out->descentOffset = int16_t(metrics.descent + 1);
  if (out->height == -1) out->height = int16_t(metrics.ascent + metrics.descent + 2);
}

int16_t CtCharOfList(int16_t item, int16_t listId) {
  uint8_t bytes[258];
  const int32_t size = ReadResource(TbxFourCC("CHR#"), listId, bytes, sizeof bytes);
  if (size < 2) return 0;
  const int16_t count = BigEndian16(bytes);
  // The count is believed only as far as the resource holds characters.
  if (item < 1 || item > count || 1 + item >= size) return 0;
  return bytes[1 + item];
}

void CtLoadTemplateFlags(uint8_t flags[2]) {
  flags[0] = flags[1] = 1;
  uint8_t bytes[2];
  if (ReadResource(TbxFourCC("Tmpl"), kCtModuleResourceId, bytes, 2) == 2) {
    flags[0] = bytes[0];
    flags[1] = bytes[1];
  }
}

bool CtShiftKey() { return (TbxInputModifiers() & kShiftBit) != 0; }
bool CtOptionKey() { return (TbxInputModifiers() & kOptionBit) != 0; }
bool CtCommandKey() { return (TbxInputModifiers() & kCommandBit) != 0; }
bool CtControlKey() { return (TbxInputModifiers() & kControlBit) != 0; }

void CtShiftOptionKeys(bool* shift, bool* option) {
  const uint16_t modifiers = TbxInputModifiers();
  *shift = (modifiers & kShiftBit) != 0;
  *option = (modifiers & kOptionBit) != 0;
}

void CtModifierKeys(bool* shift, bool* option, bool* command, bool* control) {
  const uint16_t modifiers = TbxInputModifiers();
  *shift = (modifiers & kShiftBit) != 0;
  *option = (modifiers & kOptionBit) != 0;
  *command = (modifiers & kCommandBit) != 0;
  *control = (modifiers & kControlBit) != 0;
}

void CtPlaceholderMinSize(int16_t* width, int16_t* height) {
  *width = 300;
  *height = 150;
}
