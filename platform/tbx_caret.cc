// The caret time and the blink counted on it.
#include "platform/tbx_caret.h"

#include <optional>

#include "platform/tbx_back_end.h"
#include "platform/tbx_time.h"

namespace tbx {
namespace {

std::optional<uint32_t> gCaretTicks;  // set in place of the back end's

}  // namespace

void SetCaretTicks(uint32_t ticks) { gCaretTicks = ticks; }
void ResetCaretTicks() { gCaretTicks.reset(); }

void CaretBlink::Restart() {
  since_ = TbxTickCount();
  shown_ = true;
}

bool CaretBlink::Step() {
  const uint32_t ticks = TbxCaretTicks();
  const bool shown = ticks == 0 || (TbxTickCount() - since_) / ticks % 2 == 0;
  if (shown == shown_) return false;
  shown_ = shown;
  return true;
}

}  // namespace tbx

uint32_t TbxCaretTicks() {
  if (tbx::gCaretTicks) return *tbx::gCaretTicks;
  if (TbxBackEndCurrent() != TbxBackEnd::kX11 || tbx::ClockIsFixed()) return 0;
  return tbx::kDisplayCaretTicks;
}
