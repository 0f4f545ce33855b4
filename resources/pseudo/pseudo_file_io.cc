// Positioning, reads and writes of a pseudo resource file.
//
// Every read and write first sets the file position.  The physical file may be
// shorter than the logical size (an area is allocated before it is written);
// when a position lies past the physical end but below the logical size + 512,
// the file is first extended with zero-filled 512-byte blocks written from the
// physical end.  Reads and writes go through the retrying file calls.
#include <cstring>
#include <vector>

#include "platform/tbx_files.h"
#include "resources/pseudo/pseudo_file.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/runtime/file_io.h"

CPseudoResFile::CPseudoResFile(const TbxFileSpec& fileSpec, bool readOnly)
    : spec_(fileSpec), readOnly_(readOnly) {}

CPseudoResFile::~CPseudoResFile() {
  if (mapLoaded_ || fileRef_ != 0) Close(false);
  if (CPseudoResManager* m = CPseudoResManager::Get()) m->Forget(this);
}

OSErr CPseudoResFile::SetPosition(int64_t offset) {
  OSErr err = TbxFileSetPos(fileRef_, kTbxFromStart, offset);
  if (err != kEofErr || readOnly_ || offset >= int64_t(space_.fileSize()) + kPseudoPageBytes) {
    return err;
  }
  // The mark is at the physical end now: grow from there.
  static const uint8_t kZeros[kPseudoPageBytes] = {};
  int64_t end = 0;
  err = TbxFileGetLength(fileRef_, &end);
  if (err != kNoErr) return err;
  err = TbxFileSetPos(fileRef_, kTbxFromStart, end);
  if (err != kNoErr) return err;
  while (end < offset) {
    int32_t count = kPseudoPageBytes;
    err = FileWriteRetry(kZeros, &count, fileRef_);
    if (err != kNoErr) return err;
    end += count;
  }
  return TbxFileSetPos(fileRef_, kTbxFromStart, offset);
}

OSErr CPseudoResFile::ReadAt(int64_t offset, void* buffer, int32_t count) {
  OSErr err = SetPosition(offset);
  if (err != kNoErr) return err;
  int32_t moved = count;
  err = FileReadRetry(buffer, &moved, fileRef_);
  if (err == kNoErr && moved != count) err = kEofErr;
  return err;
}

OSErr CPseudoResFile::WriteAt(int64_t offset, const void* buffer, int32_t count) {
  if (readOnly_) return kWrPermErr;
  OSErr err = SetPosition(offset);
  if (err != kNoErr) return err;
  int32_t moved = count;
  err = FileWriteRetry(buffer, &moved, fileRef_);
  if (err == kNoErr && moved != count) err = kIOErr;
  return err;
}

OSErr CPseudoResFile::ReadPage(int32_t offset, uint8_t* bytes) {
  return ReadAt(offset, bytes, kPseudoPageBytes);
}

OSErr CPseudoResFile::FlushFile() { return TbxFileFlush(fileRef_); }

PseudoResHeader CPseudoResFile::CurrentHeader(uint32_t flags) const {
  PseudoResHeader h;
  h.mark = mark_;
  h.fileSize = space_.fileSize();
  h.mapOffset = mapOffset_;
  h.pageTableOffset = space_.pageTableOffset();
  h.mapSize = mapSize_;
  h.flags = flags;
  return h;
}

OSErr CPseudoResFile::WriteHeader(const PseudoResHeader& header) {
  uint8_t bytes[kPseudoHeaderSize];
  EncodeHeader(header, order_, bytes);
  return WriteAt(0, bytes, kPseudoHeaderSize);
}

OSErr CPseudoResFile::WritePageTable() {
  const std::vector<int32_t>& table = space_.pageTable();
  std::vector<uint8_t> bytes(table.size() * 4);
  for (size_t i = 0; i < table.size(); ++i) order_.Store32(&bytes[i * 4], uint32_t(table[i]));
  return WriteAt(space_.pageTableOffset(), bytes.data(), int32_t(bytes.size()));
}

OSErr CPseudoResFile::WriteMapAt(int32_t offset) {
  // The stored map: type count, then each type list whole, every handle slot
  // and counter 0 (pseudo_file_layout.h).
  const int64_t size = map_.StoredSize();
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  order_.Store16(bytes.data(), uint16_t(map_.TypeCount()));
  size_t at = 2;
  for (int32_t t = 1; t <= map_.TypeCount(); ++t) {
    const PseudoTypeList& list = map_.TypeAt(t);
    order_.Store16(&bytes[at], uint16_t(list.entries.size()));
    order_.Store32(&bytes[at + 2], list.type);
    at += kPseudoTypeHeadSize;
    for (const PseudoResMapEntry& e : list.entries) {
      const PseudoStoredEntry stored{e.offset, e.storedSize, e.attributes, e.id, e.time};
      EncodeEntry(stored, order_, &bytes[at]);
      at += kPseudoEntrySize;
    }
  }
  return WriteAt(offset, bytes.data(), int32_t(bytes.size()));
}
