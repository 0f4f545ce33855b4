// A new data file.  Layout of each segment file (B = its block size):
//
//   segment  offset             content
//   first    0                  DataFileHeader (64 bytes), zero to B + 512
//   first    B + 512            BitmapPageDirectory (16384 bytes; entry 0 =
//                               the address of bitmap page 0)
//   first    B + 16896          bitmap page 0 (512 bytes), every block below
//                               B + 17408 (the initial size) marked used
//   first    then               the segment table, then the table header
//                               block, placed by the allocator
//   others   0                  int16 the segment's own number (1-based), the
//                               rest of 512 bytes zero
//   others   512                BitmapPageDirectory
//   others   16896              bitmap page 0; initial size 17408, B = 128
//
// Every multi-byte value is written in host order, or reversed for a file of
// the other order (the header with template 44, the directories as 32-bit
// arrays, the segment number as a 16-bit value).
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/datafile/allocation.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/data_file_int.h"
#include "engine/datafile/dirty_caches.h"
#include "engine/context/engine_errors.h"
#include "engine/context/lock_areas.h"
#include "platform/file_beside.h"
#include "platform/memory_guard.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"
#include "resources/runtime/file_io.h"

using namespace data_file_internal;

namespace {

constexpr OSType kDataFileType = TbxFourCC("dat5");
constexpr OSType kSegmentFileType = TbxFourCC("dax5");
constexpr OSType kCreator = TbxFourCC("QzTl");
constexpr int32_t kInitialTail = kBitmapDirectoryBytes + kBitmapPageBytes + 512;  // 17408

void PutWord(uint8_t* p, int32_t v, bool native) {
  if (native) {
    std::memcpy(p, &v, 4);
  } else {
    TbxStoreBE32(p, uint32_t(v));
  }
}

// Marks blocks 0..blocks-1 used in a bitmap page.
void MarkUsed(uint8_t* page, int32_t blocks) {
  for (int32_t i = 0; i < blocks; ++i) page[i >> 3] |= uint8_t(1u << (i & 7));
}

// The bytes of a new segment up to its initial size.
std::vector<uint8_t> SegmentImage(int16_t number, int32_t blockSize, bool native) {
  const int32_t directory = number == 1 ? blockSize + 512 : 512;
  const int32_t page0 = directory + kBitmapDirectoryBytes;
  const int32_t size = number == 1 ? blockSize + kInitialTail : kInitialTail;
  std::vector<uint8_t> image(size_t(size), 0);
  if (number > 1) {
    if (native) {
      std::memcpy(image.data(), &number, 2);
    } else {
      TbxStoreBE16(image.data(), uint16_t(number));
    }
  }
  PutWord(image.data() + directory, page0 + (number - 1), native);
  MarkUsed(image.data() + page0, size / blockSize);
  return image;
}

}  // namespace

namespace data_file_internal {

int16_t WriteNewSegmentLayout(int16_t segment) {
  SegmentRecord* s = Segment(segment);
  if (s == nullptr || s->ref <= 0) return kFnOpnErr;
  const std::vector<uint8_t> image = SegmentImage(segment, s->blockSize, gDataFile.native);
  if (OSErr err = WriteRaw(s->ref, 0, image.data(), int32_t(image.size()))) return err;
  s->size = int32_t(image.size());
  s->sizeChanged = 1;
  return 0;
}

}  // namespace data_file_internal

namespace {

void DeleteFiles(const std::vector<TbxFileSpec>& fileSpecs, size_t count) {
  for (size_t i = 0; i < count; ++i) TbxFileDelete(fileSpecs[i]);
}

int16_t Fail(const std::vector<TbxFileSpec>& fileSpecs, int16_t err) {
  CloseDataFile();
  DeleteFiles(fileSpecs, fileSpecs.size());
  return EngineSetError(err);
}

}  // namespace

namespace {

// The caller's open first file until a segment takes it over: closed when
// the creation ends before that (never deleted: its creator owns the name).
class CallersFile {
 public:
  explicit CallersFile(int16_t ref) : ref_(ref) {}
  CallersFile(const CallersFile&) = delete;
  CallersFile& operator=(const CallersFile&) = delete;
  ~CallersFile() {
    if (ref_ > 0) TbxFileClose(ref_);
  }
  bool given() const { return ref_ > 0; }
  int16_t Take() {
    const int16_t ref = ref_;
    ref_ = 0;
    return ref;
  }

