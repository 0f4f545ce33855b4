// Opening, creating and closing a pseudo resource file.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/file_beside.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_time.h"
#include "resources/pseudo/pseudo_file.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/runtime/file_io.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

constexpr TbxResType kRwdbType = 0x52574442;  // 'RWDB'
constexpr int16_t kRwdbAskId = -2;

}  // namespace

bool CPseudoResFile::Open(bool acceptOpenMark) { return OpenFile(acceptOpenMark, true); }

bool CPseudoResFile::OpenFile(bool acceptOpenMark, bool writeOpenMark) {
  ResErrorCode = kPseudoErrNotPseudoFile;
  if (mapLoaded_) Release();
  const uint32_t openTime = TbxDateTime();
  const PseudoManagerHooks& hooks = GetPseudoManagerHooks();
  if (!readOnly_ && hooks.file_is_not_writable && hooks.file_is_not_writable(spec_)) {
    readOnly_ = true;
  }
  int16_t ref = 0;
  OSErr err = TbxFileOpenSpec(spec_, readOnly_ ? kTbxReadPerm : kTbxReadWritePerm, &ref);
  // Held until the close, before anything is read or written, so that a
  // second run of the program cannot work on the file at the same time.
  if (err == kNoErr && (err = TbxFileLock(ref)) != kNoErr) TbxFileClose(ref);
  if (err != kNoErr) {
    ResErrorCode = err;
    return false;
  }
  fileRef_ = ref;
  try {
    err = ReadHeaderAndTables(acceptOpenMark, openTime);
  } catch (const std::bad_alloc&) {
    err = kPseudoErrMemory;
  }
  if (err != kNoErr) {
    Release();
    ResErrorCode = err;
    return false;
  }
  mapLoaded_ = true;
  markOnDisk_ = openMarkFound_;

  // The open mark goes on once everything was read, so that a file that fails
  // to open is left as it was.  A failed write does not fail the open.
  bool markFailed = false;
  if (!readOnly_ && !openMarkFound_ && writeOpenMark) {
    PseudoResHeader marked = committed_;
    marked.flags |= kPseudoOpenMarkFlag;
    marked.magic = kPseudoHeaderMagic;
    if (WriteHeader(marked) == kNoErr) {
      committed_ = marked;
      markOnDisk_ = true;
    } else {
      markFailed = true;
    }
  }
  if (CPseudoResManager* m = CPseudoResManager::Get()) m->EnterChain(this);
  ResErrorCode = kNoErr;

  if (markFailed) {
    // 'RWDB' -2 asks whether to go on without the mark: the low byte of its
    // first 32-bit value (native order) is 0.
    bool ask = false;
    int16_t t = 0, e = 0;
    if (FindEntry(kRwdbType, kRwdbAskId, &t, &e, true)) {
      TbxHandle h = GetResource(kRwdbType, kRwdbAskId, true);
      const int32_t size = h ? TbxHandleGetSize(h) : 0;
      if (size > 0) {
        const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
        uint32_t first = 0;
        std::memcpy(&first, p, size_t(size >= 4 ? 4 : 1));
        ask = size >= 4 ? (first & 0xFF) == 0 : p[0] == 0;
      }
    }
    if (ask && !(hooks.confirm_open_unmarked && hooks.confirm_open_unmarked())) {
      if (CPseudoResManager* m = CPseudoResManager::Get()) m->LeaveChain(this);
      Release();
      ResErrorCode = kPseudoErrCancelled;
      return false;
    }
    ResErrorCode = kNoErr;
  }
  return true;
}

