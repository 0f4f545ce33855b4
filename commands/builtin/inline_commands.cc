#include "commands/builtin/inline_commands.h"

#include <cstring>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_neighbours.h"
#include "language/runtime/language_errors.h"
#include "language/runtime/runtime_support.h"
#include "maintenance/progress/thermo.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_system.h"
#include "resources/pseudo/resource_access_utilities.h"
#include "resources/runtime/clipboard_glue_scrap.h"

namespace {

// The designation of form objects that starts at parameter 1: the name
// after the object-name marker (read as at most 80 characters, cut to 31),
// or the field or variable in parameter 1.  The index of the parameter
// after it.
int16_t ReadDesignation(const CommandFrame* f, FormObjectDesignation* which) {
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

// Justification codes of the forms by the command's value 1 to 4; -1 for
// any other value, which changes nothing.
int32_t JustificationOf(int32_t value) {
  switch (value) {
    case 1: return 0;
    case 2: return 8;
    case 3: return 11;
    case 4: return 9;
    default: return -1;
  }
}

}  // namespace

void CmdNegate(CommandFrame* f, int16_t) {
  CmdSetResultBoolean(f, CellBoolean(*CmdValueParam(f, 1)) == 0);
}

void CmdIsUndefined(CommandFrame* f, int16_t) {
  CmdSetResultBoolean(f, CmdValueParam(f, 1)->type == kValUndefined);
}

void CmdRandom(CommandFrame* f, int16_t) { CmdSetResultLong(f, TbxRandom() & 0x7FFF); }

void CmdStopMethod(CommandFrame*, int16_t) { RuntimeErrorCode = kAbortStopMethod; }

void CmdNothing(CommandFrame*, int16_t) {}

void CmdProgressShown(CommandFrame*, int16_t shown) { ProgressSetSuppressed(shown == 0); }

void CmdBoolean(CommandFrame* f, int16_t value) { CmdSetResultBoolean(f, value != 0); }

void CmdRequestPage(CommandFrame* f, int16_t page) { NeighbourRequestPage(f->caller, page); }

void CmdRequestEnd(CommandFrame* f, int16_t) { NeighbourRequestEnd(f->caller); }

void CmdPointerByName(CommandFrame* f, int16_t) {
  const ValueCell* c = CmdValueParam(f, 1);
  bool byName = false;
  if (c->type == kValPointer) {
    const TbxHandle h = CellHandle(*c);
    if (h && TbxHandleGetSize(h) >= 1)
      byName = static_cast<const uint8_t*>(TbxHandleDeref(h))[0] != 0;
  }
  CmdSetResultBoolean(f, byName);
}

void CmdClearClipboard(CommandFrame*, int16_t) { ScrapClear(); }

void CmdCurrentUserName(CommandFrame* f, int16_t) {
  unsigned char name[256];
  GetCurrentUserName(name);
  CmdSetResultPString(f, name);
}

void CmdFormObjectsSet(CommandFrame* f, int16_t operation) {
  FormObjectDesignation which;
  const int16_t at = ReadDesignation(f, &which);
  int32_t value;
  if (operation == kFormObjectVisible) {
    value = CellBoolean(*CmdValueParam(f, at)) != 0 ? 1 : 0;
  } else {
    value = JustificationOf(ValueToLong(CmdValueParam(f, at)));
    if (value < 0) return;
  }
  NeighbourApplyToObjects(f->caller, which, operation, value);
}
