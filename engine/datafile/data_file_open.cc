// Opening a data file: the header and its byte order, the segment table and
// the further segment files, the table header block and the index
// descriptors.  Every count and address read here is checked before use; a
// file that is no data file gives an error, never a read outside what was
// read.
#include <limits>
#include <cstring>
#include <string>

#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/data_file_int.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_services.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/table_list.h"
#include "platform/mac_roman.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"
#include "resources/runtime/file_io.h"
#include "resources/runtime/handle_wrappers.h"

using namespace data_file_internal;

namespace {

// Offsets in a SavedSegmentRecord.
constexpr int32_t kSavedName = 40;
constexpr int32_t kSavedBlockSize = 300;
constexpr int32_t kSavedShift = 304;
constexpr int32_t kSavedMaxSize = 322;

// IndexDescriptor bytes that only mean something in memory.

OSErr OpenReadWriteElseRead(const TbxFileSpec& fileSpec, int16_t* ref) {
  OSErr err = TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, ref);
  if (err == kPermErr || err == kWrPermErr) err = TbxFileOpenSpec(fileSpec, kTbxReadPerm, ref);
  LastOSError = err;
  return err;
}

// The file specification of a further segment from its stored name: a plain
// name in the data file's folder, or, when it begins with ':', a path relative
// to that folder with ':' between its names.  Names that would leave the
// folder ("..", an empty name, a '/' inside a name) are refused: a data file
// cannot point the engine at files elsewhere.
OSErr SegmentSpecFromName(const TbxFileSpec& dataFileSpec, const unsigned char* name,
                          TbxFileSpec* out) {
  const std::string stored(reinterpret_cast<const char*>(name + 1), name[0]);
  if (stored.empty()) return kBdNamErr;
  if (stored[0] != ':') {
    if (stored.find('/') != std::string::npos || stored == "." || stored == "..") return kBdNamErr;
    return TbxMakeFileSpec(dataFileSpec.volume, int32_t(dataFileSpec.folder), name, out);
  }
  std::string dataPath;
  if (OSErr err = TbxFileSpecToPath(dataFileSpec, &dataPath); err != kNoErr) return err;
  const size_t slash = dataPath.rfind('/');
  std::string path = slash == std::string::npos ? std::string(".") : dataPath.substr(0, slash);
  size_t at = 1;
  while (at <= stored.size()) {
    const size_t next = std::min(stored.find(':', at), stored.size());
    const std::string part = stored.substr(at, next - at);
    if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos)
      return kBdNamErr;
    path += "/" + part;
    at = next + 1;
  }
  return TbxPathToFileSpec(path, out);
}

// The stored name of a segment file chosen in place of a missing one, in the
// form SegmentSpecFromName reads: its name when it lies in the data file's
// folder, ":dir:name" below it.  A file outside that folder has no such form
// (the reader refuses paths that leave it): only its name is stored, and the
// next opening looks for it again.
void StoredSegmentName(const TbxFileSpec& dataFileSpec, const TbxFileSpec& segment,
                       unsigned char out[256]) {
  std::memcpy(out, segment.name, 256);
  std::string dataPath, segmentPath, stored;
  if (TbxFileSpecToPath(dataFileSpec, &dataPath) != kNoErr ||
      TbxFileSpecToPath(segment, &segmentPath) != kNoErr)
    return;
  const std::string folder = dataPath.substr(0, dataPath.rfind('/') + 1);
  if (folder.empty() || segmentPath.compare(0, folder.size(), folder) != 0) return;
  std::string below = segmentPath.substr(folder.size());
  if (below.find('/') == std::string::npos) return;
  for (char& c : below) c = c == '/' ? ':' : c;
  if (!tbx::Utf8ToMacRoman(":" + below, &stored) || stored.size() > 255) return;
  out[0] = uint8_t(stored.size());
  std::memcpy(out + 1, stored.data(), stored.size());
}

