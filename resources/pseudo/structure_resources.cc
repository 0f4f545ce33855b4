// A new structure's defaults, tables and relations in the table directory,
// relation targets, pending indexes, the structure path preference and the
// users and groups resources.
#include "resources/pseudo/structure_resources.h"

#include <algorithm>
#include <cstring>

#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/structure_resources_int.h"
#include "resources/pseudo/type_swappers_int.h"

namespace {

StructureResourceHooks gHooks;
StructureAccountHooks gAccounts;
StructureLayoutDefaults gLayout;

void DefaultScramble(void* data, int32_t size) {
  ScrambleAccounts(static_cast<uint8_t*>(data), size);
}

// The head of a new structure's table directory (native order).
std::vector<uint8_t> NewDirectoryHead() {
  std::vector<uint8_t> b(kTableDirectoryHeadSize, 0);
  const TbxRect empty{0, 0, -1, -1};  // left 0, top 0, right -1, bottom -1
  structure_int::Put16(b, 2, 6414);
  b[4] = 15;
  b[5] = 15;
  structure_int::Put16(b, 10, 4444);
  for (size_t at : {12u, 20u, 28u, 36u, 58u}) std::memcpy(&b[at], &empty, sizeof empty);
  structure_int::Put32(b, 44, 54000);
  structure_int::Put16(b, 68, 80);
  b[70] = 1;
  b[72] = 1;
  b[73] = 1;
  b[74] = 1;
  return b;
}

// Adds bytes as (type, id) to the current file; the handle is the file's on
// success and released on failure.
bool AddBytes(const std::vector<uint8_t>& bytes, TbxResType type, int16_t id) {
  TbxHandle h = structure_int::NewHandleWith(bytes);
  if (!h) return false;
  if (PseudoAddResource(h, type, id) != kNoErr) {
    TbxHandleDispose(h);
    return false;
  }
  return true;
}

std::vector<uint8_t> Scrambled(std::vector<uint8_t> bytes) {
  if (!bytes.empty()) ScrambleUsersAndGroups(bytes.data(), int32_t(bytes.size()));
  return bytes;
}

bool AddDefaults() {
  const uint8_t byteFF[1] = {0xFF};
  if (!AddBytes(NewDirectoryHead(), kTableDirectoryType, 0)) return false;
  if (!AddBytes({}, kTableNamesType, 0)) return false;
  if (!AddBytes({byteFF, byteFF + 1}, TbxFourCC("Look"), 128)) return false;
  if (!AddBytes(Scrambled(std::vector<uint8_t>(4, 0)), TbxFourCC("PAQz"), 0)) return false;
  if (!AddBytes(Scrambled(std::vector<uint8_t>(4, 0)), TbxFourCC("PAQz"), 1)) return false;
  if (!AddBytes(std::vector<uint8_t>(20, 0xFF), TbxFourCC("DBPR"), 0)) return false;
  if (gHooks.write_schd_resource && !gHooks.write_schd_resource()) return false;
  if (gHooks.save_font_settings && !gHooks.save_font_settings()) return false;
  if (!AddBytes(std::vector<uint8_t>(2, 0), TbxFourCC("LIBA"), 0)) return false;
  if (!AddBytes({}, TbxFourCC("TPQz"), 0)) return false;
  if (!AddBytes(std::vector<uint8_t>(50, 0), TbxFourCC("LEQz"), 0)) return false;
  if (!AddBytes({}, TbxFourCC("LiHe"), 0)) return false;
  return true;
}

int16_t NameWidth(TbxConstPString name) {
  if (gHooks.name_width) return gHooks.name_width(name);
  return int16_t(6 * name[0]);
}

OSErr Fail(OSErr code) {
  ResErrorCode = code;
  return code;
}

OSErr LastError(OSErr fallback) { return ResErrorCode != kNoErr ? ResErrorCode : fallback; }

// The table directory of the chain, copied; false when it cannot be read.
bool ReadDirectory(TbxHandle* h, std::vector<uint8_t>* bytes) {
  *h = PseudoGetResource(kTableDirectoryType, 0, true);
  if (!*h) return false;
  *bytes = structure_int::BytesOf(*h);
  return bytes->size() >= size_t(kTableDirectoryHeadSize);
}

// Takes back a resource this file was given by AddTable, keeping the error
// that made the add fail.
void TakeBack(TbxResType type, int16_t id) {
  const OSErr saved = ResErrorCode;
  PseudoRemoveResourceByID(type, id, true);
  ResErrorCode = saved;
}

// Puts a handle's bytes back after a failed change, keeping the error.
void PutBack(TbxHandle h, const std::vector<uint8_t>& bytes) {
  const OSErr saved = ResErrorCode;
  structure_int::SetBytes(h, bytes);
  ResErrorCode = saved;
}

// Adds a table.  Everything it needs is read and checked before anything is
// added, and a later failure takes back what was added, so a refusal leaves
// the file's resources as they were and no orphan reaches the next update.
OSErr AddTable(int16_t ref, TbxConstPString name, bool noDirectory, bool visible, int16_t left,
               int16_t top, int16_t* tableNumber) {
  TbxHandle dir{};
  TbxHandle names{};
  std::vector<uint8_t> dirBytes;
  std::vector<uint8_t> oldNames;
  int16_t count = 0;
  if (!noDirectory) {
    if (!ReadDirectory(&dir, &dirBytes)) return LastError(kPseudoErrDamaged);
    count = structure_int::TableCount(dirBytes);
    if (count < 0) return Fail(kPseudoErrDamaged);
    if (count >= kMaxStructureTables) return Fail(kStructErrTables);
    names = PseudoGetResource(kTableNamesType, 0, true);
    if (!names) return LastError(kPseudoErrNotFound);
    oldNames = structure_int::BytesOf(names);
  }
  const std::vector<uint8_t> oldDir = dirBytes;
  const int16_t formsId = PseudoUniqueID(kTableFormsType);
  if (ResErrorCode != kNoErr) return ResErrorCode;
  if (!AddBytes(std::vector<uint8_t>(6, 0), kTableFormsType, formsId))
    return LastError(kPseudoErrMemory);

  std::vector<uint8_t> head(kTableDescriptorHeadSize, 0);
  structure_int::Put16(head, 4, uint16_t(formsId));
  structure_int::Put16(head, kDescTableNumber, noDirectory ? 0 : uint16_t(count + 1));
  const TbxRect box{top, left, int16_t(top + 55), int16_t(left + 35 + NameWidth(name))};
  std::memcpy(&head[kDescBox], &box, sizeof box);
  const int16_t descId = PseudoUniqueID(kTableDescriptorType);
  if (ResErrorCode != kNoErr || !AddBytes(head, kTableDescriptorType, descId)) {
    const OSErr err = LastError(kPseudoErrMemory);
    TakeBack(kTableFormsType, formsId);
    return Fail(err);
  }
  auto takeBackTable = [&](OSErr err) {
    TakeBack(kTableDescriptorType, descId);
    TakeBack(kTableFormsType, formsId);
    return Fail(err);
  };

  if (noDirectory) {
    *tableNumber = descId;
    return PseudoUpdateResFile(ref);
  }
  std::vector<uint8_t> nameBytes = oldNames;
  nameBytes.resize(size_t(count + 1) * kTableNameSlotSize, 0);
  uint8_t* slot = &nameBytes[size_t(count) * kTableNameSlotSize];
  std::fill(slot, slot + kTableNameSlotSize, 0);
  slot[0] = std::min<uint8_t>(name[0], kTableNameSlotSize - 1);
  std::memcpy(slot + 1, name + 1, slot[0]);
  if (!structure_int::SetBytes(names, nameBytes) || PseudoWriteResource(names) != kNoErr) {
    const OSErr err = LastError(kPseudoErrMemory);
    PutBack(names, oldNames);
    return takeBackTable(err);
  }

  dirBytes.resize(kTableDirectoryHeadSize + size_t(count) * kTableDirectoryEntrySize);
  std::vector<uint8_t> entry(kTableDirectoryEntrySize, 0);
  structure_int::Put16(entry, 0, uint16_t(descId));
  entry[12] = visible ? 0 : 1;
  dirBytes.insert(dirBytes.end(), entry.begin(), entry.end());
  structure_int::Put16(dirBytes, 0, uint16_t(count + 1));
  if (!structure_int::SetBytes(dir, dirBytes) || PseudoWriteResource(dir) != kNoErr) {
    const OSErr err = LastError(kPseudoErrMemory);
    PutBack(dir, oldDir);
    PutBack(names, oldNames);
    {
      const OSErr saved = ResErrorCode;
      PseudoWriteResource(names);
      ResErrorCode = saved;
    }
    return takeBackTable(err);
  }
  *tableNumber = int16_t(count + 1);
  return PseudoUpdateResFile(ref);
}

bool CanStartRelation(uint8_t type) {
  switch (type) {
    case 0:
    case 1:
    case 4:
    case 6:
    case 8:
    case 9:
    case 11: return true;
    default: return false;
  }
}

OSErr AddRelation(int16_t ref, int16_t table, int16_t field, int16_t targetTable,
                  int16_t targetField) {
  TbxHandle dir{};
  std::vector<uint8_t> dirBytes;
  if (!ReadDirectory(&dir, &dirBytes)) return LastError(kPseudoErrDamaged);
  const int16_t count = structure_int::TableCount(dirBytes);
  if (table < 1 || table > count || targetTable < 1 || targetTable > count)
    return Fail(kStructErrTables);

  TbxHandle target = PseudoGetResource(
      kTableDescriptorType, structure_int::TableDescriptorId(dirBytes, targetTable), true);
  if (!target) return LastError(kPseudoErrNotFound);
  const std::vector<uint8_t> targetBytes = structure_int::BytesOf(target);
  if (targetField < 1 || targetField > structure_int::FieldCount(targetBytes))
    return Fail(kStructErrField);

  TbxHandle source = PseudoGetResource(kTableDescriptorType,
                                       structure_int::TableDescriptorId(dirBytes, table), true);
  if (!source) return LastError(kPseudoErrNotFound);
  std::vector<uint8_t> bytes = structure_int::BytesOf(source);
  if (field < 1 || field > structure_int::FieldCount(bytes)) return Fail(kStructErrField);
  const size_t at = structure_int::FieldOffset(field);
  if (!CanStartRelation(bytes[at + kFieldType])) return Fail(kStructErrField);
  const uint16_t flags = structure_int::Get16(bytes, at + kFieldIndexFlags);
  structure_int::Put16(bytes, at + kFieldIndexFlags, flags | kIndexFlagIndexed | kIndexFlagPending);
  structure_int::Put16(bytes, at + kFieldRelatedTable, uint16_t(targetTable));
  structure_int::Put16(bytes, at + kFieldRelatedField, uint16_t(targetField));
  structure_int::Put16(bytes, at + kFieldChainCount, 0);
  if (!structure_int::SetBytes(source, bytes) || PseudoWriteResource(source) != kNoErr)
    return LastError(kPseudoErrMemory);
  return PseudoUpdateResFile(ref);
}

// Makes ref the current file for the life of the object.
class CurrentFileScope {
 public:
  explicit CurrentFileScope(int16_t ref) : previous_(PseudoCurResFile()) {
    ok_ = PseudoUseResFile(ref) == kNoErr;
  }
  ~CurrentFileScope() {
    if (previous_ != 0) {
      const OSErr saved = ResErrorCode;
      PseudoUseResFile(previous_);
      ResErrorCode = saved;
    }
  }
  bool ok() const { return ok_; }

