// The chart module's one way to its host: CtCallHost, which hands a
// parameter block to the host service entry with the service number negated.
//
// The block is the host's PluginParamBlock (kernel/system/plugin_param_block.h).
// The chart's names for its fields map to it one to one:
//   number1 -> number        number2 -> subNumber     position -> longIn
//   flag1   -> flagA         flag2   -> flagB         text     -> text
//   handle  -> pointer       error   -> result        long1..4 -> paramA..D
//   real    -> real          date    -> date          longResult -> longOut
//   shortResult -> shortOut  name    -> name          textLength -> valueLength
//   valueHandle -> valueHandle   nativeReal -> nativeReals
//   queryOption -> criteriaCount (the chart always sends 0: no criteria)
// A 32-bit slot never holds a machine address: handles travel as their
// ids, every other object (a value cell, a text) as an id of the host object
// registry (kernel/system/host_objects.h), registered for the one call.
//
// The entry is installed where the module starts (CtSetHostEntry, the
// program's PluginCallback); without one every service answers -1 in the
// block's result, as a service the host does not serve.
#pragma once

#include <cstdint>

#include "kernel/system/plugin_param_block.h"

using CtHostEntry = void (*)(int16_t service, PluginParamBlock* block);

void CtSetHostEntry(CtHostEntry entry);
CtHostEntry CtGetHostEntry();

// Calls the host with -service; a number whose low 16 bits are already 0 or
// negative goes unchanged.  The answer is in the block (result: 0 success,
// -1 unknown service).  May yield: as the service does.
void CtCallHost(int32_t service, PluginParamBlock* block);

// A block with every field 0, for the wrappers to fill.
PluginParamBlock CtNewBlock();
// Copies a length-prefixed string into a block field of room bytes (its
// length cut to max characters and to room - 1).
void CtPutPString(uint8_t* field, int32_t room, const uint8_t* text, int32_t max);
// Copies a C string into a block field as a zero-terminated string.
void CtPutCString(uint8_t* field, int32_t room, const char* text);
