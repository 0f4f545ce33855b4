// The segments list, the segments dialog (a question until the forms come)
// and the engine's hook for adding a segment.
#include <string>
#include <vector>

#include "engine/store/data_file.h"
#include "engine/store/engine_services.h"
#include "maintenance/segments/data_segments.h"
#include "maintenance/ui/questions.h"
#include "resources/runtime/string_lists.h"

namespace {

std::string Item(int16_t list, int16_t item) {
  unsigned char text[256];
  GetIndString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The engine's add_data_segment: a segment is only handed over with its
// file initialised.
bool AddSegmentForEngine(bool createNew, int32_t segmentCount, bool takePath) {
  const int32_t before = int32_t(gDataFile.segments.size());
  if (!MaintenanceAddDataSegment(createNew, segmentCount, takePath)) return false;
  if (UpdateSegmentFiles(before, false, false) != 0) {
    UpdateSegmentFiles(before, true, true);
    return false;
  }
  return true;
}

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

bool SelectSegmentsDialog(bool filesMayChange, bool addAtOnce) {
  const int32_t first = int32_t(gDataFile.segments.size());
  if (addAtOnce) MaintenanceAddDataSegment(true, first, false);
  std::string message;
  for (const SegmentListEntry& e : ListDataSegments()) {
    if (!message.empty()) message += "\n";
    message += std::to_string(e.number) + " " + SegmentListText(e);
  }
  const bool accepted = Questions().Confirm(QuestionKind::kSegments, message);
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

void InstallSegmentServices() {
  EngineMaintenanceServices services = GetEngineMaintenanceServices();
  services.add_data_segment = AddSegmentForEngine;
  SetEngineMaintenanceServices(services);
}
