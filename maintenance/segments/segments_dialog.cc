// The segments list, the segments dialog (asked as a question, which the
// maintenance window answers on its form) and the engine's hook for adding
// a segment.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/datafile/data_file.h"
#include "engine/context/engine_services.h"
#include "maintenance/segments/data_segments.h"
#include "maintenance/segments/database_targets.h"
#include "maintenance/ui/questions.h"
#include "resources/runtime/file_io.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/string_lists.h"

namespace {

std::string Item(int16_t list, int16_t item) {
  unsigned char text[256];
  GetIndString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The request of the segments dialog while SelectSegmentsDialog asks it.
SegmentsDialogRequest gSegmentsDialogRequest;
bool gSegmentsDialogAsked = false;

}  // namespace

std::vector<SegmentListEntry> ListDataSegments() {
  std::vector<SegmentListEntry> list;
  for (size_t i = 0; i < gDataFile.segments.size(); ++i) {
    const SegmentRecord& s = gDataFile.segments[i];
    SegmentListEntry e;
    e.number = int32_t(i + 1);
    if (TbxFileSpecToPath(s.fileSpec, &e.path) != kNoErr || s.fileSpec.name[0] == 0)
      e.path.assign(reinterpret_cast<const char*>(s.name + 1), s.name[0]);
    e.size = s.size;
    e.maxSize = s.maxSize;
    e.open = s.open != 0;
    e.readOnly = s.readOnly != 0;
    list.push_back(e);
  }
  return list;
}

std::string SegmentListText(const SegmentListEntry& entry) {
  std::string text = entry.path;
  if (entry.maxSize != 0) {
    // 'STR#' 180 items 1 and 2 frame the limit in megabytes.
    text += Item(180, 1) + std::to_string(uint32_t(entry.maxSize) >> 20) + Item(180, 2);
  }
  return text;
}

bool DeleteDataSegment(bool deleteFile, int32_t n) {
  auto& segments = gDataFile.segments;
  if (n < 1 || n > int32_t(segments.size()) || segments[size_t(n - 1)].open) return false;
  SegmentRecord gone = segments[size_t(n - 1)];
  if (gone.ref > 0) FileCloseChecked(gone.ref);
  segments.erase(segments.begin() + (n - 1));
  FollowSegmentTable();
  if (deleteFile && gone.fileSpec.name[0] != 0 && !TargetNamesDatabaseFile(gone.fileSpec))
    TbxFileDelete(gone.fileSpec);
  // Each later file says which segment it is.
  for (int32_t i = n - 1; i < int32_t(segments.size()); ++i) {
    const SegmentRecord& s = segments[size_t(i)];
    if (s.ref <= 0 || i == 0) continue;
    OSErr err = TbxFileSetPos(s.ref, kTbxFromStart, 0);
    if (err == kNoErr) err = FileWriteShort(int16_t(i + 1), s.ref, gDataFile.native);
    if (err != kNoErr) {
      LastOSError = err;
      return false;
    }
  }
  return true;
}

bool SetSegmentLimit(int32_t n, int32_t megabytes) {
  if (n < 1 || n > int32_t(gDataFile.segments.size()) || megabytes < 0) return false;
  SegmentRecord& s = gDataFile.segments[size_t(n - 1)];
  int64_t limit = int64_t(megabytes) << 20;
  const int64_t least = int64_t(std::max(s.size, 0)) + 1024;
  if (limit != 0 && limit < least) limit = least;
  s.maxSize = int32_t(std::min<int64_t>(limit, INT32_MAX));
  gDataFile.segmentTableChanged = 1;
  return true;
}

std::string TruncatePathToWidth(const std::string& path, int32_t width,
                                int32_t (*widthOf)(const std::string& text)) {
  if (widthOf(path) <= width) return path;
  const size_t first = path.find_first_of("/\\");
  if (first != std::string::npos) {
    const std::string head = path.substr(0, first + 1);
    size_t cut = first + 1;
    // Drop the components after the head one by one.
    while ((cut = path.find_first_of("/\\", cut)) != std::string::npos) {
      const std::string candidate = head + "..." + path.substr(cut);
      if (widthOf(candidate) <= width) return candidate;
      ++cut;
    }
  }
  const size_t last = path.find_last_of("/\\");
  return "..." + (last == std::string::npos ? path : path.substr(last + 1));
}

void FillSegmentList(int32_t width, int32_t (*widthOf)(const std::string& text),
                     std::vector<std::string>* lines, std::vector<int32_t>* numbers) {
  lines->clear();
  numbers->clear();
  for (const SegmentListEntry& e : ListDataSegments()) {
    lines->push_back(TruncatePathToWidth(SegmentListText(e), width - 20, widthOf));
    numbers->push_back(e.number);
  }
}

SegmentsDialogRequest CurrentSegmentsDialogRequest() {
  if (gSegmentsDialogAsked) return gSegmentsDialogRequest;
  return SegmentsDialogRequest{int32_t(gDataFile.segments.size()), true};
}

bool SelectSegmentsDialog(bool filesMayChange, bool addAtOnce) {
  const int32_t first = int32_t(gDataFile.segments.size());
  if (addAtOnce) MaintenanceAddDataSegment(true, first, false);
  std::string message;
  for (const SegmentListEntry& e : ListDataSegments()) {
    if (!message.empty()) message += "\n";
    message += std::to_string(e.number) + " " + SegmentListText(e);
  }
  gSegmentsDialogRequest = SegmentsDialogRequest{first, filesMayChange};
  gSegmentsDialogAsked = true;
  const bool accepted = Questions().Confirm(QuestionKind::kSegments, message);
  gSegmentsDialogAsked = false;
  if (!accepted) {
    UpdateSegmentFiles(first, filesMayChange, true);
    ReadSegmentNames();
    return false;
  }
  if (UpdateSegmentFiles(first, filesMayChange, false) != 0) {
    UpdateSegmentFiles(first, filesMayChange, true);
    return false;
  }
  StoreSegmentNames();
  return true;
}

bool AddSegmentForEngine(bool createNew, int32_t segmentCount, bool takePath) {
  const int32_t before = int32_t(gDataFile.segments.size());
  if (!MaintenanceAddDataSegment(createNew, segmentCount, takePath)) return false;
  if (UpdateSegmentFiles(before, false, false) != 0) {
    UpdateSegmentFiles(before, true, true);
    return false;
  }
  return true;
}