 private:
  int16_t previous_;
  bool ok_ = false;
};

void WalkPendingIndexes(TbxHandle descriptor, std::vector<int16_t>& path, int depth) {
  const std::vector<uint8_t> bytes = structure_int::BytesOf(descriptor);
  const int16_t count = structure_int::FieldCount(bytes);
  for (int16_t k = 1; k <= count; ++k) {
    const size_t at = structure_int::FieldOffset(k);
    const uint8_t type = bytes[at + kFieldType];
    const uint16_t flags = structure_int::Get16(bytes, at + kFieldIndexFlags);
    if (type == kFieldTypeSubtable) {
      // A subtable chain deeper than the tables a structure can hold is a loop.
      if (depth >= kMaxStructureTables) continue;
      TbxHandle sub = PseudoGetResource(kTableDescriptorType, int16_t(flags), true);
      if (!sub) continue;
      path.push_back(k);
      WalkPendingIndexes(sub, path, depth + 1);
      path.pop_back();
    } else if ((CanStartRelation(type) || type == 25) &&
               (flags & (kIndexFlagIndexed | kIndexFlagPending)) ==
                   (kIndexFlagIndexed | kIndexFlagPending)) {
      if (gHooks.queue_index_creation) gHooks.queue_index_creation(path, k, 50, true);
    }
  }
}

bool SamePString(const unsigned char* a, const unsigned char* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// Writes bytes as (type, id) of the current file, replacing the data of an
// existing resource, without update.
// 0, or the code of the failed step (never 0 for a failure).
OSErr WriteWhole(const std::vector<uint8_t>& bytes, TbxResType type, int16_t id) {
  TbxHandle h = PseudoGet1Resource(type, id);
  if (!h) {
    if (AddBytes(bytes, type, id)) return kNoErr;
    return ResErrorCode != kNoErr ? ResErrorCode : OSErr(kPseudoErrMemory);
  }
  if (!structure_int::SetBytes(h, bytes)) return kPseudoErrMemory;
  return PseudoWriteResource(h);
}

// The stored bytes of one side's records, scrambled when asked; false (the
// error reported) when the records could not be made.
bool RecordsBytes(TbxHandle (*source)(), bool scramble, std::vector<uint8_t>* bytes) {
  TbxHandle records = source();
  if (!records) {
    if (gHooks.report_error_number) gHooks.report_error_number(9);
    return false;
  }
  *bytes = structure_int::BytesOf(records);
  // The account records are in the clear here: wipe them before the memory
  // goes back.
  if (const int32_t size = TbxHandleGetSize(records); size > 0)
    std::memset(TbxHandleDeref(records), 0, size_t(size));
  TbxHandleDispose(records);
  if (scramble) *bytes = Scrambled(std::move(*bytes));
  return true;
}

// The bytes the resource holds now; false when there is none.
bool OldBytes(TbxResType type, int16_t id, std::vector<uint8_t>* bytes) {
  TbxHandle h = PseudoGet1Resource(type, id);
  if (!h) return false;
  *bytes = structure_int::BytesOf(h);
  return true;
}

}  // namespace

void ScrambleUsersAndGroups(void* data, int32_t size) {
  if (data && size > 0)
    (gHooks.scramble_buffer ? gHooks.scramble_buffer : DefaultScramble)(data, size);
}

namespace structure_int {

uint16_t Get16(const std::vector<uint8_t>& b, size_t at) {
  uint16_t v = 0;
  if (at + 2 <= b.size()) std::memcpy(&v, &b[at], 2);
  return v;
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); }
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

std::vector<uint8_t> BytesOf(TbxHandle h) {
  const int32_t size = h ? TbxHandleGetSize(h) : 0;
  if (size <= 0) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  TbxHandleLock(h);
  std::memcpy(bytes.data(), TbxHandleDeref(h), bytes.size());
  TbxHandleUnlock(h);
  return bytes;
}

bool SetBytes(TbxHandle h, const std::vector<uint8_t>& bytes) {
  TbxHandleSetSize(h, int32_t(bytes.size()));
  if (TbxMemoryError() != kNoErr) return false;
  if (!bytes.empty()) {
    TbxHandleLock(h);
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxHandleUnlock(h);
  }
  return true;
}

TbxHandle NewHandleWith(const std::vector<uint8_t>& bytes) {
  TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  if (!h) {
    ResErrorCode = kPseudoErrMemory;
    return h;
  }
  if (!bytes.empty()) {
    TbxHandleLock(h);
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxHandleUnlock(h);
  }
  return h;
}

int16_t TableCount(const std::vector<uint8_t>& dir) {
  if (dir.size() < size_t(kTableDirectoryHeadSize)) return -1;
  const int16_t count = int16_t(Get16(dir, 0));
  // The entries the count claims must lie inside the resource.
  if (count < 0 || dir.size() < kTableDirectoryHeadSize + size_t(count) * kTableDirectoryEntrySize)
    return -1;
  return count;
}

int16_t TableDescriptorId(const std::vector<uint8_t>& dir, int16_t table) {
  return int16_t(
      Get16(dir, kTableDirectoryHeadSize + size_t(table - 1) * kTableDirectoryEntrySize));
}

int16_t FieldCount(const std::vector<uint8_t>& desc) {
  if (desc.size() < size_t(kTableDescriptorHeadSize)) return 0;
  const int32_t claimed = int16_t(Get16(desc, kDescFieldCount));
  const int32_t room = int32_t(desc.size() - kTableDescriptorHeadSize) / kFieldDescriptorSize;
  return int16_t(std::clamp(claimed, 0, room));
}

size_t FieldOffset(int16_t field) {
  return kTableDescriptorHeadSize + size_t(field - 1) * kFieldDescriptorSize;
}

}  // namespace structure_int

