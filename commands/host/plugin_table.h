// The plug-in table and its pack messages.
//
// Each entry is a plug-in: a main routine, its own resource file and a data
// slot.  This program loads no plug-in: the table is cleared at start-up and
// nothing fills it, so every broadcast finds no plug-in and answers -1.  What
// follows is what an entry would go through; tests fill the table with
// routines of their own.
//
// A broadcast (BroadcastToPlugins) walks the table (from the last entry down
// for -2) and calls the main routine of each entry that takes the selector:
//   -1, -200    every entry with a main routine (with the PluginInitBlock)
//   -3, -4      loaded, initialised entries that reported a version above
//               1615 (with the process's message parameter)
//   -10         loaded, initialised entries that answered 1022 to -1
//   -100..-199  loaded, initialised entries whose resource files hold a
//               'Pat#' of their plug-in number
//   others      loaded, initialised entries
// For each call the entry's number is the running process's current plug-in
// index and its plug-in number the current plug-in id (both put back after),
// and its resource file is current.  The answer starts at -1; the broadcast
// answers the last answer that was not -1 (for -100 only 254; for -10 any
// answer not 0), -1 when none.
//
// Services: 23 paramA = the current plug-in id; 64 paramB = the last entry of
// the plug-in number in paramA's low half (0 none), pointer = its data slot;
// 169 the entry paramA names: paramA its plug-in number, text its name,
// pointer its data slot, paramC its code kind in the high half, paramD its
// resource file, paramB 0 (no plug-in code is loaded); outside the table
// paramB, pointer, paramC, paramD 0 and an empty text.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/system/plugin_param_block.h"
#include "platform/tbx_types.h"

// A plug-in's main routine: (selector, parameter, its data slot, its answer).
using PluginMain = void (*)(int16_t selector, void* parameter, int32_t* dataSlot, int32_t* answer);

struct PluginEntry {
  unsigned char name[32] = {};  // length-prefixed
  int16_t pluginId = 0;
  // The plug-in's four-character code; '0000' when it has none (it is then
  // known by its number).
  uint32_t code = TbxFourCC("0000");
  int16_t commandId = 0;
  int32_t accessGroup = 0;
  int32_t dataSlot = 0;
  uint8_t initAnswerNot1022 = 0;
  uint8_t loaded = 0;
  int16_t codeKind = 0;  // 0: its code resource is 'QzPX', else 'Qzpx'
  uint8_t initialised = 0;
  PluginMain main = nullptr;  // null: its code lies in a resource, never loaded here
  int16_t resourceFile = -1;
  uint8_t versionAbove1535 = 0;
  uint8_t versionAbove1615 = 0;
  uint8_t versionAbove1631 = 0;
  uint8_t errorVariant = 0;
};

// The block a main routine receives with -1 and -200 (a wire format).
struct PluginInitBlock {
  int32_t tokenFormat;    // the host's token format version (low 16 bits)
  int32_t twenty;         // 20
  int32_t three;          // 3
  uint32_t hostEntry;     // the id of PluginCallback (host object kind kHostEntry)
  int32_t pluginVersion;  // 0 on the call; the plug-in writes its version
};
static_assert(sizeof(PluginInitBlock) == 20);

// The table (entry n at index n - 1).  Cleared at start-up.
std::vector<PluginEntry>& PluginTable();
void ClearPluginTable();

// The plug-in number set while a plug-in receives a message or runs a
// command (service 23); 0 outside.
int16_t CurrentPluginId();
// True while a broadcast runs.
bool InPluginCall();
// For the length of a call of a plug-in's routine outside a broadcast (a
// plug-in command): id is the current plug-in id and the plug-in-call flag
// is set; both are put back when the scope ends.
class PluginCallMark {
 public:
  explicit PluginCallMark(int16_t id);
  ~PluginCallMark();
  PluginCallMark(const PluginCallMark&) = delete;
  PluginCallMark& operator=(const PluginCallMark&) = delete;

 private:
  int16_t savedId_;
  bool savedFlag_;
};
// The host's copy of the data slot of plug-in 14500, taken at every broadcast.
int32_t SpecialPluginDataSlot();

// target 0: every entry; else entry target alone.  parameter is the
// process's message parameter of -3 and -4.  May yield: as the plug-ins do.
int32_t BroadcastToPlugins(int16_t selector, int16_t target, void* parameter = nullptr);

// The version of the tokenized code this host writes, as a PluginInitBlock
// carries it (kTokenCodeVersion of token_code.h: code of a lower version is
// converted as older).
constexpr int32_t kPluginTokenFormat = 1616;
