#include "maintenance/database/structure_check_hook.h"

#include "maintenance/ui/questions.h"

namespace {
StructureCheckHooks gHooks;
}  // namespace

void SetStructureCheckHooks(const StructureCheckHooks& hooks) { gHooks = hooks; }

bool StructureCheckInstalled() { return gHooks.check_repair != nullptr; }

int16_t CallCheckRepairStructure(const StructureCheckRequest& request) {
  if (!gHooks.check_repair) {
    Questions().Alert("The structure check is not available in this program.");
    return kStructureCheckUnavailable;
  }
  return gHooks.check_repair(request);
}

int16_t CallCheckRepairStructureFile(const TbxFileSpec& structure,
                                     const StructureCheckRequest& request) {
  if (!gHooks.check_repair_file) {
    Questions().Alert("The structure check is not available in this program.");
    return kStructureCheckUnavailable;
  }
  return gHooks.check_repair_file(structure, request);
}