void SetStructureResourceHooks(const StructureResourceHooks& hooks) { gHooks = hooks; }
const StructureResourceHooks& GetStructureResourceHooks() { return gHooks; }
void SetStructureAccountHooks(const StructureAccountHooks& hooks) { gAccounts = hooks; }
const StructureAccountHooks& GetStructureAccountHooks() { return gAccounts; }
const StructureLayoutDefaults& GetStructureLayoutDefaults() { return gLayout; }

bool CreateStructureDefaults(int16_t ref) {
  CPseudoResManager* manager = CPseudoResManager::Get();
  CPseudoResFile* file = PseudoFindFileByRef(ref);
  if (!manager || !file) {
    ResErrorCode = kPseudoErrNoFile;
    return false;
  }
  CurrentFileScope scope(ref);
  CPseudoResFile* previousStructure = manager->structureFile();
  manager->SetStructureFile(file);
  gLayout.fieldRowHeight = 13;
  gLayout.titleHeight = 16;
  gLayout.others[0] = 100;
  gLayout.others[1] = 5;
  gLayout.others[2] = 16;
  gLayout.others[3] = 24;
  const bool ok = AddDefaults() && PseudoUpdateResFile(ref) == kNoErr;
  manager->SetStructureFile(previousStructure);
  return ok;
}