// Opens a further segment and checks that its first 16-bit word is its
// number.  0, the platform's code or 55586.
int16_t OpenFurtherSegment(const TbxFileSpec& fileSpec, int16_t number, int16_t* ref) {
  *ref = 0;
  OSErr err = OpenReadWriteElseRead(fileSpec, ref);
  if (err != kNoErr) return err;
  uint8_t first[2] = {};
  err = ReadRaw(*ref, 0, first, 2);
  int16_t stored = 0;
  std::memcpy(&stored, first, 2);
  if (!gDataFile.native) stored = int16_t(TbxByteSwap16(uint16_t(stored)));
  if (err != kNoErr || stored != number) {
    FileCloseChecked(*ref);
    *ref = 0;
    return err != kNoErr ? int16_t(err) : int16_t(kEngineErrBadSegmentNumber);
  }
  return 0;
}

// Reads at a DataAddress of an open segment without growing the file (the
// reads of an open: a damaged address must not make a file longer).
int16_t ReadNoGrow(void* buffer, int32_t count, DataAddress address) {
  const SegmentRecord* s = Segment(int16_t(AddressSegmentIndex(address) + 1));
  if (s == nullptr || s->ref <= 0 || address < 0) return EngineSetError(kEofErr);
  return EngineSetError(ReadRaw(s->ref, AddressOffset(address), buffer, count));
}

bool BlockSizeAllowed(int16_t number, int32_t blockSize, int16_t shift) {
  if (blockSize == 128 && shift == 7) return true;
  return number == 1 && blockSize == 64 && shift == 6;
}

}  // namespace

bool DataFileWriteTest(int16_t ref) {
  const OSErr kept = LastOSError;
  uint8_t first[4];
  bool failed = ReadRaw(ref, 0, first, 4) != kNoErr;
  if (!failed) failed = WriteRaw(ref, 0, first, 4) != kNoErr;
  LastOSError = kept;
  return failed;
}

int16_t ReadDataHeaderBlock() {
  if (gDataFile.segments.empty() || gDataFile.segments[0].ref <= 0)
    return EngineSetError(kFnOpnErr);
  DataFileHeader h;
  const OSErr err = ReadRaw(gDataFile.segments[0].ref, 0, &h, kDataHeaderBytes);
  if (err != kNoErr) return EngineSetError(err);
  if (h.mark >= 0) return EngineSetError(kEngineErrNotDataFile);
  gDataFile.native = h.mark == kDataOrderMark;
  if (!gDataFile.native) SwapTemplateFromFile(44, &h, 0, nullptr, kDataHeaderBytes);
  gDataFile.header = h;
  gDataFile.uncleanMark = h.flushState;
  return EngineSetError(0);
}

int16_t OpenDataFileAndHeader(const TbxFileSpec& fileSpec) {
  CloseDataFile();
  int16_t ref = 0;
  if (OSErr err = OpenReadWriteElseRead(fileSpec, &ref); err != kNoErr) return EngineSetError(err);
  gDataFile.segments.assign(1, SegmentRecord{});
  SegmentRecord& first = gDataFile.segments[0];
  first.ref = ref;
  first.open = 1;
  first.fileSpec = fileSpec;
  int16_t err = ReadDataHeaderBlock();
  if (err == 0 && gDataFile.header.version != kDataLayoutVersion) err = kEngineErrNotDataFile;
  if (err != 0) {
    CloseDataFile();
    return EngineSetError(err);
  }
  return 0;
}

