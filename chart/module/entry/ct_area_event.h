// Area events of host forms (CtMain selector 1): an area's creation and
// closing, clicks and activation, and its placeholder drawing.
#pragma once

#include <cstdint>

#include "chart/module/entry/ct_event_record.h"
#include "platform/tbx_types.h"

// The second argument of CtMain for selector 1: four pointers.
struct CtAreaEventBlock {
  CtEventRecord* event;  // the answer goes to its message
  TbxRect* rect;         // the area's rectangle, local to the host window
  uint8_t* name;         // the form object's name, length-prefixed
  TbxHandle* slot;       // the host's slot for the area's handle
};

constexpr int16_t kCtPlaceholderStrings = 14522;
constexpr int16_t kCtPlaceholderIcon = 14540;

// Handles one host area event; nothing for a null block or event, or an
// event for an area the module does not know (the message stays).
void CtAreaEvent(void* block);
// The full placeholder of an area: its icon, its name and whether the
// record field it needs is there ("name_" of a picture type).
void CtDrawFullPlaceholder(const TbxRect& rect, const uint8_t* name, int16_t table);
// The compact placeholder: the name centred in a rounded frame.
void CtDrawCompactPlaceholder(const TbxRect& rect, const uint8_t* name);
// Runs the area-event method for the area's phase when its mask asks for
// it; true when it ran.
bool CtRunAreaEventMethod(TbxHandle area);
