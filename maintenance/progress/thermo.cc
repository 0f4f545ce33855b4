#include "maintenance/progress/thermo.h"

#include <unistd.h>

#include "engine/context/engine_services.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"

uint8_t OperationInterrupted = 0;

namespace {

ProgressSlot gProgramSlot;
ProgressFactory gFactory;

// The running process's slot, kept in its task record; outside a process (the
// scheduler's own code, a program without processes) the program's one slot.
ProgressSlot& Current() {
  return CurrentTaskUser != nullptr ? CurrentTaskUser->progress : gProgramSlot;
}

// The quit sequence's abort request to the running process.
bool ProcessAbortRequested() {
  return CurrentTaskUser != nullptr && CurrentTaskUser->abortRequested;
}

void DeleteObject(ProgressSlot& s) {
  delete s.object;
  s.object = nullptr;
}

}  // namespace

ACadran* DefaultProgressObject(TbxConstPString title, uint8_t kind, uint32_t style, uint8_t) {
  if (::isatty(2)) return new ACadranTerminal(title, kind, style, nullptr);
  return new ACadran(title, kind, style);
}

void SetProgressFactory(ProgressFactory factory) { gFactory = std::move(factory); }

void ThermoStart(TbxConstPString title, int16_t kind, uint32_t style, uint8_t look) {
  ProgressSlot& s = Current();
  style |= kCadranAlways;
  if (s.levels != 0 && s.object) {
    s.object->Reopen(title, uint8_t(kind), style & ~kCadranLateWindow);
  } else if (s.levels == 0 && s.allowed && !s.suppressed) {
    DeleteObject(s);
    s.object = gFactory ? gFactory(title, uint8_t(kind), style, look)
                        : DefaultProgressObject(title, uint8_t(kind), style, look);
  }
  ++s.levels;
}

void ThermoStartSimple(TbxConstPString title, int16_t kind) {
  ThermoStart(title, kind, kind == 1 ? 3 : 0, 255);
}

void ThermoUpdate(int32_t value, int32_t maximum, bool keep) {
  ProgressSlot& s = Current();
  if (s.object) s.object->Update(value, maximum, keep);
  else EngineYieldIfDue();
  // The update may have let other processes run: the slot is read again.
  ProgressSlot& after = Current();
  if (after.abortRequested || ProcessAbortRequested()) OperationInterrupted = 1;
}

void ThermoEnd() {
  ProgressSlot& s = Current();
  if (--s.levels > 0) return;
  DeleteObject(s);
  s.levels = 0;
}

void ThermoSetText(TbxConstPString text) {
  ProgressSlot& s = Current();
  if (s.object) s.object->ShowText(text);
}

void ThermoRefresh() {
  ProgressSlot& s = Current();
  if (s.object) s.object->RestoreTitle();
}

void ProgressSetAllowed(bool allowed) { Current().allowed = allowed ? 1 : 0; }
void ProgressSetAbortRequested(bool requested) { Current().abortRequested = requested ? 1 : 0; }
void ProgressSetSuppressed(bool suppressed) { Current().suppressed = suppressed ? 1 : 0; }
bool ProgressSuppressed() { return Current().suppressed != 0; }

int16_t ThermoLevel() { return Current().levels; }
ACadran* ThermoObject() { return Current().object; }

void ProgressSlotRelease(ProgressSlot* slot) {
  if (slot == nullptr) return;
  DeleteObject(*slot);
  *slot = ProgressSlot{};
}

void ThermoResetForTests() {
  ProgressSlotRelease(&gProgramSlot);
  gFactory = nullptr;
  OperationInterrupted = 0;
}
