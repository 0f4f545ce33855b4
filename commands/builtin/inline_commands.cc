#include "commands/builtin/inline_commands.h"

#include <cstring>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_neighbours.h"
#include "commands/builtin/object_designation.h"
#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/relations.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/field_values.h"
#include "language/interpreter/operate.h"
#include "language/runtime/command_call.h"
#include "language/runtime/language_errors.h"
#include "language/runtime/runtime_support.h"
#include "language/tokens/tokenizer.h"
#include "maintenance/open/database_files.h"
#include "maintenance/progress/thermo.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "shell/toolbar/toolbar.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_system.h"
#include "resources/pseudo/resource_access_utilities.h"
#include "resources/runtime/clipboard_glue_scrap.h"

namespace {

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

constexpr int16_t kErrNoSubtable = 6;
constexpr TbxResType kDefaultUserType = 0x64757372;  // 'dusr'
constexpr int16_t kDefaultUserId = -1;

TbxHandle DefaultDescriptor() {
  const int16_t table = RunningDefaultTable();
  return table > 0 ? EngineTableDescriptor(table) : TbxHandle{};
}

// Slot n of an internal command as the pointer it holds (null when missing).
template <typename T>
T* RawSlot(const CommandFrame* f, int16_t n) {
  return static_cast<T*>(const_cast<void*>(CmdParam(f, n)));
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
  const int16_t at = ReadFormObjectDesignation(f, &which);
  int32_t value;
  if (operation == kFormObjectVisible) {
    value = CellBoolean(*CmdValueParam(f, at)) != 0 ? 1 : 0;
  } else {
    value = JustificationOf(ValueToLong(CmdValueParam(f, at)));
    if (value < 0) return;
  }
  NeighbourApplyToObjects(f->caller, which, operation, value);
}

void CmdLastSubrecord(CommandFrame* f, int16_t) {
  const CommandRefParam* ref = CmdRefParam(f, 1);
  if (ref != nullptr && ref->kind() == kRefField) {
    TbxHandle descriptor, record;
    int16_t field = 0;
    ResolveFieldRefRecord(FieldTargetOfToken(ref->bytes), DefaultDescriptor(), &descriptor, &record,
                          &field);
    f->work1 = descriptor.id;
    f->work2 = record.id;
    f->work3 = uint16_t(field);
    if (field != 0) {
      if (DescriptorView(descriptor).FieldType(field) == kFieldSubtable) {
        TbxHandle last;
        int32_t walked = 0;
        for (TbxHandle s = RecordGetSubtable(descriptor, record, field);
             s && walked < kSubrecordWalkLimit; s = RecordNextSubrecord(s), ++walked) {
          last = s;
        }
        if (const TbxHandle states = TableRelationStates(descriptor)) {
          RelationSetCurrentSubrecord(states, field, last);
          RelationAddToCounter(states, field, 1, 1);
        }
      } else {
        CmdReportError(kErrNoSubtable, f);
      }
    }
  }
  CurrentMethodContext = f->caller;
}

void CmdPhaseCode(CommandFrame* f, int16_t) {
  CmdSetResultLong(f, f->caller != nullptr ? uint8_t(f->caller->eventCode) : 0);
}

void CmdToolbarShown(CommandFrame*, int16_t shown) {
  ToolBarQz* bar = GetToolBar();
  if (bar == nullptr) return;
  bar->SetTBarSetting(shown ? 1 : 0, false);
  if (shown) bar->Show();
  else bar->UpdateButtons();
}

void CmdDefaultUser(CommandFrame* f, int16_t) {
  int32_t user = 0;
  if (gDatabaseFiles.structureRef > 0) {
    const int16_t saved = PseudoCurResFile();
    PseudoUseResFile(gDatabaseFiles.structureRef);
    const TbxHandle h = PseudoGet1Resource(kDefaultUserType, kDefaultUserId);
    if (h && TbxHandleGetSize(h) >= 4) std::memcpy(&user, TbxHandleDeref(h), 4);
    PseudoUseResFile(saved);
  }
  CmdSetResultLong(f, user);
}

void CmdReadFieldKeepForm(CommandFrame* f, int16_t) {
  const auto* token = RawSlot<const uint8_t>(f, 1);
  ValueCell* cell = RawSlot<ValueCell>(f, 2);
  if (token == nullptr || cell == nullptr) return;
  const PointerTarget target = FieldTargetOfToken(token);
  TbxHandle descriptor, record;
  int16_t field = 0;
  ResolveFieldRefRecord(target, DefaultDescriptor(), &descriptor, &record, &field);
  KeepFieldReadType = 1;
  const int16_t error = FieldToValue(descriptor, field ? record : TbxHandle{},
                                     field ? field : target.field, cell, true);
  KeepFieldReadType = 0;
  if (error != 0) RuntimeErrorCode = error;
}

void CmdAssignField(CommandFrame* f, int16_t) {
  const auto* token = RawSlot<const uint8_t>(f, 1);
  const ValueCell* value = RawSlot<const ValueCell>(f, 2);
  if (token == nullptr || value == nullptr) return;
  const int16_t answer = ValueToFieldRef(FieldTargetOfToken(token), value, -1);
  if (answer != 0) CmdReportError(answer, f);
}

void CmdApplyOperator(CommandFrame* f, int16_t) {
  ValueCell* left = RawSlot<ValueCell>(f, 1);
  ValueCell* right = RawSlot<ValueCell>(f, 2);
  const uint8_t op = uint8_t(reinterpret_cast<uintptr_t>(CmdParam(f, 3)) & 0xFF);
  if (left == nullptr || right == nullptr || CommandResultCell == nullptr) return;
  ValueClear(CommandResultCell);
  const int16_t answer = Operate(left, right, op, CommandResultCell, false);
  if (answer != 0) CmdReportError(answer, f);
}
