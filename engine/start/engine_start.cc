#include "engine/start/engine_start.h"

#include "engine/cache/cache_flush.h"
#include "engine/index/index_layer.h"
#include "engine/select/selection.h"
#include "engine/sort/selection_access.h"
#include "engine/transaction/transaction.h"

void EngineStart() {
  InstallIndexLayer();
  InstallSelectionLayer();
  InstallSelectionAccess();
  InstallTransactionLayer();
  CacheFlushInstall();
}
