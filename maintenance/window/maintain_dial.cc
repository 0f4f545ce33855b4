#include "maintenance/window/maintain_dial.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/cache/cache_flush.h"
#include "engine/datafile/data_file.h"
#include "kernel/system/win32_utils_files.h"
#include "kernel/values/vvalue.h"
#include "language/dialogs/dialog_accessors.h"
#include "maintenance/maintain/maintenance_context.h"
#include "maintenance/occupancy/data_occupancy.h"
#include "maintenance/open/database_files.h"
#include "maintenance/registers/damage_registers.h"
#include "maintenance/window/clipboard_window.h"
#include "maintenance/window/window_texts.h"
#include "platform/tbx_files.h"
#include "platform/tbx_fonts.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/runtime/compiled_structure.h"
#include "shell/app/process_end.h"

namespace {

constexpr int16_t kPageCount = 4;
// The widths the paths are shortened to (their objects' columns).
constexpr int16_t kSegmentPathWidth = 330;
constexpr int16_t kStructurePathWidth = 430;
// A compaction is offered below this usage.
constexpr int32_t kGoodUsage = 75;
// A negative free space of a volume shows as this.
constexpr double kUnknownFree = 0x7ffffffe;

constexpr const char* kZeroed[] = {"vSegSizeBytes", "vSegSizeK",     "vFreeBytes",   "vFreeK",
                                   "vDtUsage",      "vUsedDSBytes",  "vUsedDSK",     "vFreeDSBytes",
                                   "vFreeDSK",      "vTotalDSBytes", "vTotalDSK",    "vStUsage",
                                   "vUsedSTBytes",  "vUsedSTK",      "vFreeSTBytes", "vFreeSTK",
                                   "vTotalSTBytes", "vTotalSTK"};
constexpr const char* kEmptied[] = {"vDCompStatus", "vOneSegStatus", "vStructure", "vSCompStatus",
                                    "vReport"};

std::string PathOf(const TbxFileSpec& file) {
  std::string path;
  if (TbxFileSpecToPath(file, &path) != kNoErr)
    path.assign(reinterpret_cast<const char*>(file.name + 1), file.name[0]);
  return path;
}

// The areas' text: the font of their records (0) at 12 points, and the
// margins of the area's edit.
constexpr int16_t kAreaFontSize = 12;
constexpr int16_t kAreaMargins = 8;

int16_t PathWidth(const std::string& text) {
  return int16_t(TbxTextWidthOf(0, kAreaFontSize, 0, text.data(), int32_t(text.size())) +
                 kAreaMargins);
}

// A count of bytes and the same in K, as the dialog shows them.
void SetBytes(VDialQz& d, const char* bytes, const char* k, double value) {
  DialogSetRealVariable(d.context(), bytes, value);
  DialogSetRealVariable(d.context(), k, double(int64_t(value) / 1024));
}

std::unique_ptr<AMaintainDial> gDialog;

}  // namespace

std::string ShortenPathForWidth(const std::string& path, int16_t width) {
  std::string shown = path.substr(0, 255);
  if (PathWidth(shown) <= width) return shown;
  // The components between the first and the last give way, one by one
  // from the middle outwards.
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', start + 1)) {
    parts.push_back(path.substr(start, slash - start));
    start = slash;
  }
  parts.push_back(path.substr(start));
  while (parts.size() > 2) {
    parts.erase(parts.begin() + ptrdiff_t(parts.size() / 2));
    std::string candidate;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i == parts.size() / 2) candidate += "/...";
      candidate += parts[i];
    }
    shown = candidate.substr(0, 255);
    if (PathWidth(shown) <= width) return shown;
  }
  return shown;
}

AMaintainDial::AMaintainDial(MaintenanceContext* context)
    : VDialQz("FDOtherOps", 43), context_(context), report_(this, kReportPage) {}

void AMaintainDial::Init() {
  SetLong("vTab", 1);
  SetLong("rPage1", 1);
  DialogNewTextArray(context(), "vDataSeg");
  DialogNewLongArray(context(), "vDataSize");
  for (const char* name : kZeroed) SetLong(name, 0);
  ShowLastOperationDates();
  for (const char* name : kEmptied) SetText(name, "");
  SetLong("bCompactS", 0);
  SetLong("bRepairS", 0);
  SetLong("bDropCompiled", 0);
  // A structure compiled without its code cannot be rebuilt here.
  if (GetCompiledCodeKind(gDatabaseFiles.structureRef) == 1) {
    Enable("bCompactS", false);
    Enable("bRepairS", false);
    Enable("bDropCompiled", false);
  }
}

void AMaintainDial::OnOpened() {
  ShowStructureStatistics();
  ShowDataStatistics();
  if (gDataFile.indexCount <= 0) {
    Enable("bCheckX", false);
    Enable("bRepairX", false);
  }
  if (!context_->compiled) Enable("bDropCompiled", false);
}

void AMaintainDial::ShowDataStatistics() {
  DialogNewTextArray(context(), "vDataSeg");
  DialogNewLongArray(context(), "vDataSize");
  int16_t row = 1;
  for (const SegmentRecord& s : gDataFile.segments) {
    const std::string path = ShortenPathForWidth(PathOf(s.fileSpec), kSegmentPathWidth);
    unsigned char p[256];
    p[0] = uint8_t(path.size());
    std::memcpy(p + 1, path.data(), p[0]);
    DialogAppendToArray(context(), "vDataSeg", -1, p);
    DialogSetLongArrayElement(context(), "vDataSize", row++, s.size / 1024);
  }
  double used = 0, total = 0;
  int32_t percent = 0;
  // The bitmaps are read from the files: blocks the engine has allocated in
  // memory (the opening's own, an operation's) count only once written.
  CacheFlushNow(true);
  if (ComputeDataOccupancy(&used, &total, &percent) == 0) {
    SetLong("vDtUsage", percent);
    SetBytes(*this, "vUsedDSBytes", "vUsedDSK", used);
    SetBytes(*this, "vFreeDSBytes", "vFreeDSK", total - used);
    SetBytes(*this, "vTotalDSBytes", "vTotalDSK", total);
  }
  ShowSegmentInfo(0);
  SetLong("vDataSeg", 1);
  SetLong("vDataSize", 1);
  shownSegment_ = 1;
  SetText("vDCompStatus", CompactionAdvice(percent, false));
}

