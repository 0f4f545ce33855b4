// The platform's 16-byte event record as the host's area events carry it.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

#pragma pack(push, 2)
struct CtEventRecord {
  int16_t what;
  int32_t message;  // the module writes its answer here
  int32_t when;     // for area creation: -1 an unbound area, else the table number
  TbxPoint where;
  int16_t modifiers;  // for area events: the number of the form's table
};
#pragma pack(pop)
static_assert(sizeof(CtEventRecord) == 16);

// Codes of area events the module answers itself.
enum : int16_t {
  kCtEventMouseDown = 1,
  kCtEventAreaCreated = 16,
  kCtEventAreaClosing = 17,
  kCtEventActivated = 21,
  kCtEventDeactivated = 22,
  kCtEventPlaceholder = 26,
};

// Answers written into the message field.
enum : int32_t {
  kCtAnswerPlaceholderDrawn = 102,
  kCtAnswerCloseRefused = 122,
  kCtAnswerMethodCalled = 301,
};
