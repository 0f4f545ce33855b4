#include "engine/context/engine_services.h"
#include "language/values/value_cell.h"
#include "language/variables/language_services.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"

namespace {

bool Compact(uint8_t type) { return type != kValString && type != kValFixedString; }

}  // namespace

bool EngineGetVariable(int16_t kind, const char* name, ValueCell* out) {
  unsigned char pname[256];
  NameFromCString(name, pname);
  ValueCell value;
  if (!GetVariableValue(nullptr, kind, pname, &value, nullptr, nullptr, nullptr)) return false;
  if (!Compact(value.type)) return false;
  StoreCompactCell(value, reinterpret_cast<uint8_t*>(out));
  return true;
}

bool EngineSetVariable(int16_t kind, const char* name, ValueCell* value) {
  const ValueCell cell = LoadCompactCell(reinterpret_cast<const uint8_t*>(value));
  if (!Compact(cell.type)) return false;
  unsigned char pname[256];
  NameFromCString(name, pname);
  return SetVariableValue(nullptr, kind, pname, &cell, nullptr, nullptr);
}

void InstallLanguageVariableServices() {
  InstallLanguageTaskHooks();
  EngineVariableServices s;
  s.get_variable = &EngineGetVariable;
  s.set_variable = &EngineSetVariable;
  SetEngineVariableServices(s);
}

void RemoveLanguageVariableServices() {
  SetEngineVariableServices(EngineVariableServices{});
  RemoveLanguageTaskHooks();
}
