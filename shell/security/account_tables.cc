#include "shell/security/account_tables.h"

#include <algorithm>
#include <cstring>

#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_errors.h"
#include "shell/security/security_keys.h"

namespace {

uint16_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void Store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

void FreeAll(std::vector<TbxHandle>* handles) {
  for (TbxHandle h : *handles) DisposeWipedHandle(h);
  handles->clear();
}

// A new handle of size bytes: count bytes copied from source, the rest zero.
TbxHandle NewRecord(int32_t size, const uint8_t* source, int32_t count) {
  TbxHandle h = TbxHandleNew(size);
  if (!h) return h;
  const HandleStateSaver locked(h);
  auto* bytes = locked.as<uint8_t>();
  std::memset(bytes, 0, size_t(size));
  std::memcpy(bytes, source, size_t(count));
  return h;
}

bool Append(std::vector<TbxHandle>* to, TbxHandle h) {
  try {
    to->push_back(h);
    return true;
  } catch (const std::bad_alloc&) {
    DisposeWipedHandle(h);
    return false;
  }
}

// An older 96-byte record widened to 112 bytes.
TbxHandle NewFromOldRecord(const uint8_t* old) {
  uint8_t wide[kAccountRecordSize] = {};
  std::memcpy(wide, old, 52);  // state, name, password
  std::memcpy(wide + kAccountSecondText, old + 52, 16);
  std::memcpy(wide + kAccountData, old + 68, 28);
  TbxHandle h = NewRecord(kAccountRecordSize, wide, kAccountRecordSize);
  SecurityWipe(wide, sizeof wide);
  return h;
}

// Copies a length-prefixed string out of a slot of slotSize bytes.
void SlotString(TbxHandle record, int32_t at, int32_t slotSize, TbxPString out) {
  out[0] = 0;
  if (!record || TbxHandleGetSize(record) < at + slotSize) return;
  const HandleStateSaver locked(record);
  const auto* bytes = locked.as<const uint8_t>() + at;
  const uint8_t length = std::min<uint8_t>(bytes[0], uint8_t(slotSize - 1));
  out[0] = length;
  std::memcpy(out + 1, bytes + 1, length);
}

}  // namespace

void AccountTables::Clear() {
  FreeAll(&users);
  FreeAll(&groups);
  FreeAll(&userLists);
  FreeAll(&groupLists);
}

void AccountTables::Swap(AccountTables& other) {
  users.swap(other.users);
  groups.swap(other.groups);
  userLists.swap(other.userLists);
  groupLists.swap(other.groupLists);
}

TbxHandle AccountTables::AccountRecord(int16_t id) const {
  if (id >= 1 && size_t(id) <= users.size()) return users[size_t(id) - 1];
  const int32_t k = -int32_t(id) - 10;
  if (id <= kFirstGroupId && size_t(k) <= groups.size()) return groups[size_t(k) - 1];
  return TbxHandle{};
}

TbxHandle AccountTables::MemberList(int16_t id) const {
  const int32_t i = id > 0 ? id - kMemberListIdBase : -int32_t(id) - kMemberListIdBase;
  const std::vector<TbxHandle>& side = id > 0 ? userLists : groupLists;
  if (i >= 1 && size_t(i) <= side.size()) return side[size_t(i) - 1];
  return TbxHandle{};
}

int16_t ParseAccountsResource(const uint8_t* data, int32_t size, std::vector<TbxHandle>* accounts,
                              std::vector<TbxHandle>* lists) {
  if (size == 0) return 0;
  if (data == nullptr || size < 4) return kPseudoErrDamaged;
  int32_t at = 0;
  int32_t recordSize = kAccountRecordSize;
  int32_t accountCount = 0;
  int32_t listCount = 0;
  if (Load16(data) == kAccountsCurrentMark) {
    if (size < 6) return kPseudoErrDamaged;
    accountCount = int16_t(Load16(data + 2));
    listCount = int16_t(Load16(data + 4));
    at = 6;
  } else {
    accountCount = int16_t(Load16(data));
    listCount = int16_t(Load16(data + 2));
    recordSize = kOldAccountRecordSize;
    at = 4;
  }
  if (accountCount < 0 || listCount < 0) return kPseudoErrDamaged;
  for (int32_t i = 0; i < accountCount; ++i, at += recordSize) {
    if (size - at < recordSize) return kPseudoErrDamaged;
    TbxHandle h = recordSize == kAccountRecordSize
                      ? NewRecord(kAccountRecordSize, data + at, kAccountRecordSize)
                      : NewFromOldRecord(data + at);
    if (!h || !Append(accounts, h)) return kPseudoErrMemory;
  }
  for (int32_t i = 0; i < listCount; ++i) {
    if (size - at < 2) return kPseudoErrDamaged;
    const int32_t members = int16_t(Load16(data + at));
    at += 2;
    const int32_t length = 2 * members + kMemberListHeadSize;
    if (members < 0 || size - at < length ||
        int16_t(Load16(data + at + kMemberListCountAt)) != members)
      return kPseudoErrDamaged;
    TbxHandle h = NewRecord(length, data + at, length);
    if (!h || !Append(lists, h)) return kPseudoErrMemory;
    at += length;
  }
  return 0;
}

