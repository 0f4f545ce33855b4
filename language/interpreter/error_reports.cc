#include "language/interpreter/error_reports.h"

#include <cstdio>

#include "engine/context/engine_process.h"
#include "engine/context/engine_services.h"
#include "engine/index/damaged_records.h"
#include "engine/index/index_descriptor.h"
#include "engine/records/field_descriptors.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/table_list.h"
#include "language/dialogs/runtime_mode.h"
#include "language/interpreter/error_dialogs.h"
#include "language/runtime/language_errors.h"
#include "language/tokens/token_spellings.h"
#include "language/tokens/tokenizer.h"
#include "language/variables/language_task.h"
#include "maintenance/database/table_names.h"
#include "maintenance/registers/damage_registers.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/record_helpers.h"
#include "resources/runtime/string_lists.h"
#include "processes/process_globals.h"
#include "processes/task_user.h"

int16_t ErrorReportingOn = 1;
int16_t AlternateMessageFlag = 0;

namespace {

constexpr int16_t kMessages = 91;
constexpr int16_t kPieces = 92;
enum : int16_t { kDetailPrefix = 1, kTablePrefix = 7, kRecordPrefix = 8, kFieldPrefix = 9 };
constexpr int16_t kIndexLines = 144;
enum : int16_t { kIndexPrefix = 3, kIndexLine = 4, kFileLine = 5, kRecordLine = 6 };
// Message 22 (a record cannot be saved) reads as 78 while the record-saving
// host service runs.
constexpr int16_t kSaveMessage = 22;
constexpr int16_t kHostSaveMessage = 78;
constexpr int16_t kFullDataFile = 9999;

// While a routine shows its dialog its guard holds the code: a nested call
// of the same routine shows nothing.
int16_t signal_guard = 0;
int16_t detail_guard = 0;
int16_t text_guard = 0;

std::string Item(int16_t list, int16_t index) { return IndStringText(list, index); }

std::string Punctuation(int16_t item) {
  const unsigned char* p = PunctuationItem(item);
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

std::string Cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

std::string Message(int16_t msg) {
  return Item(kMessages, msg == kSaveMessage && AlternateMessageFlag ? kHostSaveMessage : msg);
}

// The process collects its errors: its error method, or an engine operation
// that keeps its own log (the data check), sees them instead of a person.
bool Collecting() {
  return CurrentLanguageTask()->collectErrors != 0 || CurrentEngineProcess()->collectErrors != 0;
}

bool Reporting() { return ErrorReportingOn != 0; }

void StoreCode(int16_t code) {
  if (Collecting()) CurrentLanguageTask()->collectedError = code;
  RuntimeErrorCode = code;
}

std::string TableName(int16_t table) {
  unsigned char name[32];
  StructureTableName(table, name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

}  // namespace

std::string FieldNameText(TbxHandle tree, int16_t field) {
  const DescriptorView view(tree);
  if (!view.Valid() || field < 1 || field > view.FieldCount()) return std::to_string(field);
  unsigned char name[32];
  view.FieldName(field, name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

namespace {

std::string RecordText(int32_t record) {
  return record < 0 ? std::string() : Item(kPieces, kRecordPrefix) + std::to_string(record);
}

std::string TableLine(int16_t table, int32_t record) {
  return Item(kPieces, kTablePrefix) + TableName(table) + RecordText(record);
}

// A record deleted as damaged leaves its entries in its table's indexes (its
// keys cannot be read), and they cannot be rebuilt inside the load that met
// the damage: the indexes are entered in the damage register, so that the
// next start offers their repair.
void RegisterTableIndexesDamaged(int16_t table) {
  for (int16_t i = 1; i <= gDataFile.indexCount; ++i) {
    IndexDescriptor d;
    if (GetIndexDescriptor(i, &d) && d.keyKind != kIndexFreeSlotKind && d.table == table)
      RegisterDamagedIndex(i);
  }
}

// A damaged or an unreadable block.
bool IsBlockDamage(int16_t code) { return code == -10502 || code == -10503; }

bool IsRecordDamage(int16_t code) {
  return code == -10503 || code == -10502 || code == -10500 || code == -39;
}

// The index as the token text writes a field reference: the table's name
// in the field brackets, the field's name, then each subfield of its path.
std::string IndexText(int16_t index) {
  IndexDescriptor d;
  if (!GetIndexDescriptor(index, &d) || d.keyKind == kIndexFreeSlotKind)
    return std::to_string(index);
  std::string text = Punctuation(2) + TableName(d.table) + Punctuation(3);
  TbxHandle tree = EngineTableDescriptor(d.table);
  text += FieldNameText(tree, d.field);
  int16_t field = d.field;
  for (int16_t i = 0; i < d.depth && i < 5; ++i) {
    tree = SubtableTreeOf(tree, field);
    field = d.path[i];
    text += Punctuation(6) + FieldNameText(tree, field);
  }
  return text;
}

bool IndexingProcess() {
  return CurrentTaskUser != nullptr && CurrentTaskUser->kindCode == kTaskKindIndexing;
}

}  // namespace

bool ShowErrorDialog(const std::string& line0, const std::string& line1, const std::string& line3,
                     int16_t code) {
  const LanguageTaskState* task = CurrentLanguageTask();
  // Inside a dialog's variables the dialog itself is what the person sees.
  if (InsideDialogVariables() || task->abortRequested || task->dialogSuppression != 0) return false;
  ErrorDialogRequest r;
  r.form = line3.empty() ? "ErrorAction" : "ErrorRuntime";
  if (code == kFullDataFile || code == -kFullDataFile) r.form += "1";
  r.mess[0] = Cut(line0, 255);
  r.mess[1] = Cut(line1, 255);
  r.mess[2] = ErrorCodeText(code);
  r.mess[3] = Cut(line3, 255);
  r.code = code;
  return RunErrorDialog(&r);
}

void ReportErrorNumber(int16_t msg, int16_t code) {
  if (Reporting()) ShowErrorDialog(Message(msg), std::string(), std::string(), code);
}

bool ReportError(int16_t msg, int16_t code, const std::string& text) {
  if (!Reporting()) return false;
  return ShowErrorDialog(Message(msg), Item(kPieces, kDetailPrefix) + Cut(text, 80), std::string(),
                         code);
}

void ReportErrorText(int16_t msg, int16_t code, const std::string& text) {
  if (!Collecting() && Reporting())
    ShowErrorDialog(Message(msg), Item(kPieces, kDetailPrefix) + Cut(text, 255), std::string(),
                    code);
  StoreCode(code);
}

namespace lang {

void SignalError(int16_t msg, int16_t code) {
  if (!Collecting() && Reporting() && signal_guard == 0) {
    signal_guard = code ? code : 1;
    ShowErrorDialog(Message(msg), std::string(), std::string(), code);
    signal_guard = 0;
  }
  StoreCode(code);
}

void HandleEngineError(int16_t msg, int16_t code, int16_t table, int32_t record, bool quiet) {
  if (code == -10504 || code == -10501) RegisterDamagedIndex(CurrentEngineProcess()->currentIndex);
  if (IsRecordDamage(code) && !quiet) RegisterDamagedRecord(table, record);
  if (!Collecting() && Reporting())
    ShowErrorDialog(Message(msg), TableLine(table, record), std::string(), code);
  StoreCode(code == kFullDataFile ? int16_t(-kFullDataFile) : code);
}

void HandleFileError(int16_t msg, int16_t code, int16_t table, int32_t record) {
  RegisterDamagedRecord(table, record);
  if (!Collecting() && Reporting()) {
    if (AlternateMessageFlag && msg == kSaveMessage) {
      ShowErrorDialog(Message(msg), Item(kPieces, kTablePrefix) + TableName(table), std::string(),
                      code);
    } else {
      const OSErr memoryError = LastOSError;
      // Only a block found damaged offers the record's deletion: a record
      // that could not be built for lack of memory is sound.
      const bool damaged = IsBlockDamage(code);
      const bool yes =
          ShowErrorDialog(Message(msg), TableLine(table, record),
                          damaged ? Item(kIndexLines, kFileLine) : std::string(), code);
      // Agreed to, and the task allows it: the engine deletes the record it
      // cannot read (its blocks freed, its table's indexes to be rebuilt).
      if (damaged && yes && CurrentLanguageTask()->deleteDamagedRecords != 0) {
        QuietSectionEnter();
        if (DeleteDamagedRecord(table, record)) RegisterTableIndexesDamaged(table);
        QuietSectionLeave();
      }
      LastOSError = memoryError;
    }
  }
  StoreCode(code);
}

bool ReportFieldIndexError(int16_t msg, int16_t code, int16_t index, bool withFourthLine) {
  RegisterDamagedIndex(index);
  bool yes = false;
  if ((!Collecting() && Reporting()) || IndexingProcess()) {
    yes = ShowErrorDialog(Message(msg), Item(kIndexLines, kIndexPrefix) + IndexText(index),
                          withFourthLine ? Item(kIndexLines, kIndexLine) : std::string(), code);
    // A yes marks the index for rebuild in the engine, which asked.
  }
  StoreCode(code);
  return yes;
}

}  // namespace lang

void ReportErrorAbort(int16_t msg, int16_t code) {
  if (Reporting()) ShowErrorDialog(Message(msg), std::string(), std::string(), code);
  RuntimeErrorCode = kRuntimeErrMemoryPending;
}

void ReportErrorDetail(int16_t msg, int16_t code, const std::string& text) {
  if (!Collecting() && Reporting() && detail_guard == 0) {
    detail_guard = code ? code : 1;
    ShowErrorDialog(Message(msg), text, std::string(), code);
    detail_guard = 0;
  }
  StoreCode(code);
}

void ReportTextError(int16_t code, const std::string& text) {
  if (!Collecting() && Reporting() && text_guard == 0) {
    text_guard = code ? code : 1;
    ShowErrorDialog(text, std::string(), std::string(), code);
    text_guard = 0;
  }
  if (Collecting()) CurrentLanguageTask()->collectedError = int16_t(-code);
  RuntimeErrorCode = code;
}

void ReportFieldError(int16_t msg, int16_t code, int16_t table, int32_t record,
                      const std::string& fieldName) {
  if (!Collecting() && Reporting())
    ShowErrorDialog(Message(msg),
                    TableLine(table, record) + Item(kPieces, kFieldPrefix) + Cut(fieldName, 31),
                    std::string(), code);
  StoreCode(code == kFullDataFile ? int16_t(-kFullDataFile) : code);
}

void ReportRecordError(int16_t msg, int16_t code, int16_t table, int32_t record) {
  RegisterDamagedRecord(table, record);
  ReportRecordErrorRegistered(msg, code, table, record);
}

void ReportRecordErrorRegistered(int16_t msg, int16_t code, int16_t table, int32_t record) {
  if (!Collecting() && Reporting())
    ShowErrorDialog(Message(msg), TableLine(table, record), Item(kIndexLines, kRecordLine), code);
  StoreCode(code);
}
