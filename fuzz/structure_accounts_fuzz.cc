// The users and groups check on outside bytes: the first two bytes give the
// users resource's length, the rest is split there into the (descrambled)
// users and groups resources.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "structure/structure_operations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 1 << 20) return 0;
  const size_t split = std::min<size_t>(size - 2, size_t(data[0] | (data[1] << 8)));
  const std::vector<uint8_t> users(data + 2, data + 2 + split);
  const std::vector<uint8_t> groups(data + 2 + split, data + size);
  bool usersSound = false, groupsSound = false;
  CheckAccountsBytes(users, groups, &usersSound, &groupsSound);
  return 0;
}
