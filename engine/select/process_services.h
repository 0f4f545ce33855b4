// The engine's small services for dialogs, language variables and the
// running process's stack of modal windows: thin layers over the hooks the
// language runtime and the process layer install (engine_services.h).
//
// Value cells (the language's ValueCell) are read here as bytes:
//   0  uint8  type (5 undefined; arrays 13 to 22)
//   1  uint8  reserved; in an undefined cell, the type it is to take
//   2  int32  element count of an array (int16 element width of a pending
//             fixed-string array, type 21)
//   6  uint32 handle of the array's elements (a platform handle)
//   10 int16  current element
// Callers pass cells of at least 12 bytes.
//
// Modal windows are 32-bit window references; the process layer keeps one
// stack per process and hands the running one out (modal_window_stack).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

struct ValueCell;

// One open modal level: its window, the level word to restore when it is on
// top again, and its window's active flag.
struct ModalWindowEntry {
  uint32_t window = 0;
  int16_t levelWord = 0;
  uint8_t active = 0;
  uint8_t reserved = 0;
};
static_assert(sizeof(ModalWindowEntry) == 8);

struct ModalWindowStack {
  TbxHandle entries;  // platform handle of ModalWindowEntry, level 1 first
  int16_t depth = 0;
  uint32_t topWindow = 0;  // the window of the top level, 0 none
  int16_t levelWord = 0;   // the current level word
  uint32_t ownPort = 0;    // the process's own drawing port
};

// The running process's stack (the program's one without a process layer).
ModalWindowStack* CurrentModalWindowStack();

// One step of the dialog without an event callback: non-zero once it ended;
// *object receives the item hit, *state the cancel flag.  May yield.
int16_t DialogStepNoCallback(void* dialogContext, int32_t* object, uint8_t* state);
// Reads / sets the process variable name (zero-terminated) of the running
// process.  False when it cannot be read or set; *out is then left alone.
bool GetProcessVariable(const char* name, ValueCell* out);
bool SetProcessVariable(const char* name, ValueCell* value);
// Turns an undefined cell (type 5) whose pending type (byte 1) is an array
// type 13 to 22 into an empty array of that type, when the language runtime
// is installed (its variable services are): the storage is a new platform
// handle holding element 0, as the language's empty arrays (13: 12 bytes,
// first byte 5; 14: 8; 15, 16, 19: 4; 17, 18: 6; 20: 42; 22: 2; 21: width + 2
// bytes, at least 4, the width (int16 at byte 2 of the cell) in the first
// word), count, byte 1 and the current element 0.  True when it
// did; on failure the cell is as it was.
bool ValueMakeTyped(ValueCell* cell);
// The object's bounds (all four values 0 for no object or no forms layer).
void ObjectGetBounds(const void* object, TbxRect* out);

// Pushes a modal level: window on top, levelWord kept to be restored when
// the level above it closes.  False when the stack cannot grow.
bool ModalWindowPush(uint32_t window, int16_t levelWord, uint8_t active);
// Closes the running process's modal windows down to level (1-based): each
// level at or above it is disposed, top first, and the level below becomes
// current (level word, port, the window's active flag back); at depth 0 the
// process's own port.  Nothing when there is no window on top, when the
// current level word is 1 or more, or when level is above the depth.
void PopModalWindows(int16_t level);
// The level (1-based) at which window is on the stack, the last match; 0
// when it is not.
int16_t ModalWindowLevel(uint32_t window);
