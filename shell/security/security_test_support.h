// Test support of security: the bytes of a users or groups resource.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "shell/security/account_tables.h"
#include "shell/security/security_keys.h"

namespace security_test {

struct Account {
  std::string name;
  std::string password;  // plain text; stored scrambled with the password key
  int32_t state = 0;
  int32_t info = 0;
};

inline void Put16(std::vector<uint8_t>* b, uint16_t v) {
  const size_t at = b->size();
  b->resize(at + 2);
  std::memcpy(b->data() + at, &v, 2);
}

// The unscrambled resource: current layout, or the older one with 96-byte
// records.
inline std::vector<uint8_t> AccountsBytes(const std::vector<Account>& accounts,
                                          const std::vector<std::vector<int16_t>>& lists,
                                          bool old) {
  std::vector<uint8_t> b;
  if (!old) Put16(&b, kAccountsCurrentMark);
  Put16(&b, uint16_t(accounts.size()));
  Put16(&b, uint16_t(lists.size()));
  for (const Account& a : accounts) {
    std::vector<uint8_t> r(old ? kOldAccountRecordSize : kAccountRecordSize, 0);
    std::memcpy(r.data(), &a.state, 4);
    r[4] = uint8_t(a.name.size());
    std::memcpy(r.data() + 5, a.name.data(), a.name.size());
    unsigned char pw[256];
    pw[0] = uint8_t(a.password.size());
    std::memcpy(pw + 1, a.password.data(), a.password.size());
    ScramblePString(pw, pw);
    std::memcpy(r.data() + kAccountPassword, pw, size_t(pw[0]) + 1);
    std::memcpy(r.data() + r.size() - 4, &a.info, 4);
    b.insert(b.end(), r.begin(), r.end());
  }
  for (const std::vector<int16_t>& list : lists) {
    Put16(&b, uint16_t(list.size()));
    std::vector<uint8_t> r(size_t(kMemberListHeadSize), 0);
    const uint16_t n = uint16_t(list.size());
    std::memcpy(r.data() + kMemberListCountAt, &n, 2);
    b.insert(b.end(), r.begin(), r.end());
    for (int16_t m : list) Put16(&b, uint16_t(m));
  }
  return b;
}

inline std::vector<uint8_t> Scrambled(std::vector<uint8_t> bytes) {
  ScrambleBuffer(bytes.data(), int32_t(bytes.size()), SecurityAccountKey());
  return bytes;
}

}  // namespace security_test
