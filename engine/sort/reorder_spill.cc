#include "engine/sort/reorder_spill.h"

#include <cstdio>
#include <cstring>

#include "engine/zone/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int32_t kPairBytes = 8;
constexpr int16_t kCacheTagSelections = 3;
TbxFileSpec gLastSpill;

void SetName(TbxFileSpec* fileSpec, int attempt) {
  char name[32];
  if (attempt == 1) {
    std::snprintf(name, sizeof name, "tempaddr");
  } else {
    std::snprintf(name, sizeof name, "tempaddr %d", attempt);
  }
  const auto length = uint8_t(std::strlen(name));
  fileSpec->name[0] = length;
  std::memcpy(fileSpec->name + 1, name, length);
}

}  // namespace

const TbxFileSpec& LastReorderSpillFile() { return gLastSpill; }

ReorderPairs::~ReorderPairs() {
  if (handle_) {
    CacheHandleUnlock(handle_);
    CacheHandleDispose(handle_);
  }
  if (ref_ != 0) {
    TbxFileClose(ref_);
    TbxFileDelete(file_);
  }
}

int16_t ReorderPairs::Open(int32_t n, bool toFile) {
  count_ = n;
  const int64_t bytes = int64_t(n) * kPairBytes;
  if (!toFile && bytes <= INT32_MAX) {
    handle_ = TbxHandleNew(int32_t(bytes));
    if (!handle_) handle_ = CacheHandleNewWithFlags(int32_t(bytes), false, kCacheTagSelections);
    if (handle_) {
      data_ = static_cast<uint8_t*>(CacheHandleLock(handle_));
      if (data_) return 0;
      CacheHandleDispose(handle_);
      handle_ = TbxHandle{};
    }
  }
  if (gDataFile.segments.empty()) return error_ = kEngineErrIO;
  file_ = gDataFile.segments[0].fileSpec;
  // The file is ours alone: an existing file of that name is left alone and
  // the next name is tried.
  OSErr err = kDupFNErr;
  for (int attempt = 1; attempt <= 50 && err == kDupFNErr; ++attempt) {
    SetName(&file_, attempt);
    err = TbxFileCreateSpec(file_, TbxFourCC("QzTl"), TbxFourCC("...."), 0);
  }
  if (err != kNoErr) return error_ = err;
  err = TbxFileOpenSpec(file_, kTbxReadWritePerm, &ref_);
  if (err != kNoErr) {
    ref_ = 0;
    TbxFileDelete(file_);
    return error_ = err;
  }
  gLastSpill = file_;
  return 0;
}

bool ReorderPairs::Put(int32_t i, const ReorderPair& pair) {
  if (i < 0 || i >= count_ || error_ != 0) return false;
  uint8_t bytes[kPairBytes];
  std::memcpy(bytes, &pair.address, 4);
  std::memcpy(bytes + 4, &pair.length, 4);
  if (data_) {
    std::memcpy(data_ + size_t(i) * kPairBytes, bytes, kPairBytes);
    return true;
  }
  int32_t count = kPairBytes;
  OSErr err = TbxFileSetPos(ref_, kTbxFromStart, int64_t(i) * kPairBytes);
  if (err == kNoErr) err = TbxFileWrite(ref_, &count, bytes);
  if (err != kNoErr || count != kPairBytes)
    error_ = err != kNoErr ? int16_t(err) : int16_t(kEngineErrIO);
  return error_ == 0;
}

bool ReorderPairs::Get(int32_t i, ReorderPair* pair) {
  if (i < 0 || i >= count_) return false;
  uint8_t bytes[kPairBytes];
  if (data_) {
    std::memcpy(bytes, data_ + size_t(i) * kPairBytes, kPairBytes);
  } else {
    if (ref_ == 0) return false;
    int32_t count = kPairBytes;
    OSErr err = TbxFileSetPos(ref_, kTbxFromStart, int64_t(i) * kPairBytes);
    if (err == kNoErr) err = TbxFileRead(ref_, &count, bytes);
    if (err != kNoErr || count != kPairBytes) {
      error_ = err != kNoErr ? int16_t(err) : int16_t(kEngineErrEof);
      return false;
    }
  }
  std::memcpy(&pair->address, bytes, 4);
  std::memcpy(&pair->length, bytes + 4, 4);
  return true;
}
