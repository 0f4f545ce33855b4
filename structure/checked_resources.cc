#include "structure/checked_resources.h"

#include <algorithm>
#include <cstring>

#include "structure/check_dialog.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

constexpr size_t kNameMax = 63;
constexpr TbxResType kAccountsType = TbxFourCC("PAQz");

bool IsRegister(TbxResType type) {
  return type == TbxFourCC("RegR") || type == TbxFourCC("RegI") || type == TbxFourCC("RegS");
}

TbxHandle HandleOf(const std::vector<uint8_t>& bytes) {
  TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  if (h && !bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
  return h;
}

void MakePString(const std::string& s, unsigned char out[256]) {
  const size_t n = std::min<size_t>(s.size(), 255);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, s.data(), n);
}

int16_t MemoryOr(int16_t err, int16_t fallback) { return err != 0 ? err : fallback; }

uint64_t KeyOf(TbxResType type, int16_t id) { return uint64_t(type) << 16 | uint16_t(id); }

void Append(StructureCheckContext& c, CheckedResource e) {
  c.resourceIndex.emplace(KeyOf(e.type, e.id), c.resources.size());
  c.resources.push_back(std::move(e));
}

}  // namespace

int16_t Get16(const std::vector<uint8_t>& b, size_t at) {
  if (at + 2 > b.size()) return 0;
  int16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

void Put16(std::vector<uint8_t>& b, size_t at, int16_t v) {
  if (at + 2 <= b.size()) std::memcpy(b.data() + at, &v, 2);
}

std::string PStringAt(const std::vector<uint8_t>& b, size_t at, size_t slot) {
  if (at >= b.size()) return std::string();
  const size_t n = std::min<size_t>({size_t(b[at]), slot - 1, b.size() - at - 1});
  return std::string(reinterpret_cast<const char*>(b.data() + at + 1), n);
}

std::string CheckedResourceName(const std::string& name) {
  std::string s = name.substr(0, kNameMax);
  for (char& ch : s)
    if (static_cast<unsigned char>(ch) < 32) ch = '?';
  return s;
}

void BuildCheckedResourceList(StructureCheckContext& c) {
  PseudoSetCurResFile(c.structureRef);
  c.resources.clear();
  c.resourceIndex.clear();
  const TbxHandle all = PseudoListAllResources(c.structureRef);
  if (!all) {
    c.status = kStatusNoMemory;
    return;
  }
  const std::vector<uint8_t> bytes = HandleBytes(all);
  TbxHandleDispose(all);
  const size_t n = bytes.size() / sizeof(PseudoListRecord);
  c.resources.reserve((n / 256 + 1) * 256);
  for (size_t i = 0; i < n; ++i) {
    PseudoListRecord r;
    std::memcpy(&r, bytes.data() + i * sizeof r, sizeof r);
    if (!InStructureTypeList(r.type)) continue;
    CheckedResource e;
    e.type = r.type;
    e.id = r.id;
    Append(c, e);
  }
}

CheckedResource& FindCheckedResource(TbxResType type, int16_t id, StructureCheckContext& c) {
  const auto it = c.resourceIndex.find(KeyOf(type, id));
  if (it != c.resourceIndex.end() && it->second < c.resources.size())
    return c.resources[it->second];
  c.empty = CheckedResource{};
  return c.empty;
}

void SetCheckedResourceName(TbxResType type, int16_t id, const std::string& name,
                            StructureCheckContext& c) {
  CheckedResource& e = FindCheckedResource(type, id, c);
  if (&e != &c.empty) e.name = CheckedResourceName(name);
}

bool StructureHasResource(StructureCheckContext& c, TbxResType type, int16_t id) {
  PseudoSetCurResFile(c.structureRef);
  const int16_t count = PseudoCountResources(type, true);
  for (int16_t i = 1; i <= count; ++i) {
    int16_t at = 0;
    PseudoGetIndResInfo(type, i, &at);
    if (at == id) return true;
  }
  return false;
}

namespace {

// A resource whose block header is damaged but for its type and id (its
// marker): its data are read through its map entry and length, so that the
// check goes on with them and a repair writes them again behind a sound
// header.  The damage is logged once and the structure is not sound.
bool LoadBehindDamagedMarker(StructureCheckContext& c, TbxResType type, int16_t id,
                             LoadedResource* out) {
  if (ResErrorCode != kPseudoErrDamaged) return false;
  bool headerDamaged = false;
  const TbxHandle copy = PseudoReadBlockByMap(type, id, &headerDamaged);
  if (!copy || !headerDamaged) {
    if (copy) TbxHandleDispose(copy);
    ResErrorCode = kPseudoErrDamaged;
    return false;
  }
  out->data = HandleBytes(copy);
  TbxHandleDispose(copy);
  unsigned char name[256] = {};
  PseudoGetResourceName(type, id, name);
  out->name = ToText(name);
  const uint64_t key = uint64_t(type) << 16 | uint16_t(id);
  if (c.damagedMarkers.insert(key).second) {
    CheckedResource& e = FindCheckedResource(type, id, c);
    e.damaged = 1;
    c.sound = 0;
    LogResourceProblem(c, type, id, &e == &c.empty ? out->name : e.name, 21);
  }
  ResErrorCode = kNoErr;
  return true;
}

}  // namespace

bool LoadStructureResource(StructureCheckContext& c, TbxResType type, int16_t id,
                           LoadedResource* out) {
  PseudoSetCurResFile(c.structureRef);
  const TbxHandle h = PseudoGet1Resource(type, id);
  if (!h) return LoadBehindDamagedMarker(c, type, id, out);
  out->data = HandleBytes(h);
  bool secondKey = false;
  out->hidden = PseudoGetResourceCheckState(h, &secondKey) == kPseudoHiddenCheckState;
  out->secondKey = secondKey;
  unsigned char name[256] = {};
  PseudoGetResourceName(type, id, name);
  out->name = ToText(name);
  return true;
}

bool NoteResourceReference(TbxResType type, int16_t id, const std::string& name,
                           StructureCheckContext& c, LoadedResource* out) {
  CheckedResource* e = &FindCheckedResource(type, id, c);
  if (e == &c.empty) {
    CheckedResource added;
    added.type = type;
    added.id = id;
    added.referenced = 1;
    added.state = kNotListed;
    added.name = CheckedResourceName(name);
    if (c.resources.size() == c.resources.capacity())
      c.resources.reserve((c.resources.size() / 1024 + 1) * 1024);
    const std::string name = added.name;
    Append(c, std::move(added));
    LogResourceProblem(c, type, id, name, 20);
    return false;
  }
  e->name = CheckedResourceName(name);
  bool loaded = false;
  if (e->state != kNotListed) {
    loaded = LoadStructureResource(c, type, id, out);
    if (!loaded) {
      // A resource that cannot be read is damage, whatever checks it.
      e = &FindCheckedResource(type, id, c);
      e->state = kUnreadable;
      e->damaged = 1;
      c.sound = 0;
      LogResourceProblem(c, type, id, e->name, 19);
    }
  }
  e->referenced = 1;
  return loaded && c.status == kStatusRunning;
}

void WriteRepairedResource(const LoadedResource* data, TbxResType type, int16_t id,
                           StructureCheckContext& c) {
  if (!c.repair || c.newStructureRef <= 0) return;
  c.depth = 0;
  LoadedResource own;
  if (!data) {
    if (!LoadStructureResource(c, type, id, &own)) {
      if (type != kAccountsType) LogResourceProblem(c, type, id, own.name, 36);
      c.status = MemoryOr(ResErrorCode, int16_t(kResNotFound));
      return;
    }
    data = &own;
  }
  PseudoSetCurResFile(c.newStructureRef);
  const TbxHandle h = HandleOf(data->data);
  OSErr err = h ? PseudoAddResource(h, type, id) : OSErr(kMemFullErr);
  // A handle the file did not take is still ours.
  if (err != 0 && h) TbxHandleDispose(h);
  if (err == 0 && !data->name.empty()) {
    unsigned char name[256];
    MakePString(data->name, name);
    PseudoSetResourceName(type, id, name);
  }
  if (err == 0 && data->hidden) err = PseudoSetResourceHidden(h, data->secondKey);
  if (err == 0 && type == TbxFourCC("CCQz") && !c.methodsWritten.empty())
    c.methodsWritten[size_t(int32_t(id) + 32768)] = 1;
  if (err != 0) {
    if (type != kAccountsType) LogResourceProblem(c, type, id, data->name, 37);
    c.status = err;
  }
  PseudoSetCurResFile(c.structureRef);
}

void WriteRepairedBytes(const std::vector<uint8_t>& bytes, TbxResType type, int16_t id,
                        StructureCheckContext& c) {
  LoadedResource r;
  r.data = bytes;
  // A resource written under its old id keeps the old one's name.
  LoadedResource old;
  if (LoadStructureResource(c, type, id, &old)) {
    r.name = old.name;
    r.hidden = old.hidden;
    r.secondKey = old.secondKey;
  }
  WriteRepairedResource(&r, type, id, c);
}

std::vector<uint8_t> HandleBytes(TbxHandle h) {
  std::vector<uint8_t> b;
  const int32_t size = h ? TbxHandleGetSize(h) : 0;
  if (size > 0) {
    const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
    b.assign(p, p + size);
  }
  return b;
}

int16_t CountUnreferenced(StructureCheckContext& c, std::initializer_list<TbxResType> types) {
  int16_t n = 0;
  for (TbxResType type : types) {
    for (CheckedResource* e : UnreferencedResources(c, type)) {
      if (c.verbose) LogResourceProblem(c, e->type, e->id, e->name, 22);
      ++n;
    }
  }
  return n;
}

void LogUnreferencedCount(StructureCheckContext& c, int16_t item, int16_t n) {
  if (n != 0 || c.verbose) LogItem(c, kCheckTextsList, item, {std::to_string(n)});
}

std::vector<CheckedResource*> UnreferencedResources(StructureCheckContext& c, TbxResType type) {
  std::vector<CheckedResource*> out;
  for (CheckedResource& e : c.resources)
    if (e.type == type && !e.referenced) out.push_back(&e);
  return out;
}

// --- Operations on the file as a whole ------------------------------------------

namespace {

int32_t ProgressOf(int32_t step, int32_t total, void* user) {
  return StructureCheckProgress(step, total, *static_cast<StructureCheckContext*>(user)) != 0 ? 1
                                                                                              : 0;
}

}  // namespace

void CheckResourceMap(StructureCheckContext& c) {
  if (c.host) c.host->SetValue("vTherm", 0);
  LogEmptyLine(c);
  LogItem(c, kCheckTextsList, 1);
  PseudoSetCurResFile(c.structureRef);
  const bool allocation = PseudoCheckAllocation(ProgressOf, &c);
  if (!allocation) {
    if (c.status != kStatusRunning) return;
    c.sound = 0;
    LogItem(c, kCheckTextsList, 2);
    LogItem(c, kCheckTextsList, 5);
  } else if (c.verbose) {
    LogItem(c, kCheckTextsList, 2);
    LogItem(c, kCheckTextsList, 4);
  }
  PseudoSetCurResFile(c.structureRef);
  ResErrorCode = 0;
  const TbxHandle dups = PseudoFindDuplicateIDs(c.structureRef, ProgressOf, &c);
  if (ResErrorCode != 0 && c.status == kStatusRunning) c.status = ResErrorCode;
  if (c.status != kStatusRunning || !dups || !allocation) {
    if (dups) TbxHandleDispose(dups);
    return;
  }
  const std::vector<uint8_t> bytes = HandleBytes(dups);
  TbxHandleDispose(dups);
  const size_t n = bytes.size() / sizeof(PseudoListRecord);
  if (n > 0) {
    c.sound = 0;
    LogItem(c, kCheckTextsList, 3);
    if (c.verbose) {
      for (size_t i = 0; i < n; ++i) {
        PseudoListRecord r;
        std::memcpy(&r, bytes.data() + i * sizeof r, sizeof r);
        LogResourceProblem(c, r.type, r.id, FindCheckedResource(r.type, r.id, c).name, 35);
      }
    }
  } else if (c.verbose) {
    LogItem(c, kCheckTextsList, 3);
  }
  LogItem(c, kCheckTextsList, n == 0 ? 6 : 7);
}

void CopyOtherResources(StructureCheckContext& c) {
  c.depth = 0;
  LogEmptyLine(c);
  LogItem(c, kCheckTextsList, 82);
  const TbxHandle all = PseudoListAllResources(c.structureRef);
  if (!all) {
    c.status = MemoryOr(TbxMemoryError(), kStatusNoMemory);
    return;
  }
  const std::vector<uint8_t> bytes = HandleBytes(all);
  TbxHandleDispose(all);
  const int32_t n = int32_t(bytes.size() / sizeof(PseudoListRecord));
  int32_t copied = 0;
  for (int32_t i = 0; i < n && c.status == kStatusRunning; ++i) {
    if (StructureCheckProgress(i + 1, n, c) != 0) break;
    PseudoListRecord r;
    std::memcpy(&r, bytes.data() + size_t(i) * sizeof r, sizeof r);
    if (IsRegister(r.type)) continue;
    bool skip = InStructureTypeList(r.type);
    // A run limited to some types copies every method no check wrote.
    if (skip && r.type == TbxFourCC("CCQz") && !c.methodsWritten.empty())
      skip = c.methodsWritten[size_t(int32_t(r.id) + 32768)] != 0;
    if (skip) continue;
    WriteRepairedResource(nullptr, r.type, r.id, c);
    if (c.status != kStatusRunning) break;
    ++copied;
  }
  LogItem(c, kCheckTextsList, 84, {std::to_string(copied)});
}

void CopyCompanionResources(StructureCheckContext& c) {
  LogEmptyLine(c);
  LogItem(c, kCheckTextsList, 83);
  if (c.companionRef <= 0 || c.newCompanionRef <= 0) return;
  const int16_t current = TbxResourceFileCurrent();
  int32_t copied = 0;
  TbxResourceFileUse(c.companionRef);
  const int16_t types = TbxResourceTypeCountLocal();
  for (int16_t t = 1; t <= types && c.status == kStatusRunning; ++t) {
    if (StructureCheckProgress(t, types, c) != 0) break;
    TbxResourceFileUse(c.companionRef);
    TbxResType type = 0;
    TbxResourceGetIndexedTypeLocal(&type, t);
    if (IsRegister(type)) continue;
    const int16_t count = TbxResourceCountLocal(type);
    for (int16_t i = 1; i <= count; ++i) {
      TbxResourceFileUse(c.companionRef);
      const TbxHandle h = TbxResourceGetIndexedLocal(type, i);
      if (!h) {
        c.status = MemoryOr(TbxResourceError(), int16_t(kResNotFound));
        break;
      }
      int16_t id = 0;
      unsigned char name[256] = {};
      TbxResourceGetInfo(h, &id, nullptr, name);
      const int16_t attributes = TbxResourceGetAttributes(h);
      // The companion's handle stays its own: the new file gets a copy.
      // An empty resource stays empty.
      const TbxHandle copy = HandleOf(HandleBytes(h));
      TbxResourceFileUse(c.newCompanionRef);
      OSErr err = copy ? OSErr(0) : OSErr(kMemFullErr);
      if (err == 0) {
        TbxResourceAdd(copy, type, id, name);
        err = TbxResourceError();
        if (err != 0) TbxHandleDispose(copy);
      }
      if (err == 0) {
        TbxResourceSetAttributes(copy, int16_t(attributes | kTbxResChanged));
        TbxResourceWrite(copy);
        err = TbxResourceError();
      }
      if (err != 0) {
        LogResourceProblem(c, type, id, ToText(name), 37);
        c.status = err;
        break;
      }
      ++copied;
    }
  }
  if (current > 0) TbxResourceFileUse(current);
  LogItem(c, kCheckTextsList, 84, {std::to_string(copied)});
}