OSErr AddStructureTable(int16_t ref, TbxConstPString name, bool noDirectory, bool visible,
                        int16_t left, int16_t top, int16_t* tableNumber) {
  CurrentFileScope scope(ref);
  if (!scope.ok()) return Fail(kPseudoErrNoFile);
  ResErrorCode = kNoErr;
  int16_t number = 0;
  const OSErr err = AddTable(ref, name, noDirectory, visible, left, top, &number);
  if (err == kNoErr && tableNumber) *tableNumber = number;
  return Fail(err);
}

OSErr AddStructureField(...) { return kNoErr; }

OSErr AddStructureRelation(int16_t ref, int16_t table, int16_t field, int16_t targetTable,
                           int16_t targetField) {
  CurrentFileScope scope(ref);
  if (!scope.ok()) return Fail(kPseudoErrNoFile);
  ResErrorCode = kNoErr;
  return Fail(AddRelation(ref, table, field, targetTable, targetField));
}

bool ResolveRelationTarget(int16_t field, int16_t* relatedField, TbxHandle descriptor,
                           int16_t* target) {
  const std::vector<uint8_t> bytes = structure_int::BytesOf(descriptor);
  if (field < 1 || field > structure_int::FieldCount(bytes)) return false;
  const size_t at = structure_int::FieldOffset(field);
  const uint8_t type = bytes[at + kFieldType];
  if (type == kFieldTypeText || type == kFieldTypePicture || type == 30) return false;
  if (type == kFieldTypeSubtable) {
    *target = int16_t(structure_int::Get16(bytes, at + kFieldSubtableId));
    return true;
  }
  const int16_t table = int16_t(structure_int::Get16(bytes, at + kFieldRelatedTable));
  int16_t related = int16_t(structure_int::Get16(bytes, at + kFieldRelatedField));
  if (table < 1 || related <= 0) return false;
  TbxHandle dir{};
  std::vector<uint8_t> dirBytes;
  if (!ReadDirectory(&dir, &dirBytes)) return false;
  if (table > structure_int::TableCount(dirBytes)) return false;
  int16_t current = structure_int::TableDescriptorId(dirBytes, table);
  // The chain's elements follow at 52 within the field's 66 bytes.
  const int chain = std::clamp<int>(int16_t(structure_int::Get16(bytes, at + kFieldChainCount)), 0,
                                    (kFieldDescriptorSize - kFieldChain) / 2);
  for (int step = 0; step < chain; ++step) {
    TbxHandle h = PseudoGetResource(kTableDescriptorType, current, true);
    if (!h) return false;
    const std::vector<uint8_t> desc = structure_int::BytesOf(h);
    if (related < 1 || related > structure_int::FieldCount(desc)) return false;
    const size_t relAt = structure_int::FieldOffset(related);
    if (desc[relAt + kFieldType] != kFieldTypeSubtable) return false;
    current = int16_t(structure_int::Get16(desc, relAt + kFieldSubtableId));
    related = int16_t(structure_int::Get16(bytes, at + kFieldChain + size_t(step) * 2));
  }
  *target = current;
  if (relatedField) *relatedField = related;
  return true;
}

