#include "commands/host/variable_services.h"

#include <algorithm>
#include <cstring>

#include "commands/host/host_service_table.h"
#include "commands/host/own_variables.h"
#include "kernel/system/host_objects.h"
#include "language/dialogs/runtime_mode.h"
#include "language/tokens/name_tables.h"
#include "language/tokens/token_spellings.h"
#include "language/values/array_elements.h"
#include "language/values/value_cell.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_time.h"
#include "resources/runtime/pstring_numbers.h"
#include "resources/runtime/real_format_mask.h"
#include "resources/runtime/real_format_numeric.h"
#include "resources/runtime/real_format_text.h"
#include "resources/runtime/reals.h"
#include "resources/runtime/text_compare_script.h"

namespace {

constexpr uint8_t kInterprocessMark = 0xD7;
constexpr int32_t kDisplayMax = 80;
constexpr int16_t kDateFormatShort = 4;
constexpr int16_t kDateFormatTaken = 7;

ValueCell* CellOf(const PluginParamBlock* block) {
  return static_cast<ValueCell*>(
      HostObjectResolve(block->pointer, HostObjectKind::kValueCell, int32_t(sizeof(ValueCell))));
}

// The name in text, cut to what a variable name keeps.
void NameOf(const PluginParamBlock* block, unsigned char out[256]) {
  std::memset(out, 0, 256);
  std::memcpy(out, block->text, size_t(block->text[0]) + 1);
}

void GetVariable(PluginParamBlock* block, int16_t kind) {
  ValueCell* cell = CellOf(block);
  if (cell == nullptr) {
    block->result = -1;
    return;
  }
  unsigned char name[256];
  NameOf(block, name);
  const OwnVariables own;
  GetVariableValue(nullptr, kind, name, cell, nullptr, nullptr, nullptr);
}

void SetVariable(PluginParamBlock* block, int16_t kind) {
  ValueCell* cell = CellOf(block);
  if (cell == nullptr) {
    block->result = -1;
    return;
  }
  unsigned char name[256];
  NameOf(block, name);
  const OwnVariables own;
  if (block->flagC != 0) {
    ValueCell old;
    // A value read with 19 and handed back shares the variable's storage:
    // freeing the old one would free the new one too.
    if (GetVariableValue(nullptr, kind, name, &old, nullptr, nullptr, nullptr) &&
        !(old.type == cell->type && std::memcmp(&old, cell, sizeof old) == 0))
      ValueClear(&old);
  }
  SetVariableValue(nullptr, kind, name, cell, nullptr, nullptr);
}

void GetProcessVariable(PluginParamBlock* block) { GetVariable(block, kVarProcess); }
void SetProcessVariable(PluginParamBlock* block) { SetVariable(block, kVarProcess); }
void GetInterprocessVariable(PluginParamBlock* block) { GetVariable(block, kVarInterprocess); }
void SetInterprocessVariable(PluginParamBlock* block) { SetVariable(block, kVarInterprocess); }

// An empty value of a type: 0 for the plain types, an empty text, an empty
// array; false for a type that has no empty value.
bool EmptyValue(uint8_t type, ValueCell* out) {
  *out = ValueCell{};
  switch (type) {
    case kValString:
    case kValReal:
    case kValText:
    case kValDate:
    case kValBoolean:
    case kValInteger:
    case kValLong:
    case kValTime: out->type = type; return true;
    case kValRealArray: return InitRealArrayValue(out);
    case kValIntegerArray: return InitIntegerArrayValue(out);
    case kValLongArray: return InitLongArrayValue(out);
    case kValDateArray: return InitDateArrayValue(out);
    case kValTextArray: return InitTextArrayValue(out);
    case kValPictureArray: return InitPictureArrayValue(out);
    case kValPointerArray: return InitPointerArrayValue(out);
    case kValBooleanArray: return InitBooleanArrayValue(out);
    default: return false;
  }
}

void CreateVariable(PluginParamBlock* block) {
  unsigned char name[256];
  NameOf(block, name);
  int16_t kind = kVarProcess;
  size_t prefix = 0;
  if (name[0] >= 1 && name[1] == kInterprocessMark) {
    prefix = 1;
  } else if (name[0] >= 2 && name[1] == '<' && name[2] == '>') {
    prefix = 2;
  }
  if (prefix != 0) {
    kind = kVarInterprocess;
    std::memmove(name + 1, name + 1 + prefix, name[0] - prefix);
    name[0] = uint8_t(name[0] - prefix);
  }
  const OwnVariables own;
  ValueCell existing;
  if (name[0] == 0 || GetVariableValue(nullptr, kind, name, &existing, nullptr, nullptr, nullptr))
    return;
  ValueCell empty;
  if (!EmptyValue(uint8_t(block->paramA & 0xFF), &empty)) return;
  if (!SetVariableValue(nullptr, kind, name, &empty, nullptr, nullptr)) ValueClear(&empty);
}

void ProcedureSlot(PluginParamBlock* block) {
  const ProcedureTable table = StructureProcedureTable();
  block->paramA =
      table.table ? ProcedureSlotByName(table.table, table.count, block->text, true) : 0;
}

void ProcedureNumber(PluginParamBlock* block) {
  const ProcedureTable table = StructureProcedureTable();
  const int16_t slot =
      table.table ? ProcedureSlotByName(table.table, table.count, block->text, true) : int16_t(0);
  unsigned char name[32];
  int16_t number = 0;
  block->paramA =
      slot != 0 && ProcedureEntry(table.table, table.count, slot, name, &number) ? number : 0;
}

void CopyToName(const unsigned char* text, PluginParamBlock* block) {
  std::memset(block->name, 0, sizeof block->name);
  const size_t length = std::min<size_t>(text[0], sizeof block->name - 1);
  block->name[0] = uint8_t(length);
  std::memcpy(block->name + 1, text + 1, length);
}

void ProcedureName(PluginParamBlock* block) {
  unsigned char name[32] = {};
  if (!ProcedureNameOfMethod(block->shortOut, name)) name[0] = 0;
  CopyToName(name, block);
}

void CommandNumber(PluginParamBlock* block) {
  unsigned char wanted[256];
  NameOf(block, wanted);
  TextConvertForLanguage(wanted + 1, wanted[0]);
  block->paramA = 0;
  const int16_t count = CommandNameCount();
  for (int16_t n = 1; n <= count; ++n) {
    unsigned char name[256];
    CommandName(n, name);
    if (name[0] == 0 || name[0] != wanted[0]) continue;
    TextConvertForLanguage(name + 1, name[0]);
    if (std::memcmp(name + 1, wanted + 1, wanted[0]) == 0) {
      block->paramA = n;
      return;
    }
  }
}

void CommandNameOf(PluginParamBlock* block) {
  unsigned char name[256] = {};
  if (block->shortOut >= 1) CommandName(block->shortOut, name);
  CopyToName(name, block);
}

// The first 80 characters of a length-prefixed text of the block.
void Bounded(const uint8_t* from, size_t field, unsigned char out[256]) {
  std::memset(out, 0, 256);
  const size_t length = std::min<size_t>({from[0], field - 1, size_t(kDisplayMax)});
  out[0] = uint8_t(length);
  std::memcpy(out + 1, from + 1, length);
}

void DisplayText(PluginParamBlock* block) {
  unsigned char format[256];
  Bounded(block->name, sizeof block->name, format);
  unsigned char text[256] = {};
  const int16_t dateOrTimeFormat = int16_t(block->paramB);
  switch (uint8_t(block->paramA & 0xFF)) {
    case kValString: {
      unsigned char mask[256];
      Bounded(block->text, sizeof block->text, mask);
      std::memcpy(text, format, 256);  // the value is in name
      ApplyTextMask(text, mask);
      break;
    }
    case kValReal:
      RealToString(&block->real, text, false);
      ApplyNumberFormat(text, format);
      break;
    case kValInteger:
      LongToPString(text, block->shortOut);
      ApplyNumberFormat(text, format);
      break;
    case kValLong:
      LongToPString(text, block->longOut);
      ApplyNumberFormat(text, format);
      break;
    case kValWide: ApplyNumberFormat(text, format); break;
    case kValDate: {
      DateRec date;
      std::memcpy(&date, block->date, sizeof block->date);
      DateToString(date, text,
                   dateOrTimeFormat == kDateFormatShort ? kDateFormatTaken : dateOrTimeFormat);
      break;
    }
    case kValTime: TimeToString(block->longOut, text, dateOrTimeFormat); break;
    default: return;
  }
  text[0] = uint8_t(std::min<int32_t>(text[0], kDisplayMax));
  CopyToName(text, block);
}

void ParseText(PluginParamBlock* block) {
  unsigned char text[256];
  Bounded(block->name, sizeof block->name, text);
  switch (uint8_t(block->paramA & 0xFF)) {
    case kValReal: PStrToReal(text, &block->real, false); break;
    case kValDate: {
      DateRec date;
      PStrToDate(text, &date);
      std::memcpy(block->date, &date, sizeof block->date);
      break;
    }
    case kValInteger: block->shortOut = int16_t(PStrToLong(text)); break;
    case kValLong: block->longOut = PStrToLong(text); break;
    case kValTime: {
      int32_t seconds = 0;
      PStrToTime(text, &seconds);
      block->longOut = seconds;
      break;
    }
    default: break;
  }
}

// Replaces the bytes of h by those of from (freed); the memory code.
OSErr ReplaceContents(TbxHandle h, TbxHandle from) {
  const int32_t size = TbxHandleGetSize(from);
  TbxHandleSetSize(h, size);
  const OSErr e = TbxMemoryError();
  if (e == 0 && size > 0) std::memcpy(TbxHandleDeref(h), TbxHandleDeref(from), size_t(size));
  TbxHandleDispose(from);
  return e;
}

void RealsToExtended(PluginParamBlock* block) {
  const TbxHandle h{block->pointer};
  if (!h.id || !TbxHandleIsValid(h)) {
    block->result = -1;
    return;
  }
  TbxHandle converted = h;
  OSErr e = RealArrayToExtended80(&converted);
  if (e == 0 && converted != h) e = ReplaceContents(h, converted);
  block->result = e;
}

void ExtendedToReals(PluginParamBlock* block) {
  const TbxHandle h{block->pointer};
  if (!h.id || !TbxHandleIsValid(h)) {
    block->result = -1;
    return;
  }
  const TbxHandle doubles = TbxHandleNew(0);
  if (!doubles) {
    block->result = kMemFullErr;
    return;
  }
  OSErr e = ExtendedArrayToDoublesInto(h, doubles);
  if (e == 0) {
    e = ReplaceContents(h, doubles);
  } else {
    TbxHandleDispose(doubles);
  }
  block->result = e;
}

// clang-format off
constexpr HostServiceRow kRows[] = {
    {19, &GetProcessVariable},       {20, &SetProcessVariable},  {47, &DisplayText},
    {61, &ParseText},                {117, &ProcedureSlot},      {125, &GetInterprocessVariable},
    {126, &SetInterprocessVariable}, {156, &RealsToExtended},    {157, &ExtendedToReals},
    {506, &CommandNumber},           {507, &CommandNameOf},      {508, &ProcedureNumber},
    {509, &ProcedureName},           {514, &CreateVariable},
};
// clang-format on

}  // namespace

std::span<const HostServiceRow> VariableServiceRows() { return kRows; }
