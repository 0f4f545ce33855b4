#include "engine/context/engine_process.h"

#include "engine/context/engine_services.h"

namespace {

EngineProcessState gSingle;
EngineProcessStateProc gProc = nullptr;
EngineProcessStatesProc gStatesProc = nullptr;

}  // namespace

void SetEngineProcessStateProc(EngineProcessStateProc proc) { gProc = proc; }

EngineProcessState* CurrentEngineProcess() {
  EngineProcessState* s = gProc ? gProc() : nullptr;
  return s ? s : &gSingle;
}

void SetEngineProcessStatesProc(EngineProcessStatesProc proc) { gStatesProc = proc; }

void ForEachEngineProcessState(EngineProcessStateVisitor visit, void* context) {
  if (gStatesProc != nullptr) {
    gStatesProc(visit, context);
  } else {
    visit(CurrentEngineProcess(), EngineCurrentProcess(), context);
  }
}

int16_t EngineTableStateWord = 0;
