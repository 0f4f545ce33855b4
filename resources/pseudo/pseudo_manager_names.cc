// Resource names, kept in the file's own resource 'NAM#' 128:
//   4  number of type blocks B
//   B blocks: 4 type code, 4 number of names k, k x 34 (2 id, 32 name slot)
// The resource is read and written like any other (its data in native order).
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_file.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/pstring.h"

namespace {

constexpr size_t kNameEntry = 34;
constexpr size_t kNameSlot = 32;

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// Where a type's block and an id's entry lie in a names image.
struct NamePlace {
  size_t block = 0;    // offset of the type's block, 0 when none
  size_t entry = 0;    // offset of the id's entry, 0 when none
  uint32_t count = 0;  // names in the block
};

// Walks the blocks, stopping at the end of the data (a damaged count never
// reads past it).
NamePlace Locate(const std::vector<uint8_t>& b, TbxResType type, int16_t id) {
  NamePlace place;
  if (b.size() < 4) return place;
  const uint32_t blocks = Get32(b, 0);
  size_t at = 4;
  for (uint32_t i = 0; i < blocks && at + 8 <= b.size(); ++i) {
    const uint32_t blockType = Get32(b, at);
    const uint32_t k = Get32(b, at + 4);
    const size_t room = (b.size() - at - 8) / kNameEntry;
    const size_t names = std::min<size_t>(k, room);
    if (blockType == type) {
      place.block = at;
      place.count = uint32_t(names);
      for (size_t n = 0; n < names; ++n) {
        const size_t e = at + 8 + n * kNameEntry;
        int16_t entryId;
        std::memcpy(&entryId, &b[e], 2);
        if (entryId == id) {
          place.entry = e;
          break;
        }
      }
      return place;
    }
    at += 8 + names * kNameEntry;
  }
  return place;
}

void CopyName(const uint8_t* slot, unsigned char* out) {
  const uint8_t length = std::min<uint8_t>(slot[0], kNameSlot - 1);
  out[0] = length;
  std::memcpy(out + 1, slot + 1, length);
}

// Without the language layer's comparison: equal when the names match
// letter for letter without regard to case (the platform's upper case).
int16_t DefaultCompareNames(TbxConstPString a, TbxConstPString b) {
  if (a[0] != b[0]) return 1;
  unsigned char ua[256], ub[256];
  std::memcpy(ua, a + 1, a[0]);
  std::memcpy(ub, b + 1, b[0]);
  PStrUpcase(ua, a[0]);
  PStrUpcase(ub, b[0]);
  return std::memcmp(ua, ub, a[0]) == 0 ? 0 : 1;
}

}  // namespace

bool CPseudoResFile::ReadNames(std::vector<uint8_t>* names) {
  names->clear();
  int32_t t = 0, e = 0;
  if (!FindEntryPos(kPseudoNamesType, kPseudoNamesId, true, &t, &e)) return false;
  const TbxHandle h = LoadEntry(t, e);
  if (!h) return false;
  const int32_t size = TbxHandleGetSize(h);
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  if (size > 0 && p != nullptr) names->assign(p, p + size);
  return true;
}

bool CPseudoResFile::StoreNames(const std::vector<uint8_t>& names) {
  int32_t t = 0, e = 0;
  TbxHandle h;
  if (FindEntryPos(kPseudoNamesType, kPseudoNamesId, true, &t, &e)) h = LoadEntry(t, e);
  if (h) {
    HandleSetSize(h, int32_t(names.size()));
    if (LastOSError != kNoErr) {
      ResErrorCode = LastOSError;
      return false;
    }
    std::memcpy(TbxHandleDeref(h), names.data(), names.size());
    return WriteResource(h);
  }
  h = HandleNew(int32_t(names.size()));
  if (!h) {
    ResErrorCode = LastOSError;
    return false;
  }
  std::memcpy(TbxHandleDeref(h), names.data(), names.size());
  if (!AddResource(h, kPseudoNamesType, kPseudoNamesId, true)) {
    TbxHandleDispose(h);
    return false;
  }
  return true;
}

void CPseudoResFile::NameOf(const std::vector<uint8_t>& names, TbxResType type, int16_t id,
                            unsigned char* slot32) {
  std::memset(slot32, 0, kNameSlot);
  const NamePlace place = Locate(names, type, id);
  if (place.entry != 0) CopyName(&names[place.entry + 2], slot32);
}

bool CPseudoResFile::GetResourceName(TbxResType type, int16_t id, TbxPString out) {
  out[0] = 0;
  if (!EnsureOpen(false)) return false;
  int32_t t = 0, e = 0;
  if (!FindEntryPos(type, id, true, &t, &e)) {
    ResErrorCode = kPseudoErrNotFound;
    return false;
  }
  std::vector<uint8_t> names;
  ReadNames(&names);
  unsigned char slot[kNameSlot];
  NameOf(names, type, id, slot);
  std::memcpy(out, slot, size_t(slot[0]) + 1);
  ResErrorCode = kNoErr;
  return true;
}

