// Calls into plug-in areas: variable objects of sub-kind 10 or 11 whose
// drawing and events belong to a plug-in command.  The area event record is
// one for the whole program (the platform event layout); a call works on a
// copy of it and writes the copy back, with what the area answered.
//
// The command an area calls is the one its record stores (a display format
// text that starts with the marker character 254 and holds the command's
// number in its next two bytes), else the command its format text names:
// a reference to a plug-in's command by the plug-in's id (five characters:
// 2, the id and the command's index within the plug-in, 16-bit each, low
// byte first; the chart's area is the id 14500 and index 0), or a
// command's name.  An area without one gets message 4444 and nothing is
// called.  A number kept in a
// variable never becomes the address of a routine to call: nothing stored
// in a form or a variable starts code.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"
#include "processes/process_events.h"

// The message an area without command or routine answers.
constexpr uint32_t kAreaNoRoutineMessage = 4444;

// Call types: 0 initialisation (event 16, the area's state and value
// cleared), 1 the event as it is, 2 the end of the area (17), 3 a mouse move
// (18).
enum PluginAreaCallType : int16_t {
  kAreaCallInit = 0,
  kAreaCallEvent = 1,
  kAreaCallEnd = 2,
  kAreaCallMouseMove = 3,
};

// The process-wide area event record.
ProcessEventRecord& PluginAreaEvent();
// Calls the area of record with the area event record; true when a command
// was called.
bool CallPluginArea(TbxHandle record, int16_t callType);
// The plug-in command an area calls (from 1), 0 none.
int16_t PluginAreaCommand(TbxHandle record);

// The length and the first character of a reference to a plug-in's
// command by the plug-in's id.
constexpr uint8_t kPluginReferenceLength = 5, kPluginReferenceMark = 2;
// The command (from 1) of the reference name (length-prefixed): the
// index-th command of the last plug-in registered with the id; 0 when name
// is no such reference, the id is not registered or the plug-in has no
// such command.
int16_t PluginCommandOfReference(const unsigned char name[256]);
