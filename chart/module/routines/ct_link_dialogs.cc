#include "chart/module/routines/ct_link_dialogs.h"

#include <algorithm>

#include "chart/module/host/ct_host_services.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int32_t kMaxName = 31;

// Runs the form's modal loop; on acceptance its "vName" is the name, an
// empty one counting as cancelled.
bool AskForName(const char* form, int32_t option, TbxPString name) {
  name[0] = 0;
  const TbxPort port = TbxPortGet();
  CtHostNewDialogContext();
  const uint8_t noTitle[] = {0};
  const int32_t dialog = CtHostOpenDialog(form, noTitle, option, 1, 0, 0, 0);
  if (dialog == 0) {
    TbxPortSet(port);
    return false;
  }
  bool cancelled = false;
  while (!CtHostDialogStep(dialog, nullptr, &cancelled)) {
  }
  if (!cancelled) CtHostGetDialogString(dialog, "vName", name);
  CtHostCloseDialog(dialog);
  TbxPortSet(port);
  if (cancelled) name[0] = 0;
  name[0] = uint8_t(std::min<int32_t>(name[0], kMaxName));
  return name[0] != 0;
}

}  // namespace

bool CtPublishLinkDialog(TbxPString name) { return AskForName("ct_HLPublish", 0, name); }

bool CtChooseLinkDialog(int16_t mode, TbxPString name) {
  return AskForName("ct_HLChoose", mode, name);
}
