#include "maintenance/maintain/maintenance_window_hooks.h"

namespace {
MaintenanceWindowHooks gHooks;
}  // namespace

void SetMaintenanceWindowHooks(const MaintenanceWindowHooks& hooks) { gHooks = hooks; }
const MaintenanceWindowHooks& GetMaintenanceWindowHooks() { return gHooks; }
