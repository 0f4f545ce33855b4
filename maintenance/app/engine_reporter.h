// The engine's error reports in this program: each becomes one message to
// the person through Questions() ('STR#' 8026 holds its pieces), unless the
// running process collects its errors (the data check does: it writes its
// own log).  An index error also enters the index in the damage register
// 'RegI' and asks whether the index is to be rebuilt; unattended, or while
// errors are collected, the answer is no.
#pragma once

#include "engine/context/engine_reporting.h"

class MaintenanceEngineReporter : public EngineReporter {
 public:
  void HandleEngineError(int16_t context, int16_t error, int16_t table, int32_t record) override;
  void HandleFileError(int16_t context, int16_t error, int16_t table, int32_t record) override;
  void ReportRecordDamage(int16_t context, int16_t error, int16_t table, int32_t record) override;
  bool ReportFieldIndexError(int16_t context, int16_t error, int16_t indexOrTable, int32_t record,
                             int16_t field) override;
  void SignalError(int16_t message, int16_t error) override;
};

// Installs this reporter in the engine (once, at start-up) unless another
// one is installed already (the language's, in the program).
void InstallEngineReporter();