OSErr CPseudoResFile::ReadHeaderAndTables(bool acceptOpenMark, uint32_t openTime) {
  uint8_t bytes[kPseudoHeaderSize];
  OSErr err = ReadAt(0, bytes, kPseudoHeaderSize);
  if (err != kNoErr) return err;
  order_ = PseudoOrderOfMark(bytes);
  const PseudoResHeader h = DecodeHeader(bytes, order_);
  if (!PseudoMarkValid(h.mark)) return kPseudoErrNotPseudoFile;
  openMarkFound_ = h.magic == kPseudoHeaderMagic && (h.flags & kPseudoOpenMarkFlag) != 0;
  if (openMarkFound_ && !acceptOpenMark) return kOpWrErr;

  // Validity of the header: a size in whole units within 2 GiB, and the page
  // table and map in whole units inside it.
  if (h.fileSize < kPseudoUnit || h.fileSize % kPseudoUnit != 0 ||
      h.fileSize > kPseudoMaxFileSize) {
    return kPseudoErrDamaged;
  }
  const int32_t pages = PseudoPagesFor(h.fileSize);
  if (h.pageTableOffset < kPseudoUnit || h.pageTableOffset % kPseudoUnit != 0 ||
      int64_t(h.pageTableOffset) + int64_t(pages) * 4 > h.fileSize) {
    return kPseudoErrDamaged;
  }
  if (h.mapOffset < kPseudoUnit || h.mapOffset % kPseudoUnit != 0 || h.mapSize < 2 ||
      int64_t(h.mapOffset) + h.mapSize > h.fileSize) {
    return kPseudoErrDamaged;
  }
  mark_ = h.mark;
  mapOffset_ = h.mapOffset;
  mapSize_ = h.mapSize;
  committed_ = h;

  std::vector<uint8_t> raw(size_t(pages) * 4);
  err = ReadAt(h.pageTableOffset, raw.data(), int32_t(raw.size()));
  if (err != kNoErr) return err;
  std::vector<int32_t> table(static_cast<size_t>(pages));
  for (int32_t p = 0; p < pages; ++p)
    table[size_t(p)] = int32_t(order_.Load32(&raw[size_t(p) * 4]));
  space_.Reset(h.fileSize, h.pageTableOffset, std::move(table), this);
  return ReadMap(openTime);
}

OSErr CPseudoResFile::ReadMap(uint32_t openTime) {
  map_.Clear();
  int64_t physical = 0;
  if (TbxFileGetLength(fileRef_, &physical) != kNoErr ||
      int64_t(mapOffset_) + mapSize_ > physical) {
    return kPseudoErrMapUnreadable;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(mapSize_));
  if (ReadAt(mapOffset_, bytes.data(), mapSize_) != kNoErr) return kPseudoErrMapUnreadable;
  const int32_t types = int16_t(order_.Load16(bytes.data()));
  if (types < 0) return kPseudoErrMapUnreadable;
  size_t at = 2;
  for (int32_t t = 0; t < types; ++t) {
    if (at + kPseudoTypeHeadSize > bytes.size()) return kPseudoErrMapUnreadable;
    const int32_t n = order_.Load16(&bytes[at]);
    if (n > PseudoMap::kMaxCount) return kPseudoErrMapUnreadable;
    PseudoTypeList list;
    list.type = order_.Load32(&bytes[at + 2]);
    at += kPseudoTypeHeadSize;
    if (at + size_t(n) * kPseudoEntrySize > bytes.size()) return kPseudoErrMapUnreadable;
    list.entries.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
      const PseudoStoredEntry s = DecodeEntry(&bytes[at], order_);
      PseudoResMapEntry& e = list.entries[size_t(i)];
      e.offset = s.offset;
      e.storedSize = s.storedSize;
      e.attributes = s.attributes;
      e.id = s.id;
      e.time = s.time == kPseudoUnknownTime ? openTime : s.time;
      at += kPseudoEntrySize;
    }
    map_.AppendStoredType(std::move(list));
  }
  ClaimStoredSpace();
  return kNoErr;
}

void CPseudoResFile::ClaimStoredSpace() {
  // What the stored file holds is never given out again, even where a
  // damaged bitmap calls it free: the opening's own writes would land on it.
  space_.Claim(mapOffset_, mapSize_);
  space_.Claim(space_.pageTableOffset(), int64_t(space_.pageCount()) * 4);
  for (const int32_t page : space_.pageTable()) space_.Claim(page, kPseudoPageBytes);
  for (int32_t t = 1; t <= map_.TypeCount(); ++t)
    for (const PseudoResMapEntry& e : map_.TypeAt(t).entries)
      if (e.storedSize > 0 && int64_t(e.offset) + e.storedSize <= space_.fileSize())
        space_.Claim(e.offset, e.storedSize);
}

bool CPseudoResFile::Create(OSType creator, OSType fileType) {
  return CreateFile(creator, fileType);
}

