#include "engine/context/engine_inner.h"

#include <set>
#include <string>

#include "engine/context/engine_errors.h"

namespace {

EngineDebugLineProc gDebugLine = nullptr;
// The routines whose absence the log already shows (the flush process asks
// some of them at every round).
std::set<std::string> gLogged;

}  // namespace

int16_t EngineInnerAbsent(const char* routine) {
  const std::string name = routine ? routine : "an inner routine";
  if (gLogged.insert(name).second && gDebugLine) {
    const std::string line = "engine: " + name + " is not available";
    gDebugLine(line.c_str());
  }
  return kEngineErrNotAvailable;
}

void SetEngineDebugLineProc(EngineDebugLineProc proc) { gDebugLine = proc; }

void ResetEngineInnerAbsencesForTests() { gLogged.clear(); }
