// Questions about a file's map: types, ids, counts, times, unique ids.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_file.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

// The Toolbox's minimal-standard generator (seed x 16807 mod 2^31 - 1).
uint32_t NextRandom() {
  static uint32_t seed = 1;
  seed = uint32_t((uint64_t(seed) * 16807u) % 2147483647u);
  return seed;
}

}  // namespace

int16_t CPseudoResFile::CountTypes() {
  if (!EnsureOpen(false)) return 0;
  ResErrorCode = kNoErr;
  return int16_t(map_.TypeCount());
}

TbxResType CPseudoResFile::GetIndType(int16_t position) {
  if (!EnsureOpen(false)) return kPseudoNoType;
  if (position < 1 || position > map_.TypeCount()) {
    ResErrorCode = kPseudoErrNotFound;
    return kPseudoNoType;
  }
  ResErrorCode = kNoErr;
  return map_.TypeAt(position).type;
}

int16_t CPseudoResFile::CountResources(TbxResType type, bool includeHidden) {
  if (!EnsureOpen(false)) return 0;
  const int32_t t = map_.FindType(type);
  if (t == 0) {
    ResErrorCode = kPseudoErrNotFound;
    return 0;
  }
  ResErrorCode = kNoErr;
  int32_t count = 0;
  for (const PseudoResMapEntry& e : map_.TypeAt(t).entries) {
    if (includeHidden || !(e.attributes & kPseudoAttrHidden)) ++count;
  }
  return int16_t(count);
}

int16_t CPseudoResFile::UniqueID(TbxResType type) {
  if (!EnsureOpen(false)) return 0;
  const int32_t t = map_.FindType(type);
  // A random start in 1..32768, then counting up through 1..32767 once.
  const int32_t start = int32_t(NextRandom() & 0x7FFF) + 1;
  for (int32_t i = 0; i < 32767; ++i) {
    const int16_t id = int16_t((start - 1 + i) % 32767 + 1);
    if (t == 0 || map_.FindId(t, id) == 0) {
      ResErrorCode = kNoErr;
      return id;
    }
  }
  ResErrorCode = kPseudoErrFull;
  return 0;
}

TbxHandle CPseudoResFile::GetTypeIDs(TbxResType type, int16_t* count) {
  if (count) *count = 0;
  if (!EnsureOpen(false)) return TbxHandle{};
  const int32_t t = map_.FindType(type);
  if (t == 0) {
    ResErrorCode = kPseudoErrNotFound;
    return TbxHandle{};
  }
  const auto& entries = map_.TypeAt(t).entries;
  TbxHandle h = HandleNew(int32_t(entries.size() * 2));
  if (!h) {
    ResErrorCode = LastOSError;
    return TbxHandle{};
  }
  auto* ids = static_cast<uint8_t*>(TbxHandleDeref(h));
  for (size_t i = 0; i < entries.size(); ++i) std::memcpy(ids + i * 2, &entries[i].id, 2);
  if (count) *count = int16_t(entries.size());
  ResErrorCode = kNoErr;
  return h;
}

TbxHandle CPseudoResFile::GetTypeList() {
  if (!EnsureOpen(false)) return TbxHandle{};
  TbxHandle h = HandleNew(map_.TypeCount() * 4);
  if (!h) {
    ResErrorCode = LastOSError;
    return TbxHandle{};
  }
  auto* types = static_cast<uint8_t*>(TbxHandleDeref(h));
  for (int32_t t = 1; t <= map_.TypeCount(); ++t) {
    std::memcpy(types + (t - 1) * 4, &map_.TypeAt(t).type, 4);
  }
  ResErrorCode = kNoErr;
  return h;
}

bool CPseudoResFile::GetIndEntryState(uint16_t* state, TbxResType type, int16_t position,
                                      int16_t* id) {
  if (state) *state = 0;
  if (id) *id = 0;
  if (!EnsureOpen(false)) return false;
  const int32_t t = map_.FindType(type);
  if (t == 0 || position < 1 || position > int32_t(map_.TypeAt(t).entries.size())) {
    ResErrorCode = kPseudoErrNotFound;
    return false;
  }
  const PseudoResMapEntry& e = map_.EntryAt(t, position);
  if (state) *state = e.StateWord();
  if (id) *id = e.id;
  ResErrorCode = kNoErr;
  return (e.attributes & kPseudoAttrHidden) != 0;
}

uint32_t CPseudoResFile::GetResourceTime(TbxResType type, int16_t id, bool includeHidden) {
  if (!EnsureOpen(false)) return 0;
  int32_t t = 0, e = 0;
  if (!FindEntryPos(type, id, includeHidden, &t, &e)) {
    ResErrorCode = kPseudoErrNotFound;
    return 0;
  }
  ResErrorCode = kNoErr;
  return map_.EntryAt(t, e).time;
}

uint32_t CPseudoResFile::GetHandleTime(TbxHandle h) {
  int32_t t = 0, e = 0;
  if (!mapLoaded_ || !map_.FindHandle(h, &t, &e)) {
    ResErrorCode = kPseudoErrNotResource;
    return 0;
  }
  ResErrorCode = kNoErr;
  return map_.EntryAt(t, e).time;
}

bool CPseudoResFile::GetResInfo(TbxHandle h, int16_t* id, TbxResType* type) {
  int32_t t = 0, e = 0;
  if (!mapLoaded_ || !map_.FindHandle(h, &t, &e)) {
    ResErrorCode = kPseudoErrNotResource;
    return false;
  }
  if (id) *id = map_.EntryAt(t, e).id;
  if (type) *type = map_.TypeAt(t).type;
  ResErrorCode = kNoErr;
  return true;
}

bool CPseudoResFile::WasPurgeable(TbxHandle h) {
  int32_t t = 0, e = 0;
  if (!mapLoaded_ || !map_.FindHandle(h, &t, &e)) {
    ResErrorCode = kPseudoErrNotResource;
    return false;
  }
  ResErrorCode = kNoErr;
  return (map_.EntryAt(t, e).attributes & kPseudoAttrWasPurgeable) != 0;
}

bool CPseudoResFile::IsAvailable() { return true; }

int16_t CPseudoResFile::ListTypeResources(TbxResType type, int16_t count, TbxHandle* handles,
                                          int16_t* ids, PseudoNameSlot* names) {
  if (!EnsureOpen(false)) return 0;
  int32_t t = map_.FindType(type);
  if (t == 0) {
    ResErrorCode = kPseudoErrNotFound;
    return 0;
  }
  const int32_t n = std::min<int32_t>(count, int32_t(map_.TypeAt(t).entries.size()));
  std::vector<uint8_t> nameData;
  if (names != nullptr) ReadNames(&nameData);
  for (int32_t i = 1; i <= n; ++i) {
    t = map_.FindType(type);
    if (t == 0 || i > int32_t(map_.TypeAt(t).entries.size())) break;
    const int16_t id = map_.EntryAt(t, i).id;
    if (ids) ids[i - 1] = id;
    if (names) NameOf(nameData, type, id, names[i - 1]);
    if (handles) handles[i - 1] = LoadEntry(t, i);
  }
  ResErrorCode = kNoErr;
  return int16_t(n);
}
