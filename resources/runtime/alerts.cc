#include "resources/runtime/alerts.h"

#include <algorithm>
#include <cstring>

#include "kernel/values/vstring_kinds.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/string_lists.h"

namespace {

AlertPresenter* gPresenter = nullptr;
int32_t gRequested = 0;

}  // namespace

void SetAlertPresenter(AlertPresenter* presenter) { gPresenter = presenter; }
AlertPresenter* GetAlertPresenter() { return gPresenter; }
int32_t AlertsRequested() { return gRequested; }

bool AlertConfirm(uint32_t owner, TbxConstPString message) {
  ++gRequested;
  return gPresenter && gPresenter->Confirm("daccord", owner, message);
}

bool AlertConfirmIndString(uint32_t owner, int16_t list, int16_t index,
                           std::initializer_list<VFormatArg> args) {
  unsigned char item[256] = {};
  GetIndString(item, list, index);
  VMacStr<255> text;
  text.FromPString(item, 0);
  text.FormatArgs(args);
  unsigned char message[256] = {};
  text.ToPString(message, 255, 0);
  return AlertConfirm(owner, message);
}

void AlertAttention(TbxConstPString message) {
  ++gRequested;
  unsigned char cut[256] = {};
  if (message) std::memcpy(cut, message, size_t(message[0]) + 1);
  if (gPresenter) gPresenter->Attention(cut);
}

bool AlertAreYouSure(uint32_t owner) {
  ++gRequested;
  const unsigned char empty[1] = {0};
  return gPresenter && gPresenter->Confirm("areyousur", owner, empty);
}

void AlertNote(TbxConstPString message) {
  ++gRequested;
  if (gPresenter) gPresenter->Note(message);
}

int16_t StackFullAlert() {
  ++gRequested;
  if (gPresenter) gPresenter->StackFull();
  LastOSError = kStackFullError;
  return kStackFullError;
}