bool CPseudoResFile::SetResourceName(TbxResType type, int16_t id, TbxConstPString name) {
  if (!EnsureOpen(false)) return false;
  int32_t t = 0, e = 0;
  if (!FindEntryPos(type, id, true, &t, &e)) {
    ResErrorCode = kPseudoErrNotFound;
    return false;
  }
  std::vector<uint8_t> names;
  const bool had = ReadNames(&names);
  if (!had || names.size() < 4) names.assign(4, 0);
  uint8_t entry[kNameEntry] = {};
  std::memcpy(entry, &id, 2);
  const uint8_t length = std::min<uint8_t>(name[0], kNameSlot - 1);
  entry[2] = length;
  std::memcpy(entry + 3, name + 1, length);

  const NamePlace place = Locate(names, type, id);
  if (place.entry != 0) {
    std::memcpy(&names[place.entry], entry, kNameEntry);
  } else if (place.block != 0) {
    const size_t end = place.block + 8 + size_t(place.count) * kNameEntry;
    names.insert(names.begin() + std::ptrdiff_t(end), entry, entry + kNameEntry);
    Put32(names, place.block + 4, place.count + 1);
  } else {
    // A new block after the last readable one.
    std::vector<uint8_t> block(8 + kNameEntry);
    Put32(block, 0, type);
    Put32(block, 4, 1);
    std::memcpy(&block[8], entry, kNameEntry);
    names.insert(names.end(), block.begin(), block.end());
    Put32(names, 0, Get32(names, 0) + 1);
  }
  if (!StoreNames(names)) return false;
  ResErrorCode = kNoErr;
  return true;
}

bool CPseudoResFile::RemoveName(TbxResType type, int16_t id) {
  std::vector<uint8_t> names;
  if (!ReadNames(&names)) return false;
  const NamePlace place = Locate(names, type, id);
  if (place.entry == 0) return false;
  names.erase(names.begin() + std::ptrdiff_t(place.entry),
              names.begin() + std::ptrdiff_t(place.entry + kNameEntry));
  if (place.count <= 1) {
    names.erase(names.begin() + std::ptrdiff_t(place.block),
                names.begin() + std::ptrdiff_t(place.block + 8));
    Put32(names, 0, Get32(names, 0) - 1);
  } else {
    Put32(names, place.block + 4, place.count - 1);
  }
  const OSErr saved = ResErrorCode;
  const bool ok = StoreNames(names);
  ResErrorCode = saved;
  return ok;
}

int16_t CPseudoResFile::FindNamedResource(TbxResType type, TbxConstPString name, bool skipCheck) {
  if (!EnsureOpen(false)) return 0;
  std::vector<uint8_t> names;
  ReadNames(&names);
  const NamePlace place = Locate(names, type, 0);
  PseudoCompareNamesProc compare = GetPseudoCompareNames();
  if (compare == nullptr) compare = DefaultCompareNames;
  for (uint32_t n = 0; place.block != 0 && n < place.count; ++n) {
    const size_t at = place.block + 8 + size_t(n) * kNameEntry;
    int16_t id;
    std::memcpy(&id, &names[at], 2);
    unsigned char stored[kNameSlot];
    CopyName(&names[at + 2], stored);
    if (compare(stored, name) != 0) continue;
    int32_t t = 0, e = 0;
    if (skipCheck || FindEntryPos(type, id, false, &t, &e)) {
      ResErrorCode = kNoErr;
      return id;
    }
  }
  ResErrorCode = kPseudoErrNotFound;
  return 0;
}

TbxHandle CPseudoResFile::GetTypeNameList(TbxResType type) {
  if (!EnsureOpen(false)) return TbxHandle{};
  const int32_t t = map_.FindType(type);
  if (t == 0) {
    ResErrorCode = kPseudoErrNotFound;
    return TbxHandle{};
  }
  std::vector<uint8_t> names;
  ReadNames(&names);
  const int32_t t2 = map_.FindType(type);  // reading the names may have loaded them
  const auto& entries = map_.TypeAt(t2).entries;
  TbxHandle h = HandleNew(int32_t(entries.size() * kNameSlot));
  if (!h) {
    ResErrorCode = LastOSError;
    return TbxHandle{};
  }
  auto* out = static_cast<unsigned char*>(TbxHandleDeref(h));
  for (size_t i = 0; i < entries.size(); ++i) {
    NameOf(names, type, entries[i].id, out + i * kNameSlot);
  }
  ResErrorCode = kNoErr;
  return h;
}