void QueuePendingIndexes(TbxHandle descriptor, const std::vector<int16_t>& path) {
  std::vector<int16_t> walk = path;
  WalkPendingIndexes(descriptor, walk, 0);
}

void UpdateStructurePathPref() {
  TbxStr255 path{}, kept{};
  if (gHooks.structure_path && gHooks.structure_path(path)) {
    const bool haveKept = gHooks.get_pref_structure_path && gHooks.get_pref_structure_path(kept);
    if (!haveKept || !SamePString(path, kept)) {
      if (gHooks.set_pref_structure_path) gHooks.set_pref_structure_path(path);
      if (gHooks.flush_all_volumes) gHooks.flush_all_volumes();
    }
  }
  LastOSError = kNoErr;
}

void PathDefaultLocation(TbxConstPString path, int16_t* volume, int32_t* folder) {
  const uint8_t length = path[0];
  const bool namesLocation =
      std::memchr(path + 1, '/', length) != nullptr || (length >= 2 && path[2] == ':');
  if (namesLocation) {
    *volume = 0;
    *folder = 0;
  } else if (gHooks.structure_location) {
    gHooks.structure_location(volume, folder);
  } else {
    *volume = 0;
    *folder = 0;
  }
}

OSErr SaveUsersAndGroups(bool scramble) {
  // Both sides are made before either is written, and a failed write of the
  // second side puts the first side's old bytes back: the file holds either
  // the whole change or none of it.
  const TbxResType type = TbxFourCC("PAQz");
  std::vector<uint8_t> users, groups;
  const bool withUsers = gAccounts.user_records != nullptr;
  const bool withGroups = gAccounts.group_records != nullptr;
  if (withUsers && !RecordsBytes(gAccounts.user_records, scramble, &users)) return kPseudoErrMemory;
  if (withGroups && !RecordsBytes(gAccounts.group_records, scramble, &groups))
    return kPseudoErrMemory;
  std::vector<uint8_t> oldUsers;
  const bool hadUsers = withUsers && OldBytes(type, 0, &oldUsers);
  if (withUsers) {
    const OSErr err = WriteWhole(users, type, 0);
    if (err != kNoErr) {
      if (hadUsers) WriteWhole(oldUsers, type, 0);
      if (gHooks.report_error_number) gHooks.report_error_number(9);
      return err;
    }
  }
  if (withGroups) {
    std::vector<uint8_t> oldGroups;
    const bool hadGroups = OldBytes(type, 1, &oldGroups);
    const OSErr err = WriteWhole(groups, type, 1);
    if (err != kNoErr) {
      if (hadGroups) WriteWhole(oldGroups, type, 1);
      if (hadUsers) WriteWhole(oldUsers, type, 0);
      if (gHooks.report_error_number) gHooks.report_error_number(9);
      return err;
    }
  }
  return kNoErr;
}
