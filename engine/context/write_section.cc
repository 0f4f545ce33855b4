#include "engine/context/write_section.h"

#include "engine/context/engine_process.h"
#include "engine/context/engine_services.h"

namespace {

int16_t gOwner = 0;
int32_t gNesting = 0;

// The commit holds the section throughout and marks itself with slot -1.
bool Exempt() { return CurrentEngineProcess()->transactionWorkSlot == -1; }

}  // namespace

void EngineWriteSectionEnter() {
  if (Exempt()) return;
  const int16_t me = EngineCurrentProcess();
  while (gOwner != 0 && gOwner != me) EngineYield();
  gOwner = me;
  ++gNesting;
}

void EngineWriteSectionLeave() {
  if (Exempt()) return;
  if (gNesting > 0 && gOwner == EngineCurrentProcess() && --gNesting == 0) gOwner = 0;
  EngineYieldIfDue();
}

bool EngineHoldsWriteSection(int16_t process) { return process != 0 && gOwner == process; }

bool EngineWriteSectionOwnedElsewhere() { return gOwner != 0 && gOwner != EngineCurrentProcess(); }

int16_t EngineWriteSectionOwner() { return gOwner; }
int32_t EngineWriteSectionNesting() { return gNesting; }

void ResetWriteSectionForTests() {
  gOwner = 0;
  gNesting = 0;
}