TbxHandle BuildAccountsResource(const std::vector<TbxHandle>& accounts,
                                const std::vector<TbxHandle>& lists) {
  if (accounts.size() > 32767 || lists.size() > 32767) return TbxHandle{};
  int64_t total = 6 + int64_t(accounts.size()) * kAccountRecordSize;
  for (TbxHandle list : lists) total += 2 + TbxHandleGetSize(list);
  if (total > 0x7FFFFFFF) return TbxHandle{};
  TbxHandle out = TbxHandleNew(int32_t(total));
  if (!out) return out;
  const HandleStateSaver locked(out);
  auto* bytes = locked.as<uint8_t>();
  std::memset(bytes, 0, size_t(total));
  Store16(bytes, kAccountsCurrentMark);
  Store16(bytes + 2, uint16_t(accounts.size()));
  Store16(bytes + 4, uint16_t(lists.size()));
  size_t at = 6;
  for (TbxHandle record : accounts) {
    const int32_t have = std::min(TbxHandleGetSize(record), kAccountRecordSize);
    if (have > 0) {
      const HandleStateSaver r(record);
      std::memcpy(bytes + at, r.data(), size_t(have));
    }
    at += kAccountRecordSize;
  }
  for (TbxHandle list : lists) {
    const int32_t length = TbxHandleGetSize(list);
    // The count word before the record repeats the record's own count.
    Store16(bytes + at, uint16_t((length - kMemberListHeadSize) / 2));
    at += 2;
    if (length > 0) {
      const HandleStateSaver l(list);
      std::memcpy(bytes + at, l.data(), size_t(length));
    }
    at += size_t(length);
  }
  return out;
}

void DisposeWipedHandle(TbxHandle h) {
  if (!h) return;
  const int32_t size = TbxHandleGetSize(h);
  if (size > 0) {
    const HandleStateSaver locked(h);
    SecurityWipe(locked.data(), size_t(size));
  }
  TbxHandleDispose(h);
}

int32_t AccountStateOf(TbxHandle record) {
  if (!record || TbxHandleGetSize(record) < 4) return 0;
  const HandleStateSaver locked(record);
  int32_t state;
  std::memcpy(&state, locked.data(), 4);
  return state;
}

void SetAccountState(TbxHandle record, int32_t state) {
  if (!record || TbxHandleGetSize(record) < 4) return;
  const HandleStateSaver locked(record);
  std::memcpy(locked.data(), &state, 4);
}

bool AccountIsDeleted(TbxHandle record) { return AccountStateOf(record) == kAccountDeletedState; }

void AccountNameOf(TbxHandle record, TbxPString out) {
  SlotString(record, kAccountName, kAccountNameSlot, out);
}

void AccountPasswordOf(TbxHandle record, TbxPString out) {
  SlotString(record, kAccountPassword, kAccountPasswordSlot, out);
}

bool SetAccountPassword(TbxHandle record, TbxConstPString scrambled) {
  if (!record || scrambled[0] > kMaxPasswordLength || TbxHandleGetSize(record) < kAccountRecordSize)
    return false;
  const HandleStateSaver locked(record);
  auto* slot = locked.as<uint8_t>() + kAccountPassword;
  std::memset(slot, 0, kAccountPasswordSlot);
  std::memcpy(slot, scrambled, size_t(scrambled[0]) + 1);
  return true;
}

int32_t AccountInfoOf(TbxHandle record) {
  if (!record || TbxHandleGetSize(record) < kAccountRecordSize) return 0;
  const HandleStateSaver locked(record);
  int32_t info;
  std::memcpy(&info, locked.as<const uint8_t>() + kAccountInfo, 4);
  return info;
}

