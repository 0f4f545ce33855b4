#include "maintenance/database/net_components.h"

#include <vector>

#include "resources/pseudo/resource_access.h"

namespace {

struct NetComponent {
  std::string name;
  int16_t key = 0;
  int32_t userValue = 0;
  NetComponentEntry entry = nullptr;
};

// Filled where components are loaded; this program loads none.
std::vector<NetComponent> gComponents;
int32_t gNesting = 0;

constexpr int32_t kSelectorResolve = 7;
constexpr int32_t kSelectorOption = 12;
constexpr int32_t kOptionCodeField = 12;   // byte 48
constexpr int32_t kOptionValueField = 13;  // byte 52
constexpr int32_t kHandleField = 5;        // byte 20

constexpr int32_t Code(const char (&c)[5]) {
  return int32_t(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
                 uint32_t(uint8_t(c[2])) << 8 | uint32_t(uint8_t(c[3])));
}

int16_t SetOption(int32_t code, int32_t value) {
  const int32_t n = FindNetComponent(kNetKeyTcpIp);
  if (n == 0) return -1;
  NetComponentBlock block;
  block.selector() = kSelectorOption;
  block.fields[kOptionCodeField] = code;
  block.fields[kOptionValueField] = value;
  return int16_t(NetComponentCall(&block, n) & 0xFFFF);
}

}  // namespace

int32_t NetComponentCount() { return int32_t(gComponents.size()); }

std::string NetComponentName(int32_t n) {
  return n >= 1 && n <= NetComponentCount() ? gComponents[size_t(n - 1)].name : std::string();
}

int32_t FindNetComponent(int16_t key) {
  for (size_t i = 0; i < gComponents.size(); ++i)
    if (gComponents[i].key == key) return int32_t(i + 1);
  return 0;
}

int32_t NetComponentCall(NetComponentBlock* block, int32_t n) {
  if (n < 1 || n > NetComponentCount() || gComponents[size_t(n - 1)].entry == nullptr) {
    block->result() = 0;
    return 0;
  }
  const NetComponent& c = gComponents[size_t(n - 1)];
  block->userValue() = c.userValue;
  ++gNesting;
  const int32_t answer = c.entry(c.userValue, block);
  --gNesting;
  return answer;
}

int16_t NetComponentOpen(const std::string& server, int32_t* handle, int32_t n) {
  *handle = 0;
  if (server.empty() || n < 1 || n > NetComponentCount()) return kNetNameNotResolved;
  NetComponentBlock block;
  block.selector() = kSelectorResolve;
  NetComponentCall(&block, n);
  *handle = block.fields[kHandleField];
  if (*handle == 0 && block.result() == 0) return kNetNameNotResolved;
  return int16_t(block.result());
}

void ApplyNetworkSettings() {
  constexpr int16_t kDefaultPort = 19813;
  NetComponentSetReconnect(ResGetByte(TbxFourCC("AUre"), -1, 0) != 0);
  NetComponentSetPort(ResGetShort(TbxFourCC("SEpo"), -1, kDefaultPort));
  NetComponentSetBroadcast(1);
}

int16_t NetComponentSetReconnect(bool on) { return SetOption(Code("reco"), on ? 1 : 0); }
int16_t NetComponentSetPort(int16_t port) { return SetOption(Code("port"), uint16_t(port)); }
int16_t NetComponentSetBroadcast(int32_t value) { return SetOption(Code("brst"), value); }
