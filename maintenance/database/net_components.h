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

// The parameter block's 32-bit fields, by byte offset / 4.  A field that
// carries an address (a name, a list, a text) has it in the same slot of
// pointers: addresses here are wider than the block's 32-bit fields.
struct NetComponentBlock {
  int32_t fields[15] = {};
  void* pointers[15] = {};
  int32_t& selector() { return fields[0]; }
  int32_t& result() { return fields[1]; }
  int32_t& userValue() { return fields[2]; }
};
static_assert(sizeof(NetComponentBlock::fields) == 60);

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
// The publication's address list (count 32-bit addresses) and its name.
int16_t NetComponentSetAddressList(const int32_t* addresses, int32_t count);
int16_t NetComponentSetPublishName(const std::string& name);

// Idle calls: 2 when the component answered busy, 1 when it changed the
// preset idle answer, 0 when it left it.  NetComponentIdleAll answers the
// first value that is not 1, or 1 when every one is (also with no
// components); NetComponentIdle the one component's value (a connection it
// re-established is told in a tray balloon).
int16_t NetComponentIdleAll();
int16_t NetComponentIdle(int32_t n);
// Waits while the block's result stays pending (above 0): yields to the
// other processes, or makes the idle calls itself outside any process.
void NetComponentWait(NetComponentBlock* block, int32_t n);

// Browsing for servers through component n: a browse handle opened (0 when
// none came back), closed, started with an interval in ticks, and its
// results fetched (into results, at most capacity of them; the count, 0 for
// an absent component), with a name too.  The results' layout is the
// component's own.
int32_t NetBrowseOpen(int32_t n);
int16_t NetBrowseClose(int32_t n, int32_t handle);
int16_t NetBrowseStart(int32_t n, int32_t handle, int32_t interval);
int32_t NetBrowseResults(int32_t n, int32_t handle, void* results, int32_t capacity);
int32_t NetBrowseResultsNamed(int32_t n, int32_t handle, void* results, int32_t capacity,
                              std::string* name);

// The options the open database's properties give the component of key 2:
// automatic reconnection ('AUre' -1, default 0), the port ('SEpo' -1,
// default 19813) and the broadcast (default 1).  Requires: the structure
// open and current.
void ApplyNetworkSettings();
