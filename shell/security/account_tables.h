// The users and groups of a database as the system holds them in memory, and
// their stored form.
//
// Ids: users 1..U; groups -11 downwards (group k, from 1, has id -(k + 10));
// user-side member lists 15001..15000 + M1; group-side member lists
// -15001 downwards.  Ids 0 and -1..-10 name no account.
//
// Account record (112 bytes, one handle per account, native order):
//   offset size meaning
//   0      4    state; -4444 marks a deleted account
//   4      32   name, length-prefixed
//   36     16   password, length-prefixed, at most 15 characters, scrambled
//                with the password key (ScramblePString)
//   52     32   a second text, length-prefixed
//   84     28   further account data; its last 32-bit value (at 108) is the
//                account's information value
// Older record (96 bytes): state 0, name 4, password 36, second text 52 (16
// bytes), account data 68 (28 bytes); widened on reading, the second text's
// slot padded with zeros.
//
// Member list (one handle per list): a 32-byte head, the member count n
// (16-bit) at 32, a 16-bit value at 34, then n 16-bit members from 36.  A
// member is a user id or the id of another member list (either side).
//
// Stored form, 'PAQz' 0 (users and user-side lists) and 'PAQz' 1 (groups and
// group-side lists), scrambled as a whole with the account key; unscrambled:
//   current layout: 0xA0A0, account count, list count (three 16-bit words)
//   older layout:   account count, list count (two 16-bit words)
//   then the accounts (112 or 96 bytes each), then per member list a 16-bit
//   member count n and the list's record of 2n + 36 bytes, whose own count at
//   32 equals n.
// The resource layer's SaveUsersAndGroups writes these bytes (current layout,
// built by BuildAccountsResource) and its converter swaps them for files of
// the other byte order.
//
// Every handle here belongs to its AccountTables; freeing wipes it first.
// Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_types.h"

constexpr TbxResType kAccountsResType = TbxFourCC("PAQz");
constexpr int16_t kUsersResId = 0;
constexpr int16_t kGroupsResId = 1;

constexpr uint16_t kAccountsCurrentMark = 0xA0A0;
constexpr int32_t kAccountRecordSize = 112;
constexpr int32_t kOldAccountRecordSize = 96;
constexpr int32_t kMemberListHeadSize = 36;
constexpr int32_t kMemberListCountAt = 32;
constexpr int32_t kAccountDeletedState = -4444;
constexpr int16_t kMaxPasswordLength = 15;

enum : int32_t {
  kAccountState = 0,
  kAccountName = 4,
  kAccountPassword = 36,
  kAccountSecondText = 52,
  kAccountData = 84,
  kAccountInfo = 108,
  kAccountNameSlot = 32,
  kAccountPasswordSlot = 16,
};

constexpr int16_t kFirstGroupId = -11;
constexpr int16_t kMemberListIdBase = 15000;

// The id of group k (from 1).
constexpr int16_t GroupIdOfIndex(int32_t k) { return int16_t(-(k + 10)); }

class AccountTables {
 public:
  AccountTables() = default;
  ~AccountTables() { Clear(); }
  AccountTables(const AccountTables&) = delete;
  AccountTables& operator=(const AccountTables&) = delete;

  // Wipes and frees every record and list; the tables are empty afterwards.
  void Clear();
  void Swap(AccountTables& other);

  int16_t UserCount() const { return int16_t(users.size()); }
  int16_t GroupCount() const { return int16_t(groups.size()); }

  // The record of users 1..U and groups -11..-(G + 10), else null.
  TbxHandle AccountRecord(int16_t id) const;
  // The member list of ids 15001..15000 + M1 and -15001..-(15000 + M2), else
  // null.
  TbxHandle MemberList(int16_t id) const;

  std::vector<TbxHandle> users;
  std::vector<TbxHandle> groups;
  std::vector<TbxHandle> userLists;
  std::vector<TbxHandle> groupLists;
};

