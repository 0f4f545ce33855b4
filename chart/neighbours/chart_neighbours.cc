// The chart's own views of the lower layers' services.
#include "chart/neighbours/chart_neighbours.h"

#include "platform/tbx_memory.h"
#include "platform/tbx_toolbox_windows.h"

void EmptyEngineHook() {}

TbxHandle NewPrintRecord() { return NewZeroedPrintRecord(); }

TbxHandle PrintRecordCopy(TbxHandle record) {
  if (!record || !TbxHandleIsValid(record)) return {};
  return TbxHandleDuplicate(record);
}

int32_t PortInvalRect(int32_t /*ignored*/, TbxPort port, const TbxRect* rect) {
  if (rect == nullptr) return 0;
  const TbxPort previous = TbxPortGet();
  TbxPortSet(port);
  const uint32_t window = TbxPortWindow(port);
  if (window != 0) TbxWindowInvalRect(TbxWindow(window), *rect);
  TbxPortSet(previous);
  return 0;
}
