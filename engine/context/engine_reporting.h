// How the engine reports errors: a small interface that the language's error
// dispatcher implements; tests install a recording one.
//
// Contexts passed by the storage layer: 20 address read, 21 address store,
// 22 record load, 23 record save, 25 new record number, 64 and 67 access to
// create and modify, 65 relation on delete, 11 index page address store.
// With no reporter installed errors are only kept in LastEngineError; a
// damaged record is still entered in the damage register.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

class EngineReporter {
 public:
  virtual ~EngineReporter() = default;
  // An engine error for a table and record.
  virtual void HandleEngineError(int16_t context, int16_t error, int16_t table, int32_t record) = 0;
  // A file or engine error for a table and record.
  virtual void HandleFileError(int16_t context, int16_t error, int16_t table, int32_t record) = 0;
  // A damaged record; the register entry has already been made.
  virtual void ReportRecordDamage(int16_t context, int16_t error, int16_t table,
                                  int32_t record) = 0;
  // An index error for a field (-9998: duplicate value of a unique field).
  // True when the person answered yes: the index is to be rebuilt.
  virtual bool ReportFieldIndexError(int16_t context, int16_t error, int16_t indexOrTable,
                                     int32_t record, int16_t field) = 0;
  // An error with a message of the language's list (59: allocation errors).
  virtual void SignalError(int16_t message, int16_t error) = 0;
};

// Installs the reporter (not owned; null removes it).
void SetEngineReporter(EngineReporter* reporter);
EngineReporter* GetEngineReporter();

// The engine's calls: each forwards to the reporter when one is installed.
void HandleEngineError(int16_t context, int16_t error, int16_t table, int32_t record);
void HandleFileError(int16_t context, int16_t error, int16_t table, int32_t record);
// Enters the record in the damage register (RegisterDamagedRecord), then reports.
void ReportRecordDamage(int16_t context, int16_t error, int16_t table, int32_t record);
// Reports the index error; for an error of an index (any context but the
// save's duplicate value, 23, which names a table) a yes marks the index for
// rebuild (descriptor state 1) through the index layer's mark.  The answer;
// false without a reporter.
bool ReportFieldIndexError(int16_t context, int16_t error, int16_t indexOrTable, int32_t record,
                           int16_t field);
// Marks an index for rebuild.  The indexes lie above the engine's context, so
// the index layer installs its mark (InstallIndexLayer, from EngineStart);
// absent, a yes marks nothing and the debug log says the mark is not
// available (engine_inner.h).
using IndexRebuildMarkProc = void (*)(int16_t index);
void SetIndexRebuildMarkProc(IndexRebuildMarkProc proc);
void SignalError(int16_t message, int16_t error);
