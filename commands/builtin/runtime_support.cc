#include "commands/builtin/runtime_support.h"

#include "kernel/system/vsystem.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_ports.h"
#include "shell/windows/pending_updates.h"

bool IsSystemVersion7Or8() {
  const int16_t version = GetToolboxSystemVersion();
  return version == 7 || version == 8;
}

void InvalPortRect(TbxPort port) {
  TbxPortSet(port);
  const uint32_t window = TbxPortWindow(port);
  if (window != 0) WindowInvalRect(window, TbxPortRect());
}

bool GetVariableByName(int16_t kind, TbxConstPString name, ValueCell* out) {
  return GetVariableValueForProcess(kind, name, out);
}

void PlatformCall254(TbxWindow window, TbxPoint start, const TbxRect& limits) {
  TbxWindowDrag(window, start, limits);
}
