#include "language/start/language_start.h"

#include <cstring>

#include "language/tokens/method_code.h"
#include "language/tokens/name_tables.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/modules.h"

namespace {

TbxHandle gAppDirectory;
bool gAppDirectoryLoaded = false;

// The module manager's method directory: the structure's procedure table.
int32_t MethodCount() { return StructureProcedureTable().count; }

int16_t MethodId(int32_t i) {
  const ProcedureTable t = StructureProcedureTable();
  unsigned char name[32];
  int16_t number = 0;
  if (i < 0 || i >= t.count || !ProcedureEntry(t.table, t.count, int16_t(i + 1), name, &number))
    return 0;
  return number;
}

}  // namespace

void InstallLanguageServices() {
  ModuleMgrHooks hooks;
  hooks.method_count = MethodCount;
  hooks.method_id = MethodId;
  SetModuleMgrHooks(hooks);
}

void RemoveLanguageServices() {
  SetModuleMgrHooks(ModuleMgrHooks{});
  ReleaseAppProcedureDirectory(gAppDirectory);
  gAppDirectory = TbxHandle{};
  gAppDirectoryLoaded = false;
}

TbxHandle AppProcedureDirectory() {
  if (!gAppDirectoryLoaded) {
    gAppDirectory = LoadAppProcedureDirectory();
    gAppDirectoryLoaded = true;
  }
  return gAppDirectory;
}
