#include "maintenance/database/net_components.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "kernel/system/systray_notify.h"
#include "platform/tbx_time.h"
#include "processes/process_table.h"
#include "processes/scheduler.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/string_lists.h"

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

constexpr int32_t kSelectorIdle = 1;
constexpr int32_t kSelectorResolve = 7;
constexpr int32_t kSelectorOption = 12;
enum : int32_t {
  kSelectorBrowseOpen = 27,
  kSelectorBrowseClose,
  kSelectorBrowseStart,
  kSelectorBrowseResults,
  kSelectorBrowseResultsNamed,
};
constexpr int32_t kHandleField = 5;        // byte 20
constexpr int32_t kPointerField = 6;       // byte 24
constexpr int32_t kListField = 8;          // byte 32
constexpr int32_t kCountField = 9;         // byte 36: also the idle status
constexpr int32_t kIdleAnswerField = 11;   // byte 44
constexpr int32_t kOptionCodeField = 12;   // byte 48
constexpr int32_t kOptionValueField = 13;  // byte 52
constexpr int32_t kIdlePreset = 42;
constexpr int32_t kIdleBusy = 1;
constexpr int32_t kStatusReconnected = 33;
// The balloon of a re-established connection: 'STR#' 305 item 5, four hours.
constexpr int16_t kNetMessages = 305;
constexpr int16_t kReconnectedItem = 5;
constexpr uint32_t kReconnectedMilliseconds = 14400000;

// The busy answers, counted in one of 60 counters chosen by the tick.
int32_t gBusyCounts[60] = {};

constexpr int32_t Code(const char (&c)[5]) {
  return int32_t(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
                 uint32_t(uint8_t(c[2])) << 8 | uint32_t(uint8_t(c[3])));
}

int16_t SetOption(int32_t code, int32_t value, const void* data = nullptr, int32_t count = 0) {
  // The component reads what an option points at; it never writes it.
  const int32_t n = FindNetComponent(kNetKeyTcpIp);
  if (n == 0) return -1;
  NetComponentBlock block;
  block.selector() = kSelectorOption;
  block.fields[kOptionCodeField] = code;
  block.fields[kOptionValueField] = value;
  block.pointers[kListField] = const_cast<void*>(data);
  block.fields[kCountField] = count;
  return int16_t(NetComponentCall(&block, n) & 0xFFFF);
}

void ShowReconnected() {
  static std::unique_ptr<VSystrayNotify> tray;
  if (!tray) tray = std::make_unique<VSystrayNotify>();
  unsigned char text[256] = {};
  GetIndString(text, kNetMessages, kReconnectedItem);
  const std::string message(reinterpret_cast<const char*>(text + 1), text[0]);
  tray->SetTimeOut(kReconnectedMilliseconds);
  tray->Show();
  tray->ShowBalloon(WString("Reconnection"), WString(message.c_str()));
}

// One component's idle call: 2 busy, 1 the preset changed, 0 left.
int16_t IdleOne(int32_t n, bool tellReconnection) {
  NetComponentBlock block;
  block.selector() = kSelectorIdle;
  block.fields[kIdleAnswerField] = kIdlePreset;
  block.fields[kCountField] = 0;
  NetComponentCall(&block, n);
  if (tellReconnection && block.fields[kCountField] == kStatusReconnected) ShowReconnected();
  if (block.fields[kIdleAnswerField] == kIdleBusy) {
    ++gBusyCounts[TbxTickCount() % 60];
    return 2;
  }
  return block.fields[kIdleAnswerField] != kIdlePreset ? 1 : 0;
}

// A browse call on a handle; the component's answer's low 16 bits.
int16_t BrowseCall(int32_t n, int32_t selector, int32_t handle, NetComponentBlock* block) {
  block->selector() = selector;
  block->fields[kHandleField] = handle;
  return int16_t(NetComponentCall(block, n) & 0xFFFF);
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
  // "^" asks for the raw address that follows, passed without it.
  const std::string name = server[0] == '^' ? server.substr(1) : server;
  const std::string passed = name.substr(0, 255);
  NetComponentBlock block;
  block.selector() = kSelectorResolve;
  block.pointers[kPointerField] = const_cast<char*>(passed.c_str());
  NetComponentCall(&block, n);
  NetComponentWait(&block, n);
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
int16_t NetComponentSetAddressList(const int32_t* addresses, int32_t count) {
  return SetOption(Code("IPTa"), 0, addresses, count);
}
int16_t NetComponentSetPublishName(const std::string& name) {
  return SetOption(Code("tpub"), 0, name.c_str());
}

int16_t NetComponentIdleAll() {
  int16_t result = 1;
  for (int32_t n = 1; n <= NetComponentCount(); ++n) {
    const int16_t value = IdleOne(n, false);
    if (result == 1 && value != 1) result = value;
  }
  return result;
}

int16_t NetComponentIdle(int32_t n) { return IdleOne(n, true); }

void NetComponentWait(NetComponentBlock* block, int32_t n) {
  (void)n;
  while (block->result() > 0) {
    if (GetCurrentProcessNum() != 0) ProcessYield();
    else NetComponentIdleAll();
  }
}

int32_t NetBrowseOpen(int32_t n) {
  NetComponentBlock block;
  BrowseCall(n, kSelectorBrowseOpen, 0, &block);
  return block.fields[kHandleField];
}

int16_t NetBrowseClose(int32_t n, int32_t handle) {
  NetComponentBlock block;
  return BrowseCall(n, kSelectorBrowseClose, handle, &block);
}

int16_t NetBrowseStart(int32_t n, int32_t handle, int32_t interval) {
  NetComponentBlock block;
  block.fields[kOptionValueField] = interval;
  return BrowseCall(n, kSelectorBrowseStart, handle, &block);
}

int32_t NetBrowseResults(int32_t n, int32_t handle, void* results, int32_t capacity) {
  if (n < 1 || n > NetComponentCount()) return 0;
  NetComponentBlock block;
  block.pointers[kListField] = results;
  block.fields[kCountField] = capacity;
  BrowseCall(n, kSelectorBrowseResults, handle, &block);
  return std::clamp(block.fields[kCountField], 0, std::max(capacity, 0));
}

int32_t NetBrowseResultsNamed(int32_t n, int32_t handle, void* results, int32_t capacity,
                              std::string* name) {
  if (name) name->clear();
  if (n < 1 || n > NetComponentCount()) return 0;
  unsigned char text[256] = {};
  NetComponentBlock block;
  block.pointers[kListField] = results;
  block.pointers[kPointerField] = text;
  block.fields[kCountField] = capacity;
  BrowseCall(n, kSelectorBrowseResultsNamed, handle, &block);
  if (name) name->assign(reinterpret_cast<const char*>(text + 1), text[0]);
  return std::clamp(block.fields[kCountField], 0, std::max(capacity, 0));
}
