#include "maintenance/app/engine_reporter.h"

#include <string>

#include "engine/index/index_descriptor.h"
#include "engine/context/engine_process.h"
#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "maintenance/database/table_names.h"
#include "maintenance/registers/damage_registers.h"
#include "maintenance/ui/questions.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr int16_t kMessages = 8026;  // 'STR#' 8026: the pieces of the messages
enum : int16_t {
  kError = 1,         // "Error "
  kOnRecord = 2,      // " on record "
  kOfTable = 3,       // " of table "
  kEnd = 4,           // "."
  kDamaged = 5,       // "Damaged record "
  kOpenCode = 6,      // " (error "
  kCloseCode = 7,     // ")"
  kIndexOf = 8,       // "The index of field "
  kUnusable = 9,      // " cannot be used"
  kRebuild = 10,      // ". Rebuild it?"
  kValueOf = 11,      // "The value of field "
  kAlreadyUsed = 12,  // " is already used by another record."
};
// The save's duplicate value of a unique field names a table, not an index.
constexpr int16_t kSaveContext = 23;

std::string Piece(int16_t item) {
  unsigned char text[256];
  GetIndString(text, kMessages, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string PString(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

std::string TableName(int16_t table) {
  unsigned char name[32];
  StructureTableName(table, name);
  return PString(name);
}

std::string FieldName(int16_t table, int16_t field) {
  const DescriptorView view(EngineTableDescriptor(table));
  if (!view.Valid() || field < 1 || field > view.FieldCount()) return std::to_string(field);
  unsigned char name[32];
  view.FieldName(field, name);
  return PString(name);
}

bool Collecting() { return CurrentEngineProcess()->collectErrors != 0; }

void RecordError(int16_t error, int16_t table, int32_t record) {
  if (Collecting()) return;
  Questions().Alert(Piece(kError) + std::to_string(error) + Piece(kOnRecord) +
                    std::to_string(record) + Piece(kOfTable) + TableName(table) + Piece(kEnd));
}

MaintenanceEngineReporter gReporter;

}  // namespace

void MaintenanceEngineReporter::HandleEngineError(int16_t, int16_t error, int16_t table,
                                                  int32_t record) {
  RecordError(error, table, record);
}

void MaintenanceEngineReporter::HandleFileError(int16_t, int16_t error, int16_t table,
                                                int32_t record) {
  RecordError(error, table, record);
}

void MaintenanceEngineReporter::ReportRecordDamage(int16_t, int16_t error, int16_t table,
                                                   int32_t record) {
  if (Collecting()) return;
  Questions().Alert(Piece(kDamaged) + std::to_string(record) + Piece(kOfTable) + TableName(table) +
                    Piece(kOpenCode) + std::to_string(error) + Piece(kCloseCode) + Piece(kEnd));
}

bool MaintenanceEngineReporter::ReportFieldIndexError(int16_t context, int16_t error,
                                                      int16_t indexOrTable, int32_t,
                                                      int16_t field) {
  if (context == kSaveContext) {
    if (!Collecting())
      Questions().Alert(Piece(kValueOf) + FieldName(indexOrTable, field) + Piece(kOfTable) +
                        TableName(indexOrTable) + Piece(kAlreadyUsed));
    return false;
  }
  RegisterDamagedIndex(indexOrTable);
  if (Collecting()) return false;
  IndexDescriptor d;
  const bool known = GetIndexDescriptor(indexOrTable, &d) && d.keyKind != kIndexFreeSlotKind;
  const std::string name = known
                               ? FieldName(d.table, d.field) + Piece(kOfTable) + TableName(d.table)
                               : std::to_string(indexOrTable);
  return Questions().Confirm(QuestionKind::kReindex, Piece(kIndexOf) + name + Piece(kUnusable) +
                                                         Piece(kOpenCode) + std::to_string(error) +
                                                         Piece(kCloseCode) + Piece(kRebuild));
}

void MaintenanceEngineReporter::SignalError(int16_t, int16_t error) {
  if (Collecting()) return;
  Questions().Alert(Piece(kError) + std::to_string(error) + Piece(kEnd));
}

// The language's reporter, when the program installed it first, is the
// program's: the maintenance one serves the tools and tests without it.
void InstallEngineReporter() {
  if (GetEngineReporter() == nullptr) SetEngineReporter(&gReporter);
}
