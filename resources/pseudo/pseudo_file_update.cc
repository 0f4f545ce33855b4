// Reading resource data, writing blocks, and the update that commits changes.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_file.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/pseudo_scramble.h"
#include "resources/pseudo/pseudo_swap_hooks.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

bool AreasOverlap(int64_t a, int64_t aSize, int64_t b, int64_t bSize) {
  return a < b + bSize && b < a + aSize;
}

}  // namespace

bool CPseudoResFile::OverlapsFormatAreas(int64_t offset, int64_t size) const {
  if (offset < kPseudoUnit) return true;
  const int64_t tableArea = space_.pageTableOffset() == kPseudoFirstPageTableOffset
                                ? kPseudoSmallPageTableBytes
                                : kPseudoLargePageTableBytes;
  if (AreasOverlap(offset, size, space_.pageTableOffset(), tableArea)) return true;
  if (AreasOverlap(offset, size, mapOffset_, PseudoRoundUp(mapSize_, kPseudoMapAreaStep))) {
    return true;
  }
  for (int32_t page : space_.pageTable()) {
    if (AreasOverlap(offset, size, page, kPseudoPageBytes)) return true;
  }
  return false;
}

OSErr CPseudoResFile::ReadData(const PseudoResMapEntry& entry, TbxResType type, TbxHandle* out,
                               bool* headerDamaged) {
  *out = TbxHandle{};
  if (headerDamaged) *headerDamaged = false;
  if (entry.storedSize == 0) {  // an entry added without data
    *out = HandleNew(0);
    return *out ? OSErr(kNoErr) : LastOSError;
  }
  // The block must lie in whole units inside the file, logically and on disk.
  int64_t physical = 0;
  OSErr err = TbxFileGetLength(fileRef_, &physical);
  if (err != kNoErr) return err;
  const int64_t end = int64_t(entry.offset) + entry.storedSize;
  if (entry.storedSize < kPseudoBlockHeaderSize || entry.offset < kPseudoUnit ||
      entry.offset % kPseudoUnit != 0 || end > space_.fileSize() || end > physical) {
    return kPseudoErrDamaged;
  }
  TbxHandle h = HandleNew(entry.storedSize);
  if (!h) return LastOSError;
  TbxHandleLock(h);
  auto* bytes = static_cast<uint8_t*>(TbxHandleDeref(h));
  err = ReadAt(entry.offset, bytes, entry.storedSize);
  if (err == kNoErr && !BlockHeaderMatches(bytes, type, entry.id, order_)) {
    // Only the marker may be damaged: a block of another type or id is
    // another resource's (an entry pointing at the wrong block), not this
    // one's data.
    if (headerDamaged && BlockHeaderMatchesButMarker(bytes, type, entry.id, order_))
      *headerDamaged = true;
    else err = kPseudoErrDamaged;
  }
  if (err != kNoErr) {
    TbxHandleDispose(h);
    return err;
  }
  const int32_t size = entry.storedSize - kPseudoBlockHeaderSize;
  std::memmove(bytes, bytes + kPseudoBlockHeaderSize, size_t(size));
  if (entry.attributes & kPseudoAttrHidden) {
    PseudoScramble(bytes, size,
                   PseudoHiddenKey(keySource_, type, entry.id, size, entry.time,
                                   (entry.attributes & kPseudoAttrSecondKey) != 0));
  }
  const PseudoSwapHooks& swaps = GetPseudoSwapHooks();
  if (!order_.IsNative() && swaps.from_file) swaps.from_file(true, type, size, bytes);
  TbxHandleUnlock(h);
  TbxHandleSetSize(h, size);  // shrinking never fails
  *out = h;
  return kNoErr;
}

OSErr CPseudoResFile::WriteBlock(const PseudoResMapEntry& entry, TbxResType type, const void* data,
                                 int32_t size) {
  // The block is built in a copy: header, data in file order, scrambled when
  // hidden.  The caller's data stay native and plain.
  std::vector<uint8_t> block(size_t(size) + kPseudoBlockHeaderSize);
  EncodeBlockHeader(type, entry.id, order_, block.data());
  uint8_t* body = block.data() + kPseudoBlockHeaderSize;
  if (size > 0) std::memcpy(body, data, size_t(size));
  const PseudoSwapHooks& swaps = GetPseudoSwapHooks();
  if (!order_.IsNative() && swaps.to_file) swaps.to_file(true, type, size, body);
  if (entry.attributes & kPseudoAttrHidden) {
    PseudoScramble(body, size,
                   PseudoHiddenKey(keySource_, type, entry.id, size, entry.time,
                                   (entry.attributes & kPseudoAttrSecondKey) != 0));
  }
  return WriteAt(entry.offset, block.data(), int32_t(block.size()));
}

bool CPseudoResFile::WriteChangedResources() {
  ResErrorCode = kNoErr;
  if (!mapLoaded_) return true;  // a companion not made yet: nothing to write
  for (int32_t t = 1; t <= map_.TypeCount(); ++t) {
    const TbxResType type = map_.TypeAt(t).type;
    const int32_t count = int32_t(map_.TypeAt(t).entries.size());
    for (int32_t i = 1; i <= count; ++i) {
      PseudoResMapEntry& e = map_.EntryAt(t, i);
      if (!(e.attributes & kPseudoAttrChanged)) continue;
      if (!e.handle) {
        e.attributes &= uint8_t(~kPseudoAttrChanged);
        continue;
      }
      const int32_t size = TbxHandleGetSize(e.handle);
      if (size < 0) {
        ResErrorCode = OSErr(size);
        return false;
      }
      if (int64_t(size) + kPseudoBlockHeaderSize != e.storedSize) {
        // The handle was resized since its space was given: the block gets
        // space of its real size, never more bytes than it was given.
        if (AllocateEntrySpace(&e, size) != kNoErr) return false;
        map_.changed = true;
      }
      TbxHandleLock(e.handle);
      const OSErr err = WriteBlock(e, type, TbxHandleDeref(e.handle), size);
      TbxHandleUnlock(e.handle);
      if (err != kNoErr) {
        ResErrorCode = err;
        return false;
      }
      e.attributes &= uint8_t(~kPseudoAttrChanged);
    }
  }
  return true;
}

