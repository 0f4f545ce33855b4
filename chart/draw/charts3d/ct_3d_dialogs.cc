// The 3-D chart types' options on their host forms.
#include "chart/draw/charts3d/ct_3d_dialogs.h"

#include <algorithm>

#include "chart/module/host/ct_host_services.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kTitleList = 14507;

int16_t Percent(int32_t v) { return int16_t(std::clamp<int32_t>(v, 0, 100)); }

}  // namespace

bool Ct3DRunOptions(const char* form, int16_t titleItem, Ct3DDialogField* context,
                    int32_t contextCount, Ct3DDialogField* fields, int32_t fieldCount) {
  const TbxPort port = TbxPortGet();
  const int32_t dialogContext = CtHostNewDialogContext();
  int32_t saved = 0;
  CtHostEnterDialog(dialogContext, &saved);
  for (int32_t i = 0; i < contextCount; ++i)
    CtHostSetDialogReal(dialogContext, context[i].name, context[i].value);
  CtHostLeaveDialog(dialogContext, saved);
  uint8_t title[256] = {0};
  TbxStringListGetItem(title, kTitleList, titleItem);
  const int32_t dialog = CtHostOpenDialog(form, title, 1, 1, kCtModalDialogKind, 0, dialogContext);
  if (dialog == 0) {
    TbxPortSet(port);
    return false;
  }
  CtHostRetainDialog(dialog);
  for (int32_t i = 0; i < fieldCount; ++i)
    CtHostSetDialogLong(dialog, fields[i].name, fields[i].value);
  CtHostReleaseDialog(dialog);
  bool cancelled = false;
  uint8_t hit[256] = {0};
  while (!CtHostDialogStep(dialog, hit, &cancelled)) {
  }
  if (!cancelled) {
    for (int32_t i = 0; i < contextCount; ++i)
      context[i].value = CtHostGetDialogLong(dialog, context[i].name);
    for (int32_t i = 0; i < fieldCount; ++i)
      fields[i].value = CtHostGetDialogLong(dialog, fields[i].name);
  }
  CtHostCloseDialog(dialog);
  TbxPortSet(port);
  return !cancelled;
}

bool Ct3DColumnOptionsDialog(Ct3DColumnOptions* o) {
  Ct3DDialogField context[] = {{"vCatVal", o->catValue}, {"vSerVal", o->serValue}};
  Ct3DDialogField fields[] = {{"CatGap", o->catGap},
                              {"CatWidth", !o->catGap},
                              {"SerGap", o->serGap},
                              {"SerWidth", !o->serGap},
                              {"vTops", o->tops}};
  if (!Ct3DRunOptions("ct_3DColumnOptions", 10, context, 2, fields, 5)) return false;
  o->catValue = Percent(context[0].value);
  o->serValue = Percent(context[1].value);
  o->catGap = fields[0].value != 0;
  o->serGap = fields[2].value != 0;
  o->tops = fields[4].value != 0;
  return true;
}

bool Ct3DDepthOptionsDialog(const char* form, int16_t titleItem, Ct3DDepthOptions* o) {
  Ct3DDialogField context[] = {{"vSerVal", o->serValue}};
  Ct3DDialogField fields[] = {{"vSerGap", o->serGap}, {"vSerWidth", !o->serGap}};
  if (!Ct3DRunOptions(form, titleItem, context, 1, fields, 2)) return false;
  o->serValue = Percent(context[0].value);
  o->serGap = fields[0].value != 0;
  return true;
}
