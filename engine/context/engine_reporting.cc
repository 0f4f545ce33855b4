#include "engine/context/engine_reporting.h"

#include "engine/context/engine_inner.h"
#include "engine/context/engine_services.h"

namespace {
EngineReporter* gReporter = nullptr;
IndexRebuildMarkProc gRebuildMark = nullptr;
// The save's duplicate value of a unique field: the report names a table.
constexpr int16_t kSaveContext = 23;
}  // namespace

void SetEngineReporter(EngineReporter* reporter) { gReporter = reporter; }
EngineReporter* GetEngineReporter() { return gReporter; }
void SetIndexRebuildMarkProc(IndexRebuildMarkProc proc) { gRebuildMark = proc; }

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
bool ReportFieldIndexError(int16_t context, int16_t error, int16_t indexOrTable, int32_t record,
                           int16_t field) {
  if (!gReporter) return false;
  const bool yes = gReporter->ReportFieldIndexError(context, error, indexOrTable, record, field);
  if (yes && context != kSaveContext) {
    if (gRebuildMark != nullptr) gRebuildMark(indexOrTable);
    else EngineInnerAbsent("the index rebuild mark");
  }
  return yes;
}
void SignalError(int16_t message, int16_t error) {
  if (gReporter) gReporter->SignalError(message, error);
}
