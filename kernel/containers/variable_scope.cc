#include "kernel/containers/variable_scope.h"

#include <cstring>

namespace {

// Copies name without its first `skip` characters, as a length-prefixed string.
void CopyTail(TbxPString destination, TbxConstPString name, uint8_t skip) {
  uint8_t length = static_cast<uint8_t>(name[0] - skip);
  std::memmove(destination + 1, name + 1 + skip, length);
  destination[0] = length;
}

}  // namespace

int16_t SplitVariableScope(TbxPString destination, TbxConstPString name, int16_t kind) {
  if (kind != kVariableNameKind) {
    CopyTail(destination, name, 0);
    return kind;
  }
  uint8_t length = name[0];
  if (length >= 1 && name[1] == 0xD7) {
    CopyTail(destination, name, 1);
    return kScopeInterprocess;
  }
  if (length >= 2 && name[1] == '<' && name[2] == '>') {
    CopyTail(destination, name, 2);
    return kScopeInterprocess;
  }
  if (length >= 1 && name[1] == '$') {
    CopyTail(destination, name, 1);
    return kScopeLocal;
  }
  CopyTail(destination, name, 0);
  return kScopeProcess;
}
