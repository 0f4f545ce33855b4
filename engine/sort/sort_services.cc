#include "engine/sort/sort_services.h"

namespace {
EngineWorkServices gServices;
}  // namespace

void SetEngineWorkServices(const EngineWorkServices& services) { gServices = services; }
const EngineWorkServices& GetEngineWorkServices() { return gServices; }

void WorkProgressStart(int16_t kind) {
  if (gServices.progress_start) gServices.progress_start(kind);
}
void WorkProgressUpdate(int32_t value, int32_t maximum) {
  if (gServices.progress_update) gServices.progress_update(value, maximum);
}
void WorkProgressEnd() {
  if (gServices.progress_end) gServices.progress_end();
}
bool WorkStopRequested() { return gServices.stop_requested && gServices.stop_requested(); }
void WorkAlert(int16_t list, int16_t item) {
  if (gServices.alert) gServices.alert(list, item);
}