 private:
  int16_t ref_;
};

// *made: the files created so far (what a memory failure must delete).
int16_t DataFileCreateBody(const TbxFileSpec& first, int32_t firstBlockSize,
                           const std::vector<TbxFileSpec>& furtherSegments, bool native,
                           NewDataFileNames names, CallersFile& callers,
                           std::vector<TbxFileSpec>* made) {
  if ((firstBlockSize != 64 && firstBlockSize != 128) ||
      furtherSegments.size() + 1 > size_t(kMaxSegments) ||
      (callers.given() && names != NewDataFileNames::kWorking))
    return EngineSetError(kParamErr);
  std::vector<TbxFileSpec> fileSpecs{first};
  for (const auto& s : furtherSegments) {
    // Further segments are found by name in the first one's folder.
    if (s.volume != first.volume || int32_t(s.folder) != int32_t(first.folder))
      return EngineSetError(kParamErr);
    fileSpecs.push_back(s);
  }
  CloseDataFile();
  // The caller's own first file is there already; it is never deleted here.
  const size_t firstMade = callers.given() ? 1 : 0;
  for (size_t i = firstMade; i < fileSpecs.size(); ++i) {
    OSType type, creator;
    if (TbxFileGetInfo(fileSpecs[i], &type, &creator) == kNoErr) return EngineSetError(kDupFNErr);
  }
  // With kFinal each file is written beside its final name (tbx::FileBeside)
  // and renamed into place once the whole data file is complete: a failure or
  // a crash never leaves a partial data file under the final names.  With
  // kWorking the names given are the caller's working names.
  std::vector<std::unique_ptr<tbx::FileBeside>> beside(fileSpecs.size());
  std::vector<TbxFileSpec> working(fileSpecs);
  made->reserve(fileSpecs.size());
  // What a failure deletes itself: the files this call made under the names
  // given (those written beside go with their FileBeside).
  std::vector<TbxFileSpec> ours;
  for (size_t i = firstMade; i < fileSpecs.size(); ++i) {
    const OSType fileType = i == 0 ? kDataFileType : kSegmentFileType;
    OSErr err;
    if (names == NewDataFileNames::kFinal) {
      beside[i] = std::make_unique<tbx::FileBeside>();
      err = beside[i]->Create(fileSpecs[i], kCreator, fileType);
      if (err == kNoErr) working[i] = beside[i]->working();
    } else {
      err = TbxFileCreateSpec(fileSpecs[i], kCreator, fileType, 0);
      if (err == kNoErr) ours.push_back(fileSpecs[i]);
    }
    if (err != kNoErr) return Fail(ours, err);
    made->push_back(working[i]);
  }

  gDataFile.native = native;
  gDataFile.header = DataFileHeader{};
  gDataFile.header.segmentCount = int32_t(fileSpecs.size());
  gDataFile.segments.assign(fileSpecs.size(), SegmentRecord{});
  for (size_t i = 0; i < fileSpecs.size(); ++i) {
    SegmentRecord& s = gDataFile.segments[i];
    const int16_t number = int16_t(i + 1);
    s.blockSize = number == 1 ? firstBlockSize : 128;
    s.shift = s.blockSize == 64 ? 6 : 7;
    s.fileSpec = fileSpecs[i];
    std::memcpy(s.name, fileSpecs[i].name, 256);
    OSErr err = kNoErr;
    if (i < firstMade) {
      s.ref = callers.Take();
    } else if (beside[i]) {
      // The open working file is the segment's from now on; its FileBeside
      // still renames it, or deletes it once the data file has closed it.
      s.ref = beside[i]->Release();
    } else {
      err = TbxFileOpenSpec(working[i], kTbxReadWritePerm, &s.ref);
    }
    // Held until the close: a later run tells a live run's new files from
    // those a killed run left by it.
    if (err == kNoErr) err = TbxFileLock(s.ref);
    if (err != kNoErr) return Fail(ours, err);
    s.open = 1;
    if ((err = WriteNewSegmentLayout(number)) != kNoErr) return Fail(ours, err);
  }
  EngineSizeLockAreas(0, 0, int32_t(fileSpecs.size()));

  // The segment table (placed in the first segment; the header follows it),
  // then an empty table header block.
  int16_t err = SaveSegmentTable();
  if (err != 0) return Fail(ours, err);
  TbxHandle block = TbxHandleNew(kTableBlockHeadBytes);
  if (!block) return Fail(ours, kEngineErrMemory);
  {
    LockedHandle b(block);
    uint8_t* head = b.data();
    const DataAddress noIndexes = -1;
    std::memcpy(head + 2, &noIndexes, 4);
    const int32_t stamp = NewStamp();
    std::memcpy(head + 8, &stamp, 4);
    head[27] = 1;  // fresh: no change yet
  }
  gDataFile.tableBlock = block;
  const DataAddress at = AllocateDataSpace(kTableBlockHeadBytes, 0, -1);
  if (at < 0) return Fail(ours, AllocationFailureCode());
  gDataFile.header.tableBlock = at;
  err = DataHeaderWrite();
  if (err == 0) err = WriteAllDirtyCaches();
  if (err == 0) err = SegmentSeekAddress(0, 0);
  if (err == 0) err = FileWriteHeader64(gDataFile.header, gDataFile.segments[0].ref, native);
  if (err != 0) return Fail(ours, err);
  // Every file whole on the disk before the first takes its name.
  for (size_t i = 0; i < fileSpecs.size() && names == NewDataFileNames::kFinal; ++i)
    if (OSErr synced = TbxFileFlush(gDataFile.segments[i].ref); synced != kNoErr)
      return Fail(ours, synced);
  for (size_t i = 0; i < fileSpecs.size() && names == NewDataFileNames::kFinal; ++i) {
    if (OSErr renamed = beside[i]->Commit(); renamed != kNoErr) {
      // Those put in place go; the rest are deleted by their FileBeside once
      // closed.
      CloseDataFile();
      DeleteFiles(fileSpecs, i);
      return EngineSetError(renamed);
    }
  }
  gDataFile.dataModified = 0;
  return EngineSetError(0);
}

}  // namespace

int16_t DataFileCreate(const TbxFileSpec& first, int32_t firstBlockSize,
                       const std::vector<TbxFileSpec>& furtherSegments, bool native,
                       NewDataFileNames names, int16_t firstRef) {
  std::vector<TbxFileSpec> made;
  CallersFile callers(firstRef);
  const int16_t err = CatchMemoryErrors([&] {
    return DataFileCreateBody(first, firstBlockSize, furtherSegments, native, names, callers,
                              &made);
  });
  if (err != kMemFullErr) return err;
  // Out of memory midway: the files made so far go (never a file that was
  // there before: those are refused first).
  CloseDataFile();
  for (const TbxFileSpec& f : made) TbxFileDelete(f);
  return EngineSetError(kEngineErrMemory);
}
