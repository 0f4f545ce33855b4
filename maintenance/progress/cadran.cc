#include "maintenance/progress/cadran.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/context/engine_services.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_time.h"
#include "resources/runtime/string_lists.h"

namespace {

struct KindTitle {
  uint8_t kind;
  int16_t list, index;
};
constexpr KindTitle kTitles[] = {{6, 58, 1},    {7, 25, 5},   {8, 25, 6},   {22, 25, 6},
                                 {10, 39, 7},   {12, 144, 1}, {15, 101, 9}, {18, 138, 5},
                                 {19, 138, 7},  {20, 171, 1}, {21, 178, 2}, {23, 175, 2},
                                 {24, 2000, 5}, {25, 25, 20}, {27, 25, 21}};

void CopyP(TbxConstPString from, unsigned char out[256]) {
  std::memcpy(out, from, size_t(from[0]) + 1);
}

}  // namespace

void DefaultProgressTitle(uint8_t kind, unsigned char out[256]) {
  out[0] = 0;
  for (const KindTitle& t : kTitles)
    if (t.kind == kind) GetIndString(out, t.list, t.index);
}

ACadran::ACadran(TbxConstPString title, uint8_t kind, uint32_t style)
    : flags_(style | kCadranAlways), kind_(kind) {
  SetTitle(title, kind);
}

ACadran::~ACadran() {
  if (savedTitle_.id) TbxHandleDispose(savedTitle_);
}

void ACadran::SetTitle(TbxConstPString title, uint8_t kind) {
  if (title) CopyP(title, title_);
  else DefaultProgressTitle(kind, title_);
}

void ACadran::Draw(bool) { ++draws_; }

void ACadran::Reopen(TbxConstPString title, uint8_t kind, uint32_t style) {
  value_ = 0;
  maximum_ = 0;
  flags_ = style | (flags_ & kCadranLateWindow) | kCadranAlways;
  kind_ = kind;
  SetTitle(title, kind);
}

void ACadran::ShowText(TbxConstPString text) {
  if (savedTitle_.id) TbxHandleDispose(savedTitle_);
  savedTitle_ = TbxHandleNew(256);
  if (savedTitle_.id) CopyP(title_, static_cast<unsigned char*>(TbxHandleDeref(savedTitle_)));
  if (text) CopyP(text, title_);
  flags_ |= kCadranShowsText;
}

void ACadran::RestoreTitle() {
  flags_ &= ~kCadranShowsText;
  if (!savedTitle_.id) return;
  CopyP(static_cast<const unsigned char*>(TbxHandleDeref(savedTitle_)), title_);
  TbxHandleDispose(savedTitle_);
  savedTitle_ = TbxHandle{};
}

void ACadran::Update(int32_t value, int32_t maximum, bool keep) {
  if (maximum == -1) maximum = maximum_;
  bool changed = false;
  if (!keep) {
    changed = maximum != maximum_;
    maximum_ = maximum;
    value_ = value;
  }
  bool draw = true;
  if (!(flags_ & kCadranNoThrottle)) {
    const uint32_t now = TbxTickCount();
    const uint32_t since = now >= lastDraw_ ? now - lastDraw_ : lastDraw_ - now;
    if (since < kDrawInterval) draw = false;
    else lastDraw_ = now;
  }
  if (draw) Draw(changed);
  EngineYieldIfDue();
}

ACadranTerminal::ACadranTerminal(TbxConstPString title, uint8_t kind, uint32_t style,
                                 std::string* testOutput)
    : ACadran(title, kind, style), testOutput_(testOutput) {}

ACadranTerminal::~ACadranTerminal() {
  if (drawn_) Emit("\n");
}

void ACadranTerminal::Emit(const std::string& text) {
  if (testOutput_) *testOutput_ += text;
  else std::fputs(text.c_str(), stderr);
}

void ACadranTerminal::Draw(bool changed) {
  ACadran::Draw(changed);
  constexpr int kWidth = 30;
  const int64_t max = std::max<int32_t>(maximum_, 0);
  const int64_t value = std::clamp<int64_t>(value_, 0, max);
  const int filled = max > 0 ? int(value * kWidth / max) : 0;
  const int percent = max > 0 ? int(value * 100 / max) : 0;
  std::string line = "\r";
  // The title is Mac Roman; only its printable ASCII characters are shown.
  for (int i = 1; i <= title_[0]; ++i)
    line += (title_[i] >= 0x20 && title_[i] < 0x7f) ? char(title_[i]) : '?';
  line +=
      " [" + std::string(size_t(filled), '#') + std::string(size_t(kWidth - filled), '.') + "] ";
  char pct[8];
  std::snprintf(pct, sizeof pct, "%3d%%", percent);
  line += pct;
  Emit(line);
  drawn_ = true;
}