int16_t OpenDataSegments(const TbxFileSpec& dataFileSpec, bool askUser, uint8_t* segmentFailed,
                         uint8_t* tableChanged) {
  if (segmentFailed) *segmentFailed = 0;
  if (tableChanged) *tableChanged = 0;
  if (gDataFile.segments.empty() || gDataFile.segments[0].ref <= 0)
    return EngineSetError(kFnOpnErr);
  const int16_t dataRef = gDataFile.segments[0].ref;
  const int32_t count = gDataFile.header.segmentCount;
  const DataAddress at = gDataFile.header.segmentTable;
  // The segment table lies in the first segment (it is placed there only).
  if (count < 1 || count > kMaxSegments || at < 0 || AddressSegmentIndex(at) != 0)
    return EngineSetError(kEngineErrNotDataFile);

  const int32_t bytes = count * kSavedSegmentBytes;
  TbxHandle temp = TbxHandleNew(bytes);
  if (!temp) return EngineSetError(kEngineErrMemory);
  std::vector<SegmentRecord> segments(static_cast<size_t>(count));
  int16_t err = 0;
  {
    LockedHandle t(temp);
    err = ReadRaw(dataRef, AddressOffset(at), t.data(), bytes);
    for (int32_t i = 0; err == 0 && i < count; ++i) {
      uint8_t* rec = t.data() + i * kSavedSegmentBytes;
      if (!gDataFile.native) SwapTemplateFromFile(45, rec, 0, nullptr, kSavedSegmentBytes);
      SegmentRecord& s = segments[size_t(i)];
      std::memcpy(s.savedReserved, rec, kSavedSegmentBytes);
      std::memcpy(&s.size, rec, 4);
      std::memcpy(s.name, rec + kSavedName, 256);
      std::memcpy(&s.blockSize, rec + kSavedBlockSize, 4);
      std::memcpy(&s.shift, rec + kSavedShift, 2);
      std::memcpy(&s.maxSize, rec + kSavedMaxSize, 4);
      if (!BlockSizeAllowed(int16_t(i + 1), s.blockSize, s.shift)) err = kEngineErrBadBlockSize;
    }
  }
  TbxHandleDispose(temp);
  if (err != 0) return EngineSetError(err);

  segments[0].ref = dataRef;
  segments[0].open = 1;
  segments[0].fileSpec = dataFileSpec;
  gDataFile.segments = std::move(segments);

  for (int16_t n = 2; err == 0 && n <= count; ++n) {
    SegmentRecord& s = gDataFile.segments[size_t(n) - 1];
    TbxFileSpec fileSpec;
    int16_t ref = 0;
    err = SegmentSpecFromName(dataFileSpec, s.name, &fileSpec);
    if (err == 0) err = OpenFurtherSegment(fileSpec, n, &ref);
    TbxFileSpec replacement;
    const auto& hooks = GetEngineMaintenanceServices();
    if (err != 0 && askUser && hooks.locate_missing_segment) {
      if (hooks.locate_missing_segment(n, s.name, &replacement)) {
        fileSpec = replacement;
        err = OpenFurtherSegment(fileSpec, n, &ref);
        if (err == 0) {
          StoredSegmentName(dataFileSpec, fileSpec, s.name);
          gDataFile.segmentTableChanged = 1;
          if (tableChanged) *tableChanged = 1;
        }
      } else {
        // The search was given up: the segment stays missing (no file, read
        // only, its name emptied) and the other segments open; the
        // maintenance layer marks the data file unusable.
        s.name[0] = 0;
        s.ref = 0;
        s.open = 0;
        s.readOnly = 1;
        s.missing = 1;
        err = 0;
        continue;
      }
    }
    if (err == 0) {
      s.ref = ref;
      s.open = 1;
      s.fileSpec = fileSpec;
    }
  }
  if (err != 0) {
    if (segmentFailed) *segmentFailed = 1;
    CloseDataFile();
    return EngineSetError(err);
  }
  // A segment that cannot be written is used for reading only.
  for (auto& s : gDataFile.segments) {
    s.flag3 = 0;
    if (!s.missing) s.readOnly = DataFileWriteTest(s.ref) ? 1 : 0;
  }
  return EngineSetError(0);
}