// Parses size unscrambled bytes of one 'PAQz' resource, appending one new
// handle per account to *accounts and per member list to *lists.  0; the
// pseudo layer's damage code (-6) when a count, size or list does not fit the
// data; -108 when memory is short.  On failure what was parsed before the
// fault stays appended (the caller keeps or frees it).  Size 0 is an empty
// table.  Bytes after the last list are ignored.
int16_t ParseAccountsResource(const uint8_t* data, int32_t size, std::vector<TbxHandle>* accounts,
                              std::vector<TbxHandle>* lists);

// The current layout of accounts and lists, unscrambled, in a new handle (the
// caller's: wipe it with DisposeWipedHandle); null when memory is short or a
// count does not fit in 16 bits.
TbxHandle BuildAccountsResource(const std::vector<TbxHandle>& accounts,
                                const std::vector<TbxHandle>& lists);

// Zeroes the handle's data, then disposes it.  Nothing for null.
void DisposeWipedHandle(TbxHandle h);

// Fields of an account record (null or short handles read as empty / 0).
int32_t AccountStateOf(TbxHandle record);
void SetAccountState(TbxHandle record, int32_t state);
bool AccountIsDeleted(TbxHandle record);
// Copies the name or the stored (scrambled) password into out (256 bytes);
// a length beyond the slot is cut to it.
void AccountNameOf(TbxHandle record, TbxPString out);
void AccountPasswordOf(TbxHandle record, TbxPString out);
// Stores a scrambled password of at most 15 characters; false otherwise.
bool SetAccountPassword(TbxHandle record, TbxConstPString scrambled);
int32_t AccountInfoOf(TbxHandle record);

// Members of a list into *members (cleared first); false for a malformed list.
bool MemberListMembers(TbxHandle list, std::vector<int16_t>* members);

// ---- Changing accounts ----

// A user's further fields (account data, 84..111): two rectangles (16
// bytes), the number of logins (16-bit) at 100, the date of the last login
// (day, month, year, 16-bit each) at 102, the information value at 108.
enum : int32_t {
  kAccountRectangles = 84,
  kAccountRectanglesSize = 16,
  kAccountLogins = 100,
  kAccountLastLogin = 102,
};
// A member list's head holds its name (length-prefixed, 32 bytes) at 0 and
// its owner (an account id) in the 16-bit value at 34.
constexpr int32_t kMemberListOwnerAt = 34;
constexpr uint8_t kAccountNameMax = 31;

// A new account record: state 0, empty texts, both rectangles -1; null when
// memory is short.
TbxHandle NewAccountRecord();
// A new, empty member list (no name, owner 0, no member); null when memory is
// short.
TbxHandle NewMemberList();
// Stores s, cut to slot - 1 characters, into the length-prefixed slot of slot
// bytes at `at` (the rest of the slot zeroed); nothing when the record is too
// short.
void SetRecordString(TbxHandle record, int32_t at, int32_t slot, TbxConstPString s);
// The length-prefixed string of such a slot (cut to it), empty when the
// record is too short.
void RecordStringOf(TbxHandle record, int32_t at, int32_t slot, TbxPString out);
// 16- and 32-bit fields; a field beyond the record reads 0 and is not written.
int16_t RecordShortAt(TbxHandle record, int32_t at);
void SetRecordShortAt(TbxHandle record, int32_t at, int16_t value);
int32_t RecordLongAt(TbxHandle record, int32_t at);
void SetRecordLongAt(TbxHandle record, int32_t at, int32_t value);
// Replaces the members of a list (its head kept); false when memory is short
// or the count does not fit (the list is then unchanged).
bool SetMemberListMembers(TbxHandle list, const std::vector<int16_t>& members);
// Deep copy of every record and list into *to (emptied first); false when
// memory is short (*to is then empty).
bool CopyAccountTables(const AccountTables& from, AccountTables* to);
