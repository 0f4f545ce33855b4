#include "commands/builtin/form_object_commands.h"

#include <cstring>
#include <string>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_frame_arrays.h"
#include "commands/builtin/command_neighbours.h"
#include "commands/builtin/object_designation.h"
#include "commands/lists/choice_lists.h"
#include "language/runtime/command_params.h"
#include "language/values/array_elements.h"
#include "language/values/value_cell.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variable_refs.h"
#include "platform/tbx_fonts.h"
#include "resources/runtime/clipboard_glue_colors.h"

namespace {

constexpr int32_t kPaletteBase = 256;
constexpr int32_t kOldCodeLimit = 63;
constexpr int32_t kNumbersFrom = 32768;  // font numbers and sizes from here are 0
constexpr int32_t kListBoxKind = 22;

// 192 and 193 on a variable: it receives the long integer 0 or 1 (a value
// cell, where a number once stood in for one).
void AssignSelection(const CommandRefParam* ref, int32_t value) {
  unsigned char name[32];
  VariableParamName(ref, name);
  VariableRef target;
  VarRefInit(name, VariableParamElement(ref), VariableParamKind(ref), VariableParamOwner(ref),
             &target);
  const ValueCell cell = MakeLongCell(value);
  VarAssignToRef(&target, &cell);
}

bool IsText(const ValueCell* c) { return c->type == kValText || c->type == kValFixedString; }

// A font parameter: a number, or a name looked up by the platform.
int32_t FontNumber(const CommandFrame* f, int16_t n) {
  if (!IsText(CmdValueParam(f, n))) {
    const int32_t number = CmdGetParamLong(f, n);
    return number >= kNumbersFrom || number < 0 ? 0 : number;
  }
  unsigned char name[256];
  CmdGetParamPString(f, n, name);
  const std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
  if (text == "%password") return kPasswordFontNumber;
  return TbxFontGetNumber(text);
}

int32_t Bounded(int32_t v) { return v >= kNumbersFrom || v < 0 ? 0 : v; }

// A colour number as foreground and background RGB.
void ColorNumberToRGB(int32_t number, int32_t* fore, int32_t* back) {
  int32_t f = 0, b = 0;
  ColorNumberToIndexes(number, &f, &b);
  ColorIndexesToRGB(f, b, fore, back);
}

// 664: left x, top y, right x2, bottom y2 (0 when absent), and whether
// they are coordinates (the marker after the second y) or offsets.
void ReadPlacement(const CommandFrame* f, int16_t at, int32_t* values) {
  values[0] = CmdGetParamLong(f, at);
  values[1] = CmdGetParamLong(f, at + 1);
  CmdGetOptionalParamLong(f, at + 2, &values[2]);
  CmdGetOptionalParamLong(f, at + 3, &values[3]);
  values[4] = CmdIsNameMarker(f, at + 4) ? 1 : 0;
}

// 717: the best size of the last matching object; a list box is measured
// by the grid, and a maximum width smaller than the width replaces it.
void StoreBestSize(CommandFrame* f, int16_t at, const FormObjectDesignation& which,
                   const FormObjectCall& call) {
  int32_t width = call.results[0], height = call.results[1];
  if (call.results[2] == kListBoxKind) {
    int32_t size[3] = {0, 0, call.values[0]};
    NeighbourListBoxCall(f->caller, which, 717, size, 3);
    width = size[0];
    height = size[1];
  }
  if (call.values[0] > 0 && call.values[0] < width) width = call.values[0];
  CmdSetVarParamLong(f, at, width);
  CmdSetVarParamLong(f, at + 1, height);
}

// Reads the command's parameters into the call; false when the command has
// nothing to send.
bool ReadCall(const CommandFrame* f, int16_t at, FormObjectCall* call) {
  switch (call->command) {
    case 164: call->values[0] = FontNumber(f, at); return true;
    case 165: call->values[0] = Bounded(CmdGetParamLong(f, at)); return true;
    case 166: call->values[0] = CmdGetParamLong(f, at) & 0xFF; return true;
    case 271: {
      const int32_t first = CmdGetParamLong(f, at);
      int32_t second = first;
      CmdGetOptionalParamLong(f, at + 1, &second);
      int32_t unusedFore = 0;
      ColorNumberToRGB(first, &call->values[0], &call->values[1]);
      ColorNumberToRGB(second, &unusedFore, &call->values[2]);
      return true;
    }
    case 628: {
      call->values[0] = CmdGetParamLong(f, at);
      call->values[1] = CmdGetParamLong(f, at + 1);
      call->values[2] = call->values[1];
      CmdGetOptionalParamLong(f, at + 2, &call->values[2]);
      return true;
    }
    case 194:
    case 235:
    case 236: CmdGetParamPString(f, at, call->text); return true;
    case 237: {
      unsigned char name[256];
      CmdGetParamPString(f, at, name);
      call->values[0] = name[0] == 0 ? -1 : FindChoiceListId(name);
      return true;
    }
    case 870:
      call->values[0] = -1;
      CmdGetOptionalParamLong(f, at, &call->values[0]);
      return true;
    case 906:
      call->values[0] = CmdGetParamLong(f, at);
      call->values[1] = CmdIsNameMarker(f, at + 1) ? 1 : 0;
      return true;
    case 664: ReadPlacement(f, at, call->values); return true;
    case 717:
      CmdGetOptionalParamLong(f, at + 2, &call->values[0]);
      if (call->values[0] < 0) call->values[0] = 0;
      return true;
    case 238: call->values[0] = CellBoolean(*CmdValueParam(f, at)) != 0 ? 1 : 0; return true;
    case 843:
      call->values[0] = CellBoolean(*CmdValueParam(f, at)) != 0 ? 1 : 0;
      call->values[1] = CellBoolean(*CmdValueParam(f, at + 1)) != 0 ? 1 : 0;
      return true;
    case 93:
    case 206:
    case 663:
    case 174:
    case 192:
    case 193:
    case 707:
    case 894: return true;
    default: return false;
  }
}

}  // namespace

