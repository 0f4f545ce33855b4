// The further segments of an old data file whose segment table was lost
// with its header: the opening could only describe the data file itself, so
// the repair finds the others beside it by the names new segments are given
// (the segment base name, the segment's number, ".QzS": "Base2.QzS",
// "Base3.QzS", ...), or, when none is found that way, by asking for them.
// Each is opened for reading only and must begin with its own number.
#include <cstring>
#include <string>

#include "maintenance/open/open_data_file.h"
#include "maintenance/repair/repair_int.h"
#include "maintenance/ui/questions.h"
#include "platform/tbx_swap.h"
#include "resources/pseudo/resource_access.h"
#include "platform/tbx_files.h"
#include "resources/runtime/string_lists.h"

namespace repair_detail {
namespace {

// 'STR#' 179 item 1: a segment of the data file cannot be found.
constexpr int16_t kMissingSegmentList = 179;
constexpr TbxResType kSegmentNameType = TbxFourCC("SGAN");

std::string PText(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The segment base name as new segments are named: 'SGAN' -1 of the
// structure, else the data file's name without its extension.
std::string SegmentBaseName(const TbxFileSpec& data) {
  unsigned char stored[256] = {};
  if (ResGetPString(kSegmentNameType, -1, stored) == 0 && stored[0] != 0) return PText(stored);
  std::string name = PText(data.name);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot + 4 >= name.size()) name.resize(dot);
  return name;
}

// Opens the file for reading when it begins with segment number n.  Its
// byte order is the old file's, which a lost header no longer tells: either
// order is taken.  The reference, or 0.
int16_t OpenSegmentNumbered(const TbxFileSpec& file, int32_t n) {
  int16_t ref = 0;
  if (TbxFileOpenSpec(file, kTbxReadPerm, &ref) != kNoErr) return 0;
  uint8_t first[2] = {};
  int16_t stored = 0;
  int32_t count = 2;
  const bool read = TbxFileSetPos(ref, kTbxFromStart, 0) == kNoErr &&
                    TbxFileRead(ref, &count, first) == kNoErr && count == 2;
  std::memcpy(&stored, first, 2);
  const int16_t swapped = int16_t(TbxByteSwap16(uint16_t(stored)));
  if (read && (stored == n || swapped == n)) return ref;
  TbxFileClose(ref);
  return 0;
}

void Attach(RepairRun& run, const TbxFileSpec& file, int16_t ref) {
  SegmentRecord s;
  s.fileSpec = file;
  std::memcpy(s.name, file.name, size_t(file.name[0]) + 1);
  s.ref = ref;
  s.open = 1;
  s.readOnly = 1;
  s.blockSize = 128;
  s.shift = 7;
  run.old.segments.push_back(s);
  run.readers.push_back(std::make_unique<AFastRead>(ref, kReaderBlocks * s.blockSize));
  run.lostSegmentsFound += 1;
}

}  // namespace

bool OldSegmentTableLost(const DataFileState& old) {
  return old.segments.size() == 1 && old.header.segmentTable == -1 && old.segments[0].size == -1;
}

void FindLostSegments(RepairRun& run) {
  if (!OldSegmentTableLost(run.old)) return;
  const TbxFileSpec data = run.old.segments[0].fileSpec;
  const std::string base = SegmentBaseName(data);
  int32_t n = 2;
  for (; n <= kMaxSegments; ++n) {
    unsigned char name[256];
    const std::string wanted = base.substr(0, 240) + std::to_string(n) + ".QzS";
    name[0] = uint8_t(wanted.size());
    std::memcpy(name + 1, wanted.data(), wanted.size());
    TbxFileSpec file;
    if (TbxMakeFileSpec(data.volume, int32_t(data.folder), name, &file) != kNoErr) break;
    const int16_t ref = OpenSegmentNumbered(file, n);
    if (ref == 0) break;
    Attach(run, file, ref);
  }
  if (run.lostSegmentsFound > 0) return;
  // None under its usual name: the person may know where they are.
  for (; n <= kMaxSegments; ++n) {
    unsigned char text[256];
    GetIndString(text, kMissingSegmentList, 1);
    const std::string message = PText(text) + base + std::to_string(n) + ".QzS";
    TbxFileSpec chosen;
    if (!Questions().Confirm(QuestionKind::kMissingSegment, message) ||
        !Questions().ChooseFile(kSegmentFileType, message, &chosen))
      return;
    const int16_t ref = OpenSegmentNumbered(chosen, n);
    if (ref == 0) return;
    Attach(run, chosen, ref);
  }
}

void ForgetLostSegments(RepairRun& run) {
  for (; run.lostSegmentsFound > 0; --run.lostSegmentsFound) {
    run.readers.pop_back();
    const int16_t ref = run.old.segments.back().ref;
    if (ref > 0) TbxFileClose(ref);
    run.old.segments.pop_back();
  }
}

}  // namespace repair_detail