std::string CompactionAdvice(int32_t usagePercent, bool structure) {
  const int16_t offer = structure ? 37 : 35;
  return WindowText(usagePercent < kGoodUsage ? offer : int16_t(offer + 1));
}

// The two pop-ups name the same segments, by path and by size: the row
// chosen in either shows that segment's figures and is chosen in both.
void AMaintainDial::AfterMouseDown() {
  for (const char* name : {"vDataSeg", "vDataSize"}) {
    const int32_t row = GetLong(name);
    if (row == shownSegment_ || row < 1 || size_t(row) > gDataFile.segments.size()) continue;
    shownSegment_ = row;
    ShowSegmentInfo(row - 1);
    SetLong("vDataSeg", row);
    SetLong("vDataSize", row);
    return;
  }
}

void AMaintainDial::ShowSegmentInfo(int32_t segment) {
  if (segment < 0 || size_t(segment) >= gDataFile.segments.size()) return;
  const SegmentRecord& s = gDataFile.segments[size_t(segment)];
  const std::string path = PathOf(s.fileSpec);
  std::error_code ec;
  const auto length = std::filesystem::file_size(path, ec);
  SetBytes(*this, "vSegSizeBytes", "vSegSizeK", ec ? 0.0 : double(length));
  double volumeTotal = 0, volumeFree = 0;
  unsigned char p[256];
  p[0] = uint8_t(std::min<size_t>(path.size(), 255));
  std::memcpy(p + 1, path.data(), p[0]);
  if (GetDiskFreeSpaceP(p, &volumeTotal, &volumeFree) != 0 || volumeFree < 0)
    volumeFree = kUnknownFree;
  SetBytes(*this, "vFreeBytes", "vFreeK", volumeFree);
  SetText("vOneSegStatus", s.flag3 ? WindowText(34) : "");
}

void AMaintainDial::ShowStructureStatistics() {
  SetText("vStructure",
          ShortenPathForWidth(PathOf(gDatabaseFiles.structureSpec), kStructurePathWidth));
  int32_t used = 0, overhead = 0, physical = 0;
  if (gDatabaseFiles.structureRef == 0 ||
      !PseudoGetSpaceInfo(gDatabaseFiles.structureRef, &used, &overhead, &physical))
    return;
  const double inUse = double(used) + double(overhead);
  const double total = std::max<double>(physical, inUse);
  SetBytes(*this, "vUsedSTBytes", "vUsedSTK", inUse);
  SetBytes(*this, "vFreeSTBytes", "vFreeSTK", total - inUse);
  SetBytes(*this, "vTotalSTBytes", "vTotalSTK", total);
  if (total > 1024) {
    const int32_t usage = int32_t(inUse * 100 / total);
    SetLong("vStUsage", usage);
    SetText("vSCompStatus", CompactionAdvice(usage, true));
  }
}

void AMaintainDial::ShowLastOperationDates() {
  struct DateVariable {
    const char* name;
    int16_t id;
  };
  constexpr DateVariable kDates[] = {
      {"vLastDCheck", 3}, {"vLastDRepair", 4}, {"vLastSCheck", 1}, {"vLastSRepair", 2}};
  for (const DateVariable& v : kDates) {
    DateRec date;
    int16_t year = 0, month = 0, day = 0;
    if (ReadOperationDate(v.id, &year, &month, &day)) date = DateRec{day, month, year};
    DialogSetDateVariable(context(), v.name, date);
  }
}

void AMaintainDial::ShowPage(int16_t page) {
  if (page < 1 || page > kPageCount) return;
  SetLong("vTab", page);
  for (int16_t i = 1; i <= kPageCount; ++i) {
    const std::string name = "rPage" + std::to_string(i);
    SetLong(name.c_str(), i == page ? 1 : 0);
  }
  GotoPage(page);
}

bool OpenMaintainDialog(MaintenanceContext* context) {
  gDialog = std::make_unique<AMaintainDial>(context);
  if (!gDialog->Open(false)) {
    gDialog.reset();
    return false;
  }
  return true;
}

AMaintainDial* CurrentMaintainDialog() { return gDialog.get(); }

bool DispatchMaintainEvent(ProcessEventRecord* event) {
  if (!gDialog) return false;
  // Nobody is left to answer the window (a script that has run out, a
  // closed frame): the run ends as a quit.
  if (event->kind == kEventNull && NobodyAnswers()) {
    QuitRequested = 1;
    gDialog.reset();
    return false;
  }
  const bool windowEvent = event->kind == kEventUpdate || event->kind == kEventActivate;
  if (windowEvent && event->message != gDialog->Window() && RouteWindowEvent(event)) return true;
  if (event->kind == kEventNull) RefreshClipboardWindow();
  if (ClipboardWindowClick(*event)) return true;
  if (gDialog->DispatchEvent(event)) return true;
  gDialog.reset();
  return false;
}

void ForgetMaintainDialog() { gDialog.reset(); }
