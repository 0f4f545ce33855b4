// The two number tables of the built-in commands, generated from one list
// (command_list.inc): the main table for the numbers 1 to 971 and the
// internal table for 2049 to 2065, each an array indexed by the number.
//
// An entry runs an implementation with the frame and the selector its entry
// gives (the implementations that several numbers share tell them apart by
// the frame's command number or by that selector).  An entry whose family is
// not built yet, and every number the list does not hold, runs nothing: the
// result cell keeps what the caller preset and no error is raised.
#pragma once

#include <cstdint>

struct CommandFrame;

using CommandImpl = void (*)(CommandFrame* frame, int16_t selector);

// The family of commands a number belongs to (kNone: the empty entry).
// clang-format off
enum class CommandFamily : uint8_t {
  kNone = 0,
  Dispatcher, Variables, Structure, Arrays, ErrorMethods, Strings, Numbers, Dates,
  FieldStatistics, DocumentChoice, Blobs, Messages, SoundAndPictureCodec, Printers,
  FormObjects, ListBoxes, DataEntry, SetsAndFormChecks, Charts, UsersAndGroups,
  InternalOperators, Windows, EventsAndInput, ScreenAndClock, Clipboard, ResourceFiles,
  Pictures, ArrayDeclarations, System, Documents, ExecutionContext, HierarchicalLists,
  DocumentsAndPorts,
};
// clang-format on

struct CommandEntry {
  CommandImpl run = nullptr;
  int16_t selector = 0;
  CommandFamily family = CommandFamily::kNone;
  // The value the interpreter presets the result cell with before the call
  // (CommandResultKind, language/runtime/command_call.h).
  uint8_t result = 0;
};

constexpr int16_t kMainCommandCount = 971;
constexpr int16_t kInternalCommandFirst = 2049;
constexpr int16_t kInternalCommandLast = 2065;

// The entry of a number: main for 1..971, internal for 2049..2065; the empty
// entry for any other number.
const CommandEntry& CommandEntryOf(int32_t number);
// The result kind of a number's entry (the interpreter's query).
uint8_t CommandResultKindOf(int16_t number);
