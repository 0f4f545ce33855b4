#include "maintenance/progress/thermo.h"

#include <unistd.h>

#include <map>

#include "engine/store/engine_services.h"

uint8_t OperationInterrupted = 0;

namespace {

struct ProgressState {
  int16_t levels = 0;
  ACadran* object = nullptr;
  bool allowed = true;
  bool abortRequested = false;
};

std::map<int16_t, ProgressState> gStates;
ProgressFactory gFactory;

ProgressState& Current() { return gStates[EngineCurrentProcess()]; }

void DeleteObject(ProgressState& s) {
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
  ProgressState& s = Current();
  style |= kCadranAlways;
  if (s.levels != 0 && s.object) {
    s.object->Reopen(title, uint8_t(kind), style & ~kCadranLateWindow);
  } else if (s.levels == 0 && s.allowed) {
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
  ProgressState& s = Current();
  if (s.object) s.object->Update(value, maximum, keep);
  else EngineYieldIfDue();
  if (s.abortRequested) OperationInterrupted = 1;
}

void ThermoEnd() {
  ProgressState& s = Current();
  if (--s.levels > 0) return;
  DeleteObject(s);
  s.levels = 0;
}

void ThermoSetText(TbxConstPString text) {
  ProgressState& s = Current();
  if (s.object) s.object->ShowText(text);
}

void ThermoRefresh() {
  ProgressState& s = Current();
  if (s.object) s.object->RestoreTitle();
}

void ProgressSetAllowed(int16_t process, bool allowed) { gStates[process].allowed = allowed; }
void ProgressSetAbortRequested(int16_t process, bool requested) {
  gStates[process].abortRequested = requested;
}

int16_t ThermoLevel() { return Current().levels; }
ACadran* ThermoObject() { return Current().object; }

void ThermoProcessEnded(int16_t process) {
  auto it = gStates.find(process);
  if (it == gStates.end()) return;
  DeleteObject(it->second);
  gStates.erase(it);
}

void ThermoResetForTests() {
  for (auto& [process, s] : gStates) DeleteObject(s);
  gStates.clear();
  gFactory = nullptr;
  OperationInterrupted = 0;
}
