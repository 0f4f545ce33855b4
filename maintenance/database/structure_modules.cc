#include "maintenance/database/structure_modules.h"

#include <memory>
#include <string>

#include "maintenance/open/database_files.h"
#include "maintenance/ui/questions.h"
#include "resources/pseudo/modules.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/runtime/string_lists.h"

namespace {

std::unique_ptr<ModuleMgr> gModules;

// 'STR#' 444: the items told for the three module results.
constexpr int16_t kModuleMessages = 444;

std::string ModuleMessage(int16_t result) {
  const int16_t item = result == 1 ? 4 : result == 2 ? 5 : 3;
  unsigned char text[256] = {};
  GetIndString(text, kModuleMessages, item);
  std::string message(reinterpret_cast<const char*>(text + 1), text[0]);
  if (message.empty()) {
    message =
        result == 1   ? "The structure's modules were made by an older version and cannot be used."
        : result == 2 ? "The structure's modules were made by a newer version and cannot be used."
                      : "The structure's modules cannot be used.";
  }
  return message;
}

}  // namespace

int16_t LoadStructureModules() {
  gModules.reset();
  if (gDatabaseFiles.structureRef != 0) PseudoSetCurResFile(gDatabaseFiles.structureRef);
  auto modules = std::make_unique<ModuleMgr>();
  const int16_t result = modules->Load(false);
  if (result != 0) {
    Questions().Alert(ModuleMessage(result));
    return result;
  }
  gModules = std::move(modules);
  return 0;
}

ModuleMgr* StructureModules() { return gModules.get(); }

void ForgetStructureModules() { gModules.reset(); }
