// Adding a segment and initialising the files of new segments (layout in
// data_segments.h).
#include "maintenance/segments/data_segments.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/datafile/allocation.h"
#include "engine/datafile/data_file.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/table_list.h"
#include "maintenance/open/database_files.h"
#include "maintenance/registers/companion_files.h"
#include "maintenance/segments/database_targets.h"
#include "maintenance/segments/working_files.h"
#include "maintenance/start/command_line.h"
#include "maintenance/ui/questions.h"
#include "platform/file_beside.h"
#include "platform/tbx_swap.h"
#include "resources/runtime/file_io.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr OSType kDataFileType = TbxFourCC("dat5");
constexpr OSType kSegmentFileType = TbxFourCC("dax5");
// The creator the engine gives the data file and its segments.
constexpr OSType kDataCreator = TbxFourCC("QzTl");
constexpr int32_t kSegmentBlockSize = 128;
constexpr int16_t kSegmentBlockShift = 7;
constexpr int32_t kFillUnit = 1024;

std::string Text(TbxConstPString p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// Room for a segment table of count + 1 records in the first segment (where
// the engine places it): allocated and freed again.  Only for a data file
// whose first segment is laid out: the segments of a data file still to be
// made (no table header block yet) have no allocation area to ask.
bool SegmentTableCanGrow(int32_t count) {
  if (gDataFile.segments.empty() || !gDataFile.tableBlock || gDataFile.segments[0].ref <= 0 ||
      gDataFile.segments[0].size <= 0)
    return true;
  const int32_t bytes = (count + 1) * kSavedSegmentBytes;
  const DataAddress at = AllocateDataSpace(bytes, 0, -1);
  if (at < 0) return false;
  FreeDataBlocks(at, bytes);
  return true;
}

// The unattended run's segment path for the segment after count, if any.
bool CommandLineSegment(int32_t count, TbxFileSpec* out) {
  const CommandLineParams& p = gCommandLine.params;
  if (!gCommandLine.unattended || !gCommandLine.haveParams) return false;
  const int32_t index = count - 1;  // segment 2 is the first path
  if (index < 0 || index >= p.segmentCount || index >= kMaxCommandLineSegments) return false;
  if (p.segmentPaths[index].empty()) return false;
  const OSErr err = TbxPathToFileSpec(p.segmentPaths[index], out);
  return err == kNoErr || err == kFnfErr;
}

// The name of the new data file when the table is empty: the database's
// name with the extension "QzD".
TbxFileSpec FirstSegmentProposal() {
  if (gDatabaseFiles.structureSpec.name[0] == 0) return TbxFileSpec{};
  return ReplaceExtension(gDatabaseFiles.structureSpec, "QzD");
}

bool ChooseSegmentFile(int32_t count, bool takePath, TbxFileSpec* chosen) {
  if (count == 0) {
    const TbxFileSpec proposal = FirstSegmentProposal();
    return Questions().ChooseNewFile(kDataFileType, "", Text(proposal.name), chosen);
  }
  if (gSegmentBaseName[0] == 0) ReadSegmentNames();
  TbxFileSpec proposal;
  if (SegmentFileName(count, &proposal) != 0) return false;
  if (CommandLineSegment(count, chosen)) return true;
  if (takePath) {
    *chosen = proposal;
    return true;
  }
  return Questions().ChooseNewFile(kSegmentFileType, "", Text(proposal.name), chosen);
}

// Writes zeros over the first (block size + 0x4400) / 1024 + 1 KB of an open
// file and, for segments after the first, the number at 0.
OSErr FillNewSegmentFile(int16_t ref, int16_t number) {
  static const uint8_t kZeros[kFillUnit] = {};
  const int32_t writes = (kSegmentBlockSize + 0x4400) / kFillUnit + 1;
  OSErr err = TbxFileSetPos(ref, kTbxFromStart, 0);
  for (int32_t i = 0; err == kNoErr && i < writes; ++i) {
    int32_t n = kFillUnit;
    err = FileWriteRetry(kZeros, &n, ref);
  }
  if (err == kNoErr && number > 1) {
    err = TbxFileSetPos(ref, kTbxFromStart, 0);
    if (err == kNoErr) err = FileWriteShort(number, ref, gDataFile.native);
  }
  if (err == kNoErr) err = TbxFileFlush(ref);
  return err;
}

// Creates the file beside its name, fills it and puts it in place; *ref the
// open file.  On failure nothing is left.
OSErr CreateSegmentFile(const TbxFileSpec& fileSpec, int16_t number, int16_t* ref) {
  *ref = 0;
  tbx::FileBeside beside;
  OSErr err = beside.Create(fileSpec, kDataCreator, number == 1 ? kDataFileType : kSegmentFileType);
  if (err == kNoErr) err = TakeDataFilePermissions(beside.working());
  if (err == kNoErr) err = FillNewSegmentFile(beside.ref(), number);
  // Never over a file of the open database (the platform refuses an open one).
  if (err == kNoErr && TargetNamesDatabaseFile(fileSpec)) err = kDupFNErr;
  if (err == kNoErr) err = beside.Commit(true, ref);
  return err;
}

// The first 0x4404 bytes of a further segment (layout in data_segments.h).
std::vector<uint8_t> SegmentLayout(int16_t number, bool native) {
  std::vector<uint8_t> image(size_t(kNewSegmentUsedSize) + 4, 0);
  const int32_t page = kNewSegmentBitmapPage + (number - 1);
  if (native) {
    std::memcpy(image.data(), &number, 2);
    std::memcpy(image.data() + kBitmapDirectoryOffset, &page, 4);
  } else {
    TbxStoreBE16(image.data(), uint16_t(number));
    TbxStoreBE32(image.data() + kBitmapDirectoryOffset, uint32_t(page));
  }
  uint8_t* bits = image.data() + kNewSegmentBitmapPage;
  const int32_t usedBlocks = kNewSegmentUsedSize / kSegmentBlockSize;
  for (int32_t b = 0; b < usedBlocks && b < kBitmapPageBytes * 8; ++b)
    bits[b >> 3] |= uint8_t(1u << (b & 7));
  return image;
}

OSErr WriteSegmentLayout(SegmentRecord& s, int16_t number) {
  if (s.ref <= 0) return kFnOpnErr;
  const std::vector<uint8_t> image = SegmentLayout(number, gDataFile.native);
  OSErr err = TbxFileSetPos(s.ref, kTbxFromStart, 0);
  int32_t n = int32_t(image.size());
  if (err == kNoErr) err = FileWriteRetry(image.data(), &n, s.ref);
  if (err == kNoErr) err = TbxFileFlush(s.ref);
  return err;
}

void FollowTable() {
  gDataFile.header.segmentCount = int32_t(gDataFile.segments.size());
  gDataFile.segmentTableChanged = 1;
  EngineSizeLockAreas(TableBlockCount(), gDataFile.indexCount, int32_t(gDataFile.segments.size()));
}

}  // namespace

