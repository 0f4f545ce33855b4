#include "commands/builtin/set_commands.h"

#include <algorithm>
#include <cstring>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_neighbours.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_services.h"
#include "engine/datafile/table_list.h"
#include "engine/select/named_sets.h"
#include "language/forms/form_list.h"
#include "language/runtime/command_params.h"
#include "language/tokens/tokenizer.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/structure_resources.h"

namespace {

constexpr uint8_t kSetNameLimit = 80;
constexpr int16_t kErrNoTable = 5;
constexpr int32_t kDescriptorFormList = 4;  // the table's 'TFQz' id
constexpr int32_t kFormEntryAccessGroup = 44;

// The table of a table reference in parameter n (0 when it is none).
int16_t TableParam(const CommandFrame* f, int16_t n) {
  const CommandRefParam* p = CmdRefParam(f, n);
  return p != nullptr && p->kind() == kRefField ? FieldParamTable(p) : 0;
}

// The table parameter, when parameter 1 is one, and the index of the
// parameter after it.
int16_t ReadTable(const CommandFrame* f, int16_t* table) {
  *table = TableParam(f, 1);
  return *table > 0 ? 2 : 1;
}

void SetName(const CommandFrame* f, int16_t n, unsigned char name[256]) {
  CmdGetParamPString(f, n, name);
  if (name[0] > kSetNameLimit) name[0] = kSetNameLimit;
}

// The table's form list, read from the structure file.
TbxHandle FormListOfTable(int16_t table) {
  const TbxHandle descriptor = EngineTableDescriptor(table);
  if (!descriptor || gDatabaseFiles.structureRef == 0) return TbxHandle{};
  int16_t id = 0;
  if (TbxHandleGetSize(descriptor) >= kDescriptorFormList + 2)
    std::memcpy(&id, static_cast<const uint8_t*>(TbxHandleDeref(descriptor)) + kDescriptorFormList,
                2);
  const int16_t before = PseudoCurResFile();
  PseudoSetCurResFile(gDatabaseFiles.structureRef);
  const TbxHandle list = PseudoGetResource(kTableFormsType, id, true);
  if (before != 0) PseudoSetCurResFile(before);
  return list;
}

int16_t Word(const uint8_t* entry, int32_t at) {
  int16_t v = 0;
  std::memcpy(&v, entry + at, 2);
  return v;
}

}  // namespace

void CmdAddRecordToSet(CommandFrame* f, int16_t) {
  unsigned char name[256];
  SetName(f, 1, name);
  LastEngineError = 0;
  const bool added = AddRecordToSet(name, -1);
  if (!added && LastEngineError > 0) {
    CmdReportError(LastEngineError, f);
    LastEngineError = 0;
  }
  CmdSetResultBoolean(f, added);
}

void CmdAddCurrentRecordToSet(CommandFrame* f, int16_t) {
  int16_t table = 0;
  const int16_t at = ReadTable(f, &table);
  if (table == 0) table = RunningDefaultTable();
  if (table <= 0) {
    CmdReportError(kErrNoTable, f);
    return;
  }
  unsigned char name[256];
  SetName(f, at, name);
  const int16_t result = AddCurrentRecordToSet(name, table, true);
  if (result > 0) CmdReportError(result, f);
}

void CmdSaveSelectionToSet(CommandFrame* f, int16_t) {
  CmdSetOK(false);
  int16_t table = 0;
  const int16_t at = ReadTable(f, &table);
  // With the name alone: the table of the current form.
  if (table == 0) table = RunningDefaultTable();
  unsigned char name[256];
  SetName(f, at, name);
  if (table <= 0 || name[0] == 0) return;
  const int16_t error = NeighbourSaveListSelection(f->caller, table, name);
  if (error > 0) CmdReportError(error, f);
  CmdSetOK(error == 0);
}

int16_t CheckTableForm(int16_t table, TbxConstPString name) {
  if (table <= 0 || name[0] == 0) return kFormNotFound;
  const TbxHandle list = FormListOfTable(table);
  const int16_t index = FindNamedForm(list, name);
  const uint8_t* entry = index > 0 ? FormListEntry(list, index) : nullptr;
  if (entry == nullptr) return kFormNotFound;
  const int16_t group = Word(entry, kFormEntryAccessGroup);
  const int16_t number = Word(entry, kFormEntryNumber);
  if (group != 0 && !UserHasAccess(group)) return kFormNotAllowed;
  return NeighbourLoadFormLayout(number) ? 0 : kFormNotLoaded;
}

void CmdCheckForm(CommandFrame* f, int16_t) {
  int16_t table = 0;
  const int16_t at = ReadTable(f, &table);
  if (table == 0) table = RunningDefaultTable();
  // The names after the form's are read and not used by the check.
  unsigned char name[256];
  CmdGetParamPString(f, at, name);
  const int16_t error = CheckTableForm(table, name);
  if (error != 0) CmdReportError(error, f);
  CmdSetOK(error == 0);
}