bool CPseudoResFile::CreateFile(OSType creator, OSType fileType) {
  OSType oldType = 0, oldCreator = 0;
  const OSErr exists = TbxFileGetInfo(spec_, &oldType, &oldCreator);
  if (exists != kNoErr && exists != kFnfErr) {
    ResErrorCode = exists;
    return false;
  }
  if (exists == kNoErr) {
    // The file exists: open it instead; -48 tells the caller so.
    const bool opened = OpenFile(true, true);
    ResErrorCode = kPseudoErrFileExists;
    return opened;
  }
  // The new file is written under a temporary name in the same folder and
  // renamed into place once complete, so a failed create leaves nothing half
  // made under the real name.
  tbx::FileBeside beside;
  OSErr err = beside.Create(spec_, creator, fileType);
  if (err == kNoErr) {
    std::vector<uint8_t> image(kPseudoNewFileSize);
    BuildNewFileImage(image.data());
    int32_t count = kPseudoNewFileSize;
    err = FileWriteRetry(image.data(), &count, beside.ref());
  }
  if (err == kNoErr) err = beside.Commit();
  if (err != kNoErr) {
    ResErrorCode = err;
    return false;
  }
  // Open without setting the open mark: the first update sets it, so a file
  // made and closed at once is exactly the new-file image.
  return OpenFile(true, false);
}

void CPseudoResFile::Close(bool update) {
  if (!mapLoaded_ && fileRef_ == 0) return;
  OSErr result = kNoErr;
  if (update && mapLoaded_ && !Update()) result = ResErrorCode;
  if (mapLoaded_ && !readOnly_ && (markOnDisk_ || committed_.magic != kPseudoHeaderMagic)) {
    // The header of the last update (or as found), open mark clear: the only
    // write of a close without update.
    PseudoResHeader clean = committed_;
    clean.flags = 0;
    clean.magic = kPseudoHeaderMagic;
    const OSErr err = WriteHeader(clean);
    if (err == kNoErr) {
      FlushFile();
      markOnDisk_ = false;
    } else if (result == kNoErr) {
      result = err;
    }
  }
  CPseudoResManager* m = CPseudoResManager::Get();
  if (companion_ != nullptr) {
    CPseudoCustResFile* companion = companion_;
    companion_ = nullptr;
    if (m != nullptr) {
      m->CloseFile(companion, update);
      // The companion's changes are the structure's too: a failed write of
      // them fails the close.
      if (result == kNoErr) result = ResErrorCode;
    } else {
      delete companion;
    }
  }
  if (m != nullptr) {
    m->LeaveChain(this);
    if (m->structureFile() == this) m->SetStructureFile(nullptr);
  }
  Release();
  ResErrorCode = result;
}

void CPseudoResFile::Release() {
  for (int32_t t = 1; t <= map_.TypeCount(); ++t) {
    for (PseudoResMapEntry& e : map_.TypeAt(t).entries) {
      if (e.handle) TbxHandleDispose(e.handle);
      e.handle = TbxHandle{};
    }
  }
  map_.Clear();
  mapLoaded_ = false;
  if (fileRef_ != 0) TbxFileClose(fileRef_);
  fileRef_ = 0;
  space_ = PseudoSpace{};
}

bool CPseudoResFile::SetFormatMark(uint32_t mark) {
  ResErrorCode = kNoErr;
  mark_ = mark;
  committed_.mark = mark;
  if (readOnly_ || fileRef_ == 0) return true;
  uint8_t bytes[4];
  order_.Store32(bytes, mark);
  const OSErr err = WriteAt(0, bytes, 4);
  ResErrorCode = err;
  return err == kNoErr;
}

bool CPseudoResFile::GetSpaceInfo(int32_t* used, int32_t* overhead, int32_t* physical) {
  *used = *overhead = *physical = 0;
  if (!EnsureOpen(false)) return false;
  int64_t sum = 0;
  for (int32_t t = 1; t <= map_.TypeCount(); ++t) {
    for (const PseudoResMapEntry& e : map_.TypeAt(t).entries) sum += int64_t(e.storedSize) + 8;
  }
  const int64_t pages = (int64_t(space_.fileSize()) - 1) / kPseudoBytesPerPage;
  int64_t length = 0;
  const OSErr err = TbxFileGetLength(fileRef_, &length);
  *used = int32_t(sum > INT32_MAX ? INT32_MAX : sum);
  *overhead = int32_t(mapSize_ + 516 * pages + 552);
  *physical = int32_t(length > INT32_MAX ? INT32_MAX : length);
  ResErrorCode = err;
  return err == kNoErr;
}
