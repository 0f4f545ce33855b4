// What every operation of a structure check shares: the run's context, the
// operation table, the global type list, the counters, the progress step,
// the log lines and the final report.
//
// Texts are the program's character set (Mac Roman) in std::string; the
// messages are items of the program's 'STR#' lists: 8013 operation names and
// row states, 8021 notices of the log, 8022 titles, counts and statistics.
// A "^" in a message is replaced by a value, in order.
//
// Not thread-safe; the progress step may yield (it hands the dialog's host an
// event).
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "maintenance/database/structure_check_hook.h"
#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

class StructureCheckHost;
struct StructureCheckContext;

using StructureCheckRoutine = void (*)(StructureCheckContext& c);

// Kinds of an operation: it runs when its kind is odd.
enum : int32_t {
  kOpAvailable = 0,
  kOpSelected = 1,
  kOpUnavailable = 8,
  kOpFixed = 9,
};
constexpr int kStructureOperationCount = 12;

struct StructureCheckOperation {
  int32_t index = 0;
  int32_t kind = 0;
  int32_t reserved = 0;
  StructureCheckRoutine routine = nullptr;
};

// Run statuses.
enum : int32_t {
  kStatusRunning = 0,
  kStatusStopped = 1,
  kStatusBaseMissing = 2,
  kStatusErrorLimit = 3,
  kStatusNoMemory = -108,
  kStatusCancelled = -128,
};

// The 'STR#' lists of the structure check.
constexpr int16_t kOperationNamesList = 8013;
constexpr int16_t kLogNoticesList = 8021;
constexpr int16_t kCheckTextsList = 8022;

// One resource of the checked types (the map's order), or one that something
// referenced although the map does not list it.
struct CheckedResource {
  TbxResType type = 0;
  int16_t id = 0;
  int16_t referenced = 0;
  int16_t state = 0;  // 0 listed, 1 referenced but not listed, 2 listed but unreadable
  int16_t damaged = 0;
  std::string name;  // at most 63 characters, those below 32 as "?"
};
enum : int16_t { kListed = 0, kNotListed = 1, kUnreadable = 2 };

// A table's fields as the method check resolves references: a copy of its
// 'FIQz' and the trees of its subtable fields (by field number).
struct TableTree {
  std::vector<uint8_t> fields;
  // The subtable fields' numbers and their trees, in step.
  std::vector<int16_t> subtableFields;
  std::vector<TableTree> subtables;
  void AddSubtable(int16_t field, TableTree tree);
  int16_t FieldCount() const;
  uint8_t FieldType(int16_t field) const;  // 1-based; 0xFF outside
  const TableTree* Subtable(int16_t field) const;
};

struct StructureCheckContext {
  uint8_t runAtOnce = 0, repair = 0, verbose = 0, updateOldForms = 0;
  int32_t kind = 0;
  uint8_t usersRepaired = 0;
  std::string errorLines;  // each line followed by CR
  std::string statistics;
  uint8_t sound = 1;
  int32_t status = kStatusRunning;
  uint32_t startTime = 0;
  int8_t depth = 0;
  uint8_t foreignOrder = 0, compiledWithoutMethods = 0, appendUnreferenced = 0;
  int16_t structureRef = 0, newStructureRef = 0, companionRef = -1, newCompanionRef = -1;
  int16_t currentFormId = 0;
  std::vector<CheckedResource> resources;
  // Where each (type, id) stands in resources (the first of duplicates).
  std::unordered_map<uint64_t, size_t> resourceIndex;
  CheckedResource empty;
  // The resources read behind a damaged block marker (type << 16 | id).
  std::set<uint64_t> damagedMarkers;
  StructureCheckHost* host = nullptr;
  StructureCheckReportSink* reportSink = nullptr;
  std::array<StructureCheckOperation, kStructureOperationCount> operations{};
  std::array<uint8_t, kStructureOperationCount> requested{};
  TbxFileSpec newSpec;
  uint8_t started = 0;
  uint32_t lastProgressTime = 0;
  int32_t lastPercentage = -1;
  std::vector<uint8_t> methodsWritten;  // 65536 flags (id + 32768) with a type list
  std::array<std::array<int16_t, 4>, 12> counters{};
  int16_t extraCount = 0;
  int32_t problemCount = 0;  // counted against the error limit
  // The tables (1-based; [0] unused) as loaded for the method check.
  std::vector<TableTree> tables;
  bool haveTables = false;
  // Replacements, made once per run (empty when not made).
  struct Replacements {
    std::vector<uint8_t> listDirectory, listItem, list, menu, menuBar, method, picture, help, form,
        users, groups;
    bool made = false;
  } replacements;
};

// The global type list (ended by 0, at most 21 codes) and its default.
const std::vector<TbxResType>& StructureTypeList();
void SetStructureTypeList(const std::vector<TbxResType>& types);
std::vector<TbxResType> DefaultStructureTypeList();
bool InStructureTypeList(TbxResType type);

// Item of a 'STR#' list, with each "^" replaced by the next value.
std::string ListText(int16_t list, int16_t item, const std::vector<std::string>& values = {});
std::string ToText(TbxConstPString p);

// The progress step of every operation: at most every 12 ticks (always for
// current 0 or total) sets "vTherm" and hands one event to the dialog;
// "bQuit" sets the status to -128.  The status (-128 stops).
int16_t StructureCheckProgress(int32_t current, int32_t total, StructureCheckContext& c);

// Appends the line (indented by the depth, at most 15 tabs) to the error
// lines and writes it, without the tabs, to the check log.
void StructureLogLine(StructureCheckContext& c, const std::string& text);
// A resource message 'STR#' 8021 item code (after the method errors' map),
// its carets the indentation, the name, the type and the id.
void LogResourceProblem(StructureCheckContext& c, TbxResType type, int16_t id,
                        const std::string& name, int32_t code);
// 'STR#' 8022 item with total, good and total - good.
void LogCountLine(StructureCheckContext& c, int16_t item, int32_t total, int32_t good);
void LogEmptyLine(StructureCheckContext& c);
void LogItem(StructureCheckContext& c, int16_t list, int16_t item,
             const std::vector<std::string>& values = {});

// The status message of statuses other than 0 and 1 ('STR#' 8021).
std::string StatusMessage(int32_t status);
// The closing message of a run that ended with status 0.
std::string OutcomeMessage(const StructureCheckContext& c);
// The statistics, status texts and error lines into the dialog.
void ReportStructureCheckResults(StructureCheckContext& c, int32_t n, int32_t mode);

std::string FourChars(TbxResType type);
