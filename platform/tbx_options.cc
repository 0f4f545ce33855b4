// The recorded layer options, file defaults and native styles.
#include "platform/tbx_options.h"

#include <map>

namespace {

struct OptionState {
  std::map<int32_t, int32_t> options;
  OSType creator = 0;
  std::optional<TbxNativeStyle> style;
  int32_t styles = 0;
};

OptionState& State() {
  static OptionState state;
  return state;
}

}  // namespace

void TbxLayerOptionSet(int32_t option, int32_t value) { State().options[option] = value; }

int32_t TbxLayerOptionGet(int32_t option) {
  auto it = State().options.find(option);
  return it == State().options.end() ? 0 : it->second;
}

void TbxFileDefaultSet(int16_t selector, int32_t /*unused*/, OSType code) {
  if (selector == 1) State().creator = code;
}

OSType TbxFileDefaultCreator() { return State().creator; }

void TbxNativeStyleSet(const TbxNativeStyle& style) {
  State().style = style;
  ++State().styles;
}

namespace tbx {

std::optional<TbxNativeStyle> LastNativeStyle() { return State().style; }
int32_t NativeStyleCount() { return State().styles; }
void ResetLayerOptions() { State() = OptionState{}; }

}  // namespace tbx