namespace {

// The length of all the segments together; the largest length when one is
// not open (nothing can be judged by it).
int64_t SegmentsLength() {
  int64_t total = 0;
  for (const SegmentRecord& s : gDataFile.segments) {
    int64_t length = 0;
    if (!s.open || s.ref <= 0 || TbxFileKnownLength(s.ref, &length) != 0)
      return std::numeric_limits<int64_t>::max();
    total += length;
  }
  return gDataFile.segments.empty() ? std::numeric_limits<int64_t>::max() : total;
}

}  // namespace

int16_t LoadTableHeaderBlock() {
  DisposeHandleAndClear(&gDataFile.tableBlock);
  DisposeHandleAndClear(&gDataFile.indexDescriptors);
  gDataFile.indexCount = 0;
  uint8_t head[kTableBlockHeadBytes];
  int16_t err = ReadNoGrow(head, kTableBlockHeadBytes, gDataFile.header.tableBlock);
  if (err != 0) return err;
  // Only the table count is needed from the head: the whole block is read
  // and turned around below.
  const int16_t tables = int16_t(gDataFile.native ? TbxLoadLE16(head) : TbxLoadBE16(head));
  if (tables < 0) return EngineSetError(kEngineErrNotDataFile);
  // Every table has its address directory in the file: a count the file
  // cannot hold is a damaged count, not a file of that many tables (whose
  // entries past the real ones would read as another database's tables).
  if (int64_t(tables) * kAddressDirectoryBytes > SegmentsLength())
    return EngineSetError(kEngineErrBlockDamaged);
  const int32_t bytes = kTableBlockHeadBytes + kDataTableEntryBytes * tables;
  TbxHandle block = TbxHandleNew(bytes);
  if (!block) return EngineSetError(kEngineErrMemory);
  {
    LockedHandle b(block);
    err = ReadNoGrow(b.data(), bytes, gDataFile.header.tableBlock);
    if (err == 0 && !gDataFile.native) SwapTemplateFromFile(48, b.data(), 0, nullptr, bytes);
  }
  if (err != 0) {
    TbxHandleDispose(block);
    return err;
  }
  gDataFile.tableBlock = block;

  DataAddress indexAt;
  int16_t indexes;
  {
    LockedHandle b(block);
    std::memcpy(&indexAt, b.data() + 2, 4);
    std::memcpy(&indexes, b.data() + 6, 2);
  }
  if (indexAt != -1 && indexes > 0) {
    const int32_t indexBytes = kIndexDescriptorBytes * indexes;
    TbxHandle d = TbxHandleNew(indexBytes);
    if (!d) return EngineSetError(kEngineErrMemory);
    {
      LockedHandle p(d);
      err = ReadNoGrow(p.data(), indexBytes, indexAt);
      for (int16_t i = 0; err == 0 && i < indexes; ++i) {
        uint8_t* desc = p.data() + kIndexDescriptorBytes * i;
        if (!gDataFile.native) SwapTemplateFromFile(49, desc, 0, nullptr, kIndexDescriptorBytes);
        // Run-time state left in the file means nothing now.
        desc[kIndexDescState] = 0;
        std::memset(desc + kIndexDescRunTime1, 0, 4);
        std::memset(desc + kIndexDescRunTime2, 0, 4);
        desc[kIndexDescFlags] &= uint8_t(~0x03);
        if (desc[kIndexDescHalfOrder] < 32) desc[kIndexDescHalfOrder] = 32;
      }
    }
    if (err != 0) {
      TbxHandleDispose(d);
      return err;
    }
    gDataFile.indexDescriptors = d;
    gDataFile.indexCount = indexes;
  }
  if (EngineTableCount() < tables) EngineSetTableCount(tables);
  EngineSizeLockAreas(tables, gDataFile.indexCount, int32_t(gDataFile.segments.size()));
  return EngineSetError(0);
}

void CloseDataSegments() { CloseDataFile(); }