void ColorNumberToIndexes(int32_t number, int32_t* fore, int32_t* back) {
  if (number <= 0) {
    const int64_t n = -int64_t(number);
    *fore = kPaletteBase + int32_t(n % 256);
    *back = kPaletteBase + int32_t((n / 256) % 256);
    return;
  }
  if (number > kOldCodeLimit) number = int16_t(number) < 0 ? 0 : kOldCodeLimit;
  *back = number / 8;
  *fore = number % 8;
  if (*fore == 1) *fore = 0;
}

int32_t AlignmentCodeOf(int16_t justification) {
  switch (justification) {
    case 0: return 1;
    case 8: return 2;
    case 11: return 3;
    case 9: return 4;
    default: return 0;
  }
}

void CmdFormObject(CommandFrame* f, int16_t) {
  FormObjectDesignation which;
  const int16_t at = ReadFormObjectDesignation(f, &which);
  // 174 takes no marker: a name is given as parameter 1 itself.
  if (f->command == 174 && !which.ref && IsText(CmdValueParam(f, 1))) {
    unsigned char name[256];
    CmdGetParamPString(f, 1, name);
    which.name[0] = name[0] > 31 ? 31 : name[0];
    std::memcpy(which.name + 1, name + 1, which.name[0]);
  }
  FormObjectCall call;
  call.command = f->command;
  // 192 and 193 act on array objects bound to a variable or named; a field
  // designates none.
  if ((call.command == 192 || call.command == 193) && which.ref && which.ref->kind() == kRefField)
    return;
  if (!ReadCall(f, at, &call)) return;
  if ((call.command == 192 || call.command == 193) && which.ref &&
      which.ref->kind() == kRefVariable)
    AssignSelection(which.ref, call.command == 193 ? 1 : 0);
  const int32_t matched = NeighbourFormObjectCall(f->caller, which, &call);
  switch (call.command) {
    case 707:
      CmdSetResultLong(f, matched > 0 ? AlignmentCodeOf(int16_t(call.result)) : 0);
      CmdSetOK(matched > 0);
      break;
    case 894: {
      const unsigned char empty[1] = {0};
      CmdSetResultPString(f, matched > 0 ? call.resultText : empty);
      break;
    }
    case 663:
      for (int16_t i = 0; i < 4; ++i) CmdSetVarParamLong(f, int16_t(at + i), call.results[i]);
      break;
    case 717:
      if (matched > 0) StoreBestSize(f, at, which, call);
      break;
    default: break;
  }
}

void CmdListFormObjects(CommandFrame* f, int16_t) {
  // The arrays given, each emptied to the kind it receives; a missing one
  // is not asked for.  The marker as the last parameter walks the form
  // record's own chain.
  const bool fromChain = f->count >= 2 && CmdIsNameMarker(f, f->count);
  const int16_t arrays = int16_t(fromChain ? f->count - 1 : f->count);
  ValueCell cells[3];
  bool ok = arrays >= 1 && InitTextArrayValue(&cells[0]);
  if (ok && arrays >= 2) ok = InitPointerArrayValue(&cells[1]);
  if (ok && arrays >= 3) ok = InitLongArrayValue(&cells[2]);
  FormObjectListing listing;
  listing.names = &cells[0];
  listing.variables = arrays >= 2 ? &cells[1] : nullptr;
  listing.pages = arrays >= 3 ? &cells[2] : nullptr;
  listing.fromRecordChain = fromChain;
  ok = ok && NeighbourListFormObjects(f->caller, listing);
  for (int16_t i = 0; i < 3 && i < arrays; ++i) {
    if (ok) CmdStoreArrayCell(f, int16_t(i + 1), &cells[i]);
    else ValueClear(&cells[i]);
  }
  CmdSetOK(ok);
}