bool MemberListMembers(TbxHandle list, std::vector<int16_t>* members) {
  members->clear();
  const int32_t size = list ? TbxHandleGetSize(list) : 0;
  if (size < kMemberListHeadSize) return false;
  const HandleStateSaver locked(list);
  const auto* bytes = locked.as<const uint8_t>();
  const int32_t count = int16_t(Load16(bytes + kMemberListCountAt));
  if (count < 0 || size - kMemberListHeadSize < 2 * count) return false;
  try {
    members->resize(size_t(count));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int32_t i = 0; i < count; ++i)
    (*members)[size_t(i)] = int16_t(Load16(bytes + kMemberListHeadSize + 2 * i));
  return true;
}

// ---- Changing accounts ----

TbxHandle NewAccountRecord() {
  uint8_t bytes[kAccountRecordSize] = {};
  std::memset(bytes + kAccountRectangles, 0xFF, kAccountRectanglesSize);
  return NewRecord(kAccountRecordSize, bytes, kAccountRecordSize);
}

TbxHandle NewMemberList() {
  const uint8_t head[kMemberListHeadSize] = {};
  return NewRecord(kMemberListHeadSize, head, kMemberListHeadSize);
}

void SetRecordString(TbxHandle record, int32_t at, int32_t slot, TbxConstPString s) {
  if (!record || slot < 1 || TbxHandleGetSize(record) < at + slot) return;
  const HandleStateSaver locked(record);
  auto* bytes = locked.as<uint8_t>() + at;
  const uint8_t length = std::min<uint8_t>(s[0], uint8_t(slot - 1));
  std::memset(bytes, 0, size_t(slot));
  bytes[0] = length;
  std::memcpy(bytes + 1, s + 1, length);
}

void RecordStringOf(TbxHandle record, int32_t at, int32_t slot, TbxPString out) {
  SlotString(record, at, slot, out);
}

int16_t RecordShortAt(TbxHandle record, int32_t at) {
  if (!record || at < 0 || TbxHandleGetSize(record) < at + 2) return 0;
  const HandleStateSaver locked(record);
  return int16_t(Load16(locked.as<const uint8_t>() + at));
}

void SetRecordShortAt(TbxHandle record, int32_t at, int16_t value) {
  if (!record || at < 0 || TbxHandleGetSize(record) < at + 2) return;
  const HandleStateSaver locked(record);
  Store16(locked.as<uint8_t>() + at, uint16_t(value));
}

int32_t RecordLongAt(TbxHandle record, int32_t at) {
  if (!record || at < 0 || TbxHandleGetSize(record) < at + 4) return 0;
  const HandleStateSaver locked(record);
  int32_t v;
  std::memcpy(&v, locked.as<const uint8_t>() + at, 4);
  return v;
}

void SetRecordLongAt(TbxHandle record, int32_t at, int32_t value) {
  if (!record || at < 0 || TbxHandleGetSize(record) < at + 4) return;
  const HandleStateSaver locked(record);
  std::memcpy(locked.as<uint8_t>() + at, &value, 4);
}

bool SetMemberListMembers(TbxHandle list, const std::vector<int16_t>& members) {
  if (!list || TbxHandleGetSize(list) < kMemberListHeadSize || members.size() > 32767) return false;
  const int32_t size = kMemberListHeadSize + 2 * int32_t(members.size());
  TbxHandleSetSize(list, size);
  if (TbxMemoryError() != 0 || TbxHandleGetSize(list) != size) return false;
  const HandleStateSaver locked(list);
  auto* bytes = locked.as<uint8_t>();
  Store16(bytes + kMemberListCountAt, uint16_t(members.size()));
  for (size_t i = 0; i < members.size(); ++i)
    Store16(bytes + kMemberListHeadSize + 2 * i, uint16_t(members[i]));
  return true;
}

bool CopyAccountTables(const AccountTables& from, AccountTables* to) {
  to->Clear();
  auto copy = [](const std::vector<TbxHandle>& side, std::vector<TbxHandle>* into) {
    for (TbxHandle h : side) {
      const int32_t size = h ? TbxHandleGetSize(h) : 0;
      TbxHandle c = TbxHandleNew(size);
      if (!c) return false;
      if (size > 0) {
        const HandleStateSaver source(h);
        const HandleStateSaver target(c);
        std::memcpy(target.data(), source.data(), size_t(size));
      }
      if (!Append(into, c)) return false;
    }
    return true;
  };
  if (copy(from.users, &to->users) && copy(from.groups, &to->groups) &&
      copy(from.userLists, &to->userLists) && copy(from.groupLists, &to->groupLists))
    return true;
  to->Clear();
  return false;
}