bool MaintenanceAddDataSegment(bool createNew, int32_t segmentCount, bool takePath) {
  (void)segmentCount;
  // Attaching an existing file would have it overwritten by the new
  // segment's layout; this system only creates new segment files.  The
  // command line's segment paths name files to be made.
  const bool commandLinePaths =
      gCommandLine.unattended && gCommandLine.haveParams && gCommandLine.params.segmentCount > 0;
  if (!createNew && !commandLinePaths) return false;
  const int32_t count = int32_t(gDataFile.segments.size());
  if (count > kMaxSegments - 1) return false;
  if (!SegmentTableCanGrow(count)) {
    unsigned char message[256];
    GetIndString(message, 180, 3);
    Questions().Alert(Text(message));
    return false;
  }
  TbxFileSpec chosen;
  if (!ChooseSegmentFile(count, takePath, &chosen)) return false;

  const int16_t number = int16_t(count + 1);
  if (TargetNamesDatabaseFile(chosen)) {
    ReportFileFailure(kSegmentFileErrorKind, kDupFNErr, chosen);
    return false;
  }
  SegmentRecord s;
  OSErr err = kNoErr;
  if (count > 0) {
    err = SegmentStoredName(gDataFile.segments[0].fileSpec, chosen, s.name);
  } else {
    std::memcpy(s.name, chosen.name, size_t(chosen.name[0]) + 1);
  }
  if (err == kNoErr) err = CreateSegmentFile(chosen, number, &s.ref);
  if (err != kNoErr) {
    ReportFileFailure(kSegmentFileErrorKind, err, chosen);
    return false;
  }
  // The file under the name it was put in place with (its own spelling).
  if (TbxFileRefToSpec(s.ref, &s.fileSpec) != kNoErr) s.fileSpec = chosen;
  s.size = kNewSegmentAddedSize;
  s.blockSize = kSegmentBlockSize;
  s.shift = kSegmentBlockShift;
  s.open = 0;
  gDataFile.segments.push_back(s);
  FollowTable();
  LastOSError = kNoErr;
  return true;
}

void FollowSegmentTable() { FollowTable(); }

int16_t UpdateSegmentFiles(int32_t firstCount, bool deleteFiles, bool cancelled) {
  if (firstCount < 0) firstCount = 0;
  auto& segments = gDataFile.segments;
  if (cancelled) {
    std::vector<TbxFileSpec> dropped;
    while (int32_t(segments.size()) > firstCount) {
      SegmentRecord& s = segments.back();
      if (s.ref > 0) FileCloseChecked(s.ref);
      dropped.push_back(s.fileSpec);
      segments.pop_back();
    }
    FollowTable();
    // Only once they are out of the table: a file that is still one of the
    // database's (or open) stays.
    if (deleteFiles) {
      for (const TbxFileSpec& fileSpec : dropped) {
        if (!TargetNamesDatabaseFile(fileSpec)) TbxFileDelete(fileSpec);
      }
    }
    return 0;
  }
  for (int32_t i = std::max(firstCount, int32_t(1)); i < int32_t(segments.size()); ++i) {
    SegmentRecord& s = segments[size_t(i)];
    const int16_t number = int16_t(i + 1);
    if (OSErr err = WriteSegmentLayout(s, number); err != kNoErr) {
      ReportFileFailure(kSegmentFileErrorKind, err, s.fileSpec);
      FollowTable();
      return err;
    }
    s.size = kNewSegmentUsedSize;
    s.sizeChanged = 1;
    s.open = 1;
    s.readOnly = 0;
  }
  FollowTable();
  return 0;
}