bool CPseudoResFile::AnythingToWrite() const {
  if (map_.changed || space_.pageTableChanged() || space_.HasDirtyPages() ||
      space_.HasPendingFrees()) {
    return true;
  }
  for (int32_t t = 1; t <= map_.TypeCount(); ++t) {
    for (const PseudoResMapEntry& e : map_.TypeAt(t).entries) {
      if (e.attributes & kPseudoAttrChanged) return true;
    }
  }
  return false;
}

bool CPseudoResFile::Update() {
  ResErrorCode = kNoErr;
  if (!mapLoaded_) return true;  // a companion not made yet: nothing to write
  if (!AnythingToWrite()) return true;
  if (readOnly_) {
    ResErrorCode = kWrPermErr;
    return false;
  }
  OSErr err = kNoErr;
  try {
    if (!WriteChangedResources()) return false;
    err = space_.MovePageTableIfNeeded();
    if (err == kNoErr) err = CommitMap();
  } catch (const std::bad_alloc&) {
    err = kPseudoErrMemory;
  }
  ResErrorCode = err;
  return err == kNoErr;
}

bool CPseudoResFile::WriteMap() { return Update(); }

// Update steps after the blocks: bitmap pages, page table, the map into a
// fresh area, then the header, which commits.  Once committed, the space given
// back since the last update becomes free, and so does the old map's area.
//
// When the map still fits its old area, the fresh area was just appended at the
// end of the file, and nothing came after it, the map is then copied back into
// its old area (no longer referenced by the stored header), a second header
// commits that, and the file returns to its earlier size.  A crash between the
// two headers leaves the first, complete one.  So the file does not grow by a
// map area at every update, and an update that adds one small resource to a
// new file leaves a 5760-byte file with its map at 4672.
OSErr CPseudoResFile::CommitMap() {
  const bool mapChanged = map_.changed;
  const int32_t oldOffset = mapOffset_;
  const int32_t oldSize = mapSize_;
  const int32_t sizeBefore = space_.fileSize();
  int32_t newOffset = oldOffset;
  int32_t newSize = oldSize;
  int64_t area = 0;
  bool madePages = false;
  OSErr err = kNoErr;
  if (mapChanged) {
    const int64_t stored = map_.StoredSize();
    area = PseudoRoundUp(stored, kPseudoMapAreaStep);
    if (area > kPseudoMaxFileSize) return kDskFulErr;
    err = space_.Allocate(area, &newOffset, &madePages);
    if (err != kNoErr) return err;
    newSize = int32_t(stored);
  }
  // Until the header is written, the fresh area belongs to no stored map.
  auto fail = [&](OSErr code) {
    if (mapChanged) space_.FreeNow(newOffset, area);
    return code;
  };
  auto writePage = [this](int32_t offset, const uint8_t* bits) {
    return WriteAt(offset, bits, kPseudoPageBytes);
  };
  err = space_.WriteDirtyPages(writePage);
  if (err != kNoErr) return fail(err);
  if (space_.pageTableChanged()) {
    err = WritePageTable();
    if (err != kNoErr) return fail(err);
    space_.MarkPageTableWritten();
  }
  if (mapChanged) {
    err = WriteMapAt(newOffset);
    if (err != kNoErr) return fail(err);
  }
  err = FlushFile();
  if (err != kNoErr) return fail(err);
  PseudoResHeader header = CurrentHeader(kPseudoOpenMarkFlag);
  header.mapOffset = newOffset;
  header.mapSize = newSize;
  err = WriteHeader(header);
  if (err != kNoErr) return fail(err);
  // Committed (a failed flush after a written header is reported, not undone).
  const OSErr flushErr = FlushFile();
  committed_ = header;
  markOnDisk_ = true;
  mapOffset_ = newOffset;
  mapSize_ = newSize;
  map_.changed = false;
  space_.CommitFrees();

  if (mapChanged) {
    const int64_t oldArea = PseudoRoundUp(oldSize, kPseudoMapAreaStep);
    const bool copyBack = oldArea == area && !madePages && newOffset + area > sizeBefore &&
                          newOffset + area == space_.fileSize();
    bool copied = false;
    if (copyBack && WriteMapAt(oldOffset) == kNoErr && FlushFile() == kNoErr) {
      PseudoResHeader back = header;
      back.mapOffset = oldOffset;
      back.fileSize = sizeBefore;
      if (WriteHeader(back) == kNoErr) {
        FlushFile();
        copied = true;
        committed_ = back;
        mapOffset_ = oldOffset;
        space_.FreeNow(newOffset, area);
        space_.ShrinkTo(sizeBefore);
        int64_t physical = 0;
        if (TbxFileGetLength(fileRef_, &physical) == kNoErr && physical > sizeBefore) {
          TbxFileSetLength(fileRef_, sizeBefore);
        }
      }
    }
    if (!copied && !OverlapsFormatAreas(oldOffset, oldArea)) space_.FreeNow(oldOffset, oldArea);
  }
  // The pages changed by the frees; written again at the next update or
  // close if this fails, which is safe either way.
  space_.WriteDirtyPages(writePage);
  return flushErr;
}
