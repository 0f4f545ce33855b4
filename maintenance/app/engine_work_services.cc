#include "maintenance/app/engine_work_services.h"

#include <string>

#include "engine/select/table_context.h"
#include "engine/sort/sort_services.h"
#include "engine/cache/cache_flush.h"
#include "engine/cache/cache_manager.h"
#include "engine/context/engine_process.h"
#include "maintenance/progress/thermo.h"
#include "maintenance/ui/questions.h"
#include "resources/runtime/string_lists.h"

namespace {

const unsigned char kNoTitle[] = "";

void ProgressStart(int16_t kind) { ThermoStartSimple(kNoTitle, kind); }
void ProgressUpdate(int32_t value, int32_t maximum) { ThermoUpdate(value, maximum, false); }
void ProgressEnd() { ThermoEnd(); }
bool StopRequested() { return OperationInterrupted != 0; }

void Alert(int16_t list, int16_t item) {
  unsigned char text[256];
  GetIndString(text, list, item);
  Questions().Alert(std::string(reinterpret_cast<const char*>(text + 1), text[0]));
}

// The table contexts count up to a total given at the start.
int32_t gContextTotal = 0;
void ContextStart(int32_t total) {
  gContextTotal = total;
  ThermoStartSimple(kNoTitle, 0);
}
void ContextUpdate(int32_t done) { ThermoUpdate(done, gContextTotal, false); }

// Engine errors are shown unless the running process collects them.
bool SetErrorDisplay(bool on) {
  EngineProcessState* p = CurrentEngineProcess();
  const bool before = p->collectErrors == 0;
  p->collectErrors = on ? 0 : 1;
  return before;
}

// The flush's progress: a level of the flush process's indicator (a line on
// a terminal; the window comes with the forms) that follows its phases.
constexpr int32_t kFlushPhases = 7;
void FlushOpen(VCacheManager*) { ThermoStartSimple(kNoTitle, 0); }
void FlushRedraw(VCacheManager* manager) { ThermoUpdate(manager->phase, kFlushPhases, false); }
void FlushClose(VCacheManager*) { ThermoEnd(); }

OrderByDialogProc gOrderByDialog = nullptr;

}  // namespace

void SetOrderByDialogProc(OrderByDialogProc dialog) {
  gOrderByDialog = dialog;
  EngineWorkServices work = GetEngineWorkServices();
  work.order_by_dialog = dialog;
  SetEngineWorkServices(work);
}

void InstallEngineWorkServices() {
  CacheFlushProgressHooks flush;
  flush.open_progress = &FlushOpen;
  flush.redraw_progress = &FlushRedraw;
  flush.close_progress = &FlushClose;
  SetCacheFlushProgressHooks(flush);
  EngineWorkServices work;
  work.progress_start = &ProgressStart;
  work.progress_update = &ProgressUpdate;
  work.progress_end = &ProgressEnd;
  work.stop_requested = &StopRequested;
  work.alert = &Alert;
  work.order_by_dialog = gOrderByDialog;
  SetEngineWorkServices(work);
  TableContextServices contexts;
  contexts.thermo_start = &ContextStart;
  contexts.thermo_update = &ContextUpdate;
  contexts.thermo_end = &ProgressEnd;
  contexts.set_error_display = &SetErrorDisplay;
  SetTableContextServices(contexts);
}
