// The client side of the network components: the table of loaded
// components and the calls made to them through one entry with a 60-byte
// parameter block.  No component is loaded by this program, so the table
// is empty and every call answers as for an absent component: the option
// calls -1, a plain call leaves the block's result at 0, and a server name
// is never resolved (-10021).
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_types.h"

// The transports the server open dialog looks up by key.
enum : int16_t {
  kNetKeyNameBinding = 1,
  kNetKeyTcpIp = 2,  // also the one configured at opening
  kNetKeyIpx = 4,
};
constexpr int16_t kNetNameNotResolved = -10021;

// The parameter block's 32-bit fields, by byte offset / 4.
struct NetComponentBlock {
  int32_t fields[15] = {};
  int32_t& selector() { return fields[0]; }
  int32_t& result() { return fields[1]; }
  int32_t& userValue() { return fields[2]; }
};
static_assert(sizeof(NetComponentBlock) == 60);

// The component's entry: its table entry's user value and the block.
using NetComponentEntry = int32_t (*)(int32_t userValue, NetComponentBlock* block);

int32_t NetComponentCount();
// The name of component n (1-based); empty for a bad number.
std::string NetComponentName(int32_t n);
// The number of the component with the key; 0 when absent.
int32_t FindNetComponent(int16_t key);
// Calls component n with the block: outside the table the result is 0.
int32_t NetComponentCall(NetComponentBlock* block, int32_t n);
// Resolves a server name into a connection handle through component n:
// -10021 for an empty name, an absent component, or when nothing came back.
int16_t NetComponentOpen(const std::string& server, int32_t* handle, int32_t n);
// The options of the component of key 2: -1 when it is absent.
int16_t NetComponentSetReconnect(bool on);
int16_t NetComponentSetPort(int16_t port);
int16_t NetComponentSetBroadcast(int32_t value);

// The options the open database's properties give the component of key 2:
// automatic reconnection ('AUre' -1, default 0), the port ('SEpo' -1,
// default 19813) and the broadcast (default 1).  Requires: the structure
// open and current.
void ApplyNetworkSettings();
