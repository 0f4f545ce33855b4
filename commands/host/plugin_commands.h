// Plug-in commands: the commands plug-ins add to the language, each an
// entry of the plug-in command table naming its plug-in, the routine number
// in it and the types of its parameters.
//
// The table, like the plug-in table, is cleared at start-up and never
// filled by this program (no plug-in is loaded); tests fill both with
// routines of their own.
//
// Parameters travel as an array of addresses, one per parameter; by type
// code: 4 a length-prefixed string, converted in place (at most 255
// characters); 5 a text, a {16-bit length, TbxHandle} record, converted into
// a new handle that replaces the old one (an empty handle when memory runs
// out); 10 and 15 an array ValueCell: a text array (18) has every element's
// text converted, a fixed-string array (21) every element in place within
// its width; other codes and array types are left as they are.  Texts go
// from Mac Roman to the plug-in's ANSI before the call and back after, when
// the entry asks for it.
#pragma once

#include <cstdint>
#include <vector>

#pragma pack(push, 2)
struct PluginCommandEntry {
  uint8_t paramTypes[38] = {};
  int16_t pluginIndex = 0;  // entry of the plug-in table (from 1)
  int16_t routine = 0;      // the selector the plug-in's main routine receives
  int16_t paramCount = 0;
  uint8_t convertChars = 0;
};
#pragma pack(pop)

enum : uint8_t {
  kPluginParamString = 4,
  kPluginParamText = 5,
  kPluginParamArray = 10,
  kPluginParamArrayToo = 15,
};

// A text parameter's record.
#pragma pack(push, 2)
struct PluginTextParam {
  int16_t length;
  uint32_t handle;  // a TbxHandle id
};
#pragma pack(pop)

std::vector<PluginCommandEntry>& PluginCommandTable();
void ClearPluginCommandTable();

// Runs command index (from 1): its parameters converted when the entry
// asks, its plug-in's routine called, the parameters converted back.  An
// index outside the table does nothing.  May yield: as the plug-in does.
void CallPluginCommand(int16_t index, void** parameters, int32_t* answer, bool quiet);
// Calls routine of plug-in `plugin` (from 1) when it is loaded and the
// current user is in its access group, with the running process's current
// plug-in, the host's current plug-in id, the plug-in-call flag and the
// cache purge flag set for the call and the resource file and the port put
// back after it; otherwise, unless quiet, reports message 100 of list 91
// with -9949 (125 with -15507 for a plug-in of the other kind) naming it.
// The answer is left as it was when nothing is called.
void CallPluginRoutine(int16_t plugin, int16_t routine, void** parameters, int32_t* dataSlot,
                       int32_t* answer, bool quiet);
// Converts every parameter of command index: Mac Roman to ANSI with
// toPlugin, back without.
void ConvertPluginParams(int16_t index, void** parameters, bool toPlugin);
// Converts a length-prefixed string in place, cut to limit characters.
void ConvertPluginString(bool toPlugin, int16_t limit, unsigned char* string);
