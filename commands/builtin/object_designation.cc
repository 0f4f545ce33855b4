#include "commands/builtin/object_designation.h"

#include <cstring>

#include "commands/builtin/command_frame.h"

int16_t ReadFormObjectDesignation(const CommandFrame* f, FormObjectDesignation* which) {
  if (CmdIsNameMarker(f, 1)) {
    unsigned char name[256];
    CmdGetParamPString(f, 2, name);
    const uint8_t length = name[0] > 31 ? 31 : name[0];
    which->name[0] = length;
    std::memcpy(which->name + 1, name + 1, length);
    return 3;
  }
  which->ref = CmdRefParam(f, 1);
  return 2;
}
