// Shared inside the data check: the run's state, its log lines and the
// passes (data_check_*.cc).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/check/data_check.h"
#include "maintenance/check/occupancy_map.h"

namespace data_check {

// 'STR#' lists and items of the data check.
enum : int16_t {
  kProblemList = 8000,
  kNameList = 8001,
  kSummaryList = 8002,
  kStructureList = 8003,
  kTitleList = 8004,
};
enum : int16_t {
  kProblemUnreadable = 1,
  kProblemOutside = 2,
  kProblemHeader = 3,
  kProblemLength = 4,
  kProblemLayout = 5,
  kProblemOverlap = 6,
  kProblemEntryCount = 7,
  kProblemChecksum = 8,
  kProblemChain = 9,
  kProblemFreePageChain = 10,  // an index's chain of freed pages
  kProblemUnaccounted = 11,    // a number below the record count with no address
};
enum : int16_t {
  kStructHeader = 1,
  kStructBitmapList = 2,
  kStructBitmapPage = 3,
  kStructAddressDirectory = 4,
  kStructAddressPage = 5,
  kStructIndexDirectory = 6,
  kStructIndexBlock = 7,
};
enum : int16_t {
  kSummarySound = 1,
  kSummaryDamage = 2,
  kSummaryFileDamage = 3,
  kSummaryBitmaps = 4,
  kSummaryRepaired = 5,
  kSummaryMemory = 6,
};

// The pages an index's directory can address.
constexpr int32_t kMaxIndexPages = (kIndexPageDirectoryBytes / 4) * kIndexPageAddressPageEntries;
constexpr int32_t kSecondPassMaxPageSize = 8000;
// Records between two progress steps (each step may yield and ask to stop).
constexpr int32_t kRecordsPerProgressStep = 64;

// One log line put together from list items, names and numbers (Mac Roman,
// at most 255 characters).
class LogLine {
 public:
  LogLine& Item(int16_t list, int16_t item);
  LogLine& Text(std::string_view text);
  LogLine& Number(int64_t n);
  LogLine& Problem(int16_t item);  // ": " and the 'STR#' 8000 item
  void Write();                    // a problem line (counted)
  void Note();                     // a line that is not a problem
  const unsigned char* Bytes() const { return text_; }

 private:
  unsigned char text_[256] = {0};
};

// A structure of the file with the blocks it takes.
struct ClaimedStructure {
  int16_t item = 0;   // 'STR#' 8003 item
  int16_t index = 0;  // the index whose structure it is (items 6, 7), else 0
  DataAddress address = 0;
  int32_t length = 0;
};

struct Run {
  CheckDataParams* params = nullptr;
  bool repair = false;
  SegmentBounds bounds;
  OccupancyMap map;
  bool fileDamage = false;
  bool recordDamage = false;
  bool indexDamage = false;
  bool stopAll = false;  // the user stopped everything
  bool chainsBroken = false;
  bool anyRecordsChecked = false;
  bool anyIndexesChecked = false;
  std::vector<std::string> tableNames;  // Mac Roman, [table - 1]
  // Address structures found unreadable: records there are not read
  // through the engine ([table - 1]: per address page, 1 = unreadable; a
  // table whose directory is unreadable has every page marked).
  std::vector<std::vector<uint8_t>> badAddressPages;
  // Per table [table - 1]: the address of each address page, as the
  // directory gives them (host order).
  std::vector<std::vector<DataAddress>> addressPages;
  // Per index [index - 1]: page-table blocks that cannot be read.
  std::vector<std::vector<uint8_t>> badIndexBlocks;
  std::vector<uint8_t> indexRegistered;  // entered in 'RegI' this run
  // The bytes of the record being checked (kept to spare an allocation a record).
  std::vector<uint8_t> block;
  // The structures claimed in the first pass, in order.
  std::vector<ClaimedStructure> structures;
};

// ---- names (data_check_texts.cc) ----
std::string TableName(const Run& run, int16_t table);
void LoadTableNames(Run& run);
// "[table]field" of the index, or twelve question marks.
std::string IndexName(const Run& run, int16_t index);
LogLine RecordLine(int16_t table, int32_t record);
LogLine IndexLine(const Run& run, int16_t index);
LogLine PageLine(const Run& run, int16_t index, int32_t page);
LogLine StructureLine(const Run& run, const ClaimedStructure& s);

// ---- passes ----
// data_check_structures.cc: steps of the file's own structures.
void CheckSegmentSizes(Run& run);
void ClaimFileStructures(Run& run);
void ReclaimFileStructures(Run& run);  // the second pass, in reverse
// data_check_records.cc
// Whether length bytes of a packed image (big-endian when big) look like a
// record: the test applied to blocks whose checksum is not kept.
bool ImagePlausible(const uint8_t* image, int32_t length, bool big);
void CheckRecordsFirstPass(Run& run);
void ReclaimRecords(Run& run);
// data_check_chains.cc
void CheckDeletedChains(Run& run);
// Follows the table's deleted-record chain from its head.  True when it is
// sound; then *members (when given, and the chain is not empty) has one
// entry per record number, set for the numbers on the chain.
bool WalkDeletedChain(Run& run, int16_t table, std::vector<bool>* members);
// data_check_indexes.cc
bool IndexIsChecked(const Run& run, int16_t index);
void CheckIndexesFirstPass(Run& run);
void ReclaimIndexes(Run& run);

// The tables the run checks, ascending, and each one's range.
std::vector<int16_t> TablesToCheck(const Run& run);
// Asks what to do when OperationInterrupted is set: continue (false, flags
// cleared), stop this part or stop everything (true).  Sets stopped.
bool StopRequested(Run& run);

}  // namespace data_check
