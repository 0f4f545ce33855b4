// Listings and checks of a file's map, used by the structure check and the
// statistics of the maintenance operations.
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_file.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

TbxHandle NewRecordHandle(const std::vector<PseudoListRecord>& records) {
  TbxHandle h = HandleNew(int32_t(records.size() * sizeof(PseudoListRecord)));
  if (h && !records.empty()) {
    std::memcpy(TbxHandleDeref(h), records.data(), records.size() * sizeof(PseudoListRecord));
  }
  return h;
}

}  // namespace

TbxHandle CPseudoResFile::ListAllResources() {
  if (!EnsureOpen(false)) return TbxHandle{};
  std::vector<PseudoListRecord> records;
  for (int32_t t = 1; t <= map_.TypeCount(); ++t) {
    const PseudoTypeList& list = map_.TypeAt(t);
    for (const PseudoResMapEntry& e : list.entries) {
      records.push_back(PseudoListRecord{list.type, e.id, e.DataSize(), e.offset, e.time});
    }
  }
  TbxHandle h = NewRecordHandle(records);
  ResErrorCode = h ? OSErr(kNoErr) : LastOSError;
  return h;
}

TbxHandle CPseudoResFile::FindDuplicateIDs(PseudoProgressProc progress, void* user) {
  if (!EnsureOpen(false)) return TbxHandle{};
  int32_t total = 0;
  for (int32_t t = 1; t <= map_.TypeCount(); ++t) total += int32_t(map_.TypeAt(t).entries.size());
  if (progress) progress(0, total, user);
  std::vector<PseudoListRecord> records;
  int32_t done = 0;
  for (int32_t t = 1; t <= map_.TypeCount(); ++t) {
    const PseudoTypeList& list = map_.TypeAt(t);
    const size_t n = list.entries.size();
    // For each entry, the nearest later entry with the same id (from the end).
    std::vector<int32_t> nextSame(n, -1);
    std::unordered_map<int16_t, int32_t> lastSeen;
    for (size_t i = n; i-- > 0;) {
      const auto it = lastSeen.find(list.entries[i].id);
      if (it != lastSeen.end()) nextSame[i] = it->second;
      lastSeen[list.entries[i].id] = int32_t(i);
    }
    for (size_t i = 0; i < n; ++i) {
      if (progress && progress(++done, total, user) != 0) {
        ResErrorCode = kPseudoErrCancelled;
        return TbxHandle{};
      }
      if (nextSame[i] < 0) continue;
      const PseudoResMapEntry& earlier = list.entries[i];
      const PseudoResMapEntry& later = list.entries[size_t(nextSame[i])];
      records.push_back(
          PseudoListRecord{list.type, earlier.id, later.DataSize(), earlier.offset, earlier.time});
    }
  }
  if (progress) progress(total, total, user);
  TbxHandle h = NewRecordHandle(records);
  ResErrorCode = h ? OSErr(kNoErr) : LastOSError;
  return h;
}

bool CPseudoResFile::CheckSpace(PseudoProgressProc progress, void* user) {
  if (!EnsureOpen(false)) return false;
  // A copy of the bitmap; each entry's units are cleared in it, so a unit
  // found clear is free in the bitmap or claimed twice.
  std::vector<uint8_t> bits;
  OSErr err = space_.CopyBits(&bits);
  if (err != kNoErr) {
    ResErrorCode = err;
    return false;
  }
  const int32_t types = map_.TypeCount();
  if (progress) progress(0, types, user);
  const int64_t fileSize = space_.fileSize();
  for (int32_t t = 1; t <= types; ++t) {
    if (progress && progress(t, types, user) != 0) {
      ResErrorCode = kPseudoErrCancelled;
      return false;
    }
    for (const PseudoResMapEntry& e : map_.TypeAt(t).entries) {
      if (e.storedSize == 0) continue;  // an entry without data claims nothing
      const int64_t end = int64_t(e.offset) + e.storedSize;
      if (e.offset < 0 || e.offset > fileSize || e.storedSize < kPseudoBlockHeaderSize ||
          end > fileSize) {
        ResErrorCode = kPseudoErrSpaceCheck;
        return false;
      }
      for (int64_t u = e.offset / kPseudoUnit; u <= (end - 1) / kPseudoUnit; ++u) {
        const size_t byte = size_t(u >> 3);
        const uint8_t bit = uint8_t(1u << (u & 7));
        if (byte >= bits.size() || !(bits[byte] & bit)) {
          ResErrorCode = kPseudoErrSpaceCheck;
          return false;
        }
        bits[byte] &= uint8_t(~bit);
      }
    }
  }
  if (progress) progress(types, types, user);
  ResErrorCode = kNoErr;
  return true;
}
