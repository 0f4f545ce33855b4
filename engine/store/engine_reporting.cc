#include "engine/store/engine_reporting.h"

#include "engine/store/engine_services.h"

namespace {
EngineReporter* gReporter = nullptr;
}

void SetEngineReporter(EngineReporter* reporter) { gReporter = reporter; }
EngineReporter* GetEngineReporter() { return gReporter; }

void HandleEngineError(int16_t context, int16_t error, int16_t table, int32_t record) {
  if (gReporter) gReporter->HandleEngineError(context, error, table, record);
}
void HandleFileError(int16_t context, int16_t error, int16_t table, int32_t record) {
  if (gReporter) gReporter->HandleFileError(context, error, table, record);
}
void ReportRecordDamage(int16_t context, int16_t error, int16_t table, int32_t record) {
  RegisterDamagedRecord(table, record);
  if (gReporter) gReporter->ReportRecordDamage(context, error, table, record);
}
void ReportFieldIndexError(int16_t context, int16_t error, int16_t indexOrTable, int32_t record,
                           int16_t field) {
  if (gReporter) gReporter->ReportFieldIndexError(context, error, indexOrTable, record, field);
}
void SignalError(int16_t message, int16_t error) {
  if (gReporter) gReporter->SignalError(message, error);
}
