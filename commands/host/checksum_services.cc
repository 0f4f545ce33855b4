#include "commands/host/checksum_services.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "commands/host/host_service_table.h"
#include "commands/host/memory_services.h"
#include "kernel/system/host_objects.h"
#include "kernel/system/md5.h"
#include "platform/mac_roman.h"
#include "platform/tbx_files.h"

namespace {

constexpr int32_t kReadPiece = 32768;

// The native path in the buffer named by id; false when the id names no
// buffer or the buffer holds no zero byte.
bool PathOfBuffer(uint32_t id, std::string* path) {
  ForgetMovedHandleData();  // the id may be handle data 434 lent
  const int32_t size = HostObjectSize(id, HostObjectKind::kBuffer);
  const auto* bytes =
      static_cast<const unsigned char*>(HostObjectResolve(id, HostObjectKind::kBuffer));
  if (bytes == nullptr || size <= 0) return false;
  const void* end = std::memchr(bytes, 0, size_t(size));
  if (end == nullptr) return false;
  *path = tbx::MacRomanToUtf8(bytes, size_t(static_cast<const unsigned char*>(end) - bytes));
  return true;
}

// The digest of the open file into digest (16 bytes); 0 or the read error.
OSErr DigestOf(int16_t ref, uint8_t* piece, uint8_t digest[16]) {
  VChecksumMD5 md5;
  for (;;) {
    int32_t count = kReadPiece;
    const OSErr err = TbxFileRead(ref, &count, piece);
    if (err != kNoErr && err != kEofErr) return err;
    if (count > 0) md5.AddBytes(piece, uint16_t(count));  // at most 32768: no 16-bit wrap
    if (err == kEofErr || count < kReadPiece) break;
  }
  md5.GetDigest(digest);
  return kNoErr;
}

// 0, or the code of 606 for a file that cannot be opened.
OSErr OpenForDigest(const std::string& path, int16_t* ref) {
  TbxFileSpec fileSpec;
  if (TbxPathToFileSpec(path, &fileSpec) != kNoErr) return kFnfErr;
  const OSErr err = TbxFileOpenSpec(fileSpec, kTbxReadPerm, ref);
  if (err == kNoErr || err == kFnfErr) return err;
  return kFnOpnErr;
}

void FileDigest(PluginParamBlock* block) {
  std::string path;
  if (!PathOfBuffer(uint32_t(block->paramA), &path)) {
    block->result = -1;
    return;
  }
  if (block->paramB != 0) {
    block->result = kFnfErr;
    return;
  }
  std::unique_ptr<uint8_t[]> piece(new (std::nothrow) uint8_t[kReadPiece]);
  if (piece == nullptr) {
    block->result = kMemFullErr;
    return;
  }
  int16_t ref = 0;
  OSErr err = OpenForDigest(path, &ref);
  if (err != kNoErr) {
    block->result = err;
    return;
  }
  uint8_t digest[16];
  err = DigestOf(ref, piece.get(), digest);
  TbxFileClose(ref);
  if (err != kNoErr) {
    block->result = err;
    return;
  }
  static const char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 16; ++i) {
    block->text[2 * i] = uint8_t(kHex[digest[i] >> 4]);
    block->text[2 * i + 1] = uint8_t(kHex[digest[i] & 15]);
  }
  block->text[32] = 0;
}

constexpr HostServiceRow kRows[] = {{606, &FileDigest}};

}  // namespace

std::span<const HostServiceRow> ChecksumServiceRows() { return kRows; }
