#include "commands/blob/blob_params.h"

#include "engine/context/engine_reporting.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

constexpr int16_t kErrWrongType = 64;

// A reference parameter naming a variable (a field or a method parameter is
// none).
bool IsVariable(const CommandRefParam* p) { return p && p->kind() == kRefVariable; }

}  // namespace

TbxHandle HandleParam(const CommandFrame* f, int16_t n, uint8_t kind) {
  const CommandRefParam* ref = CmdRefParam(f, n);
  if (!ref) {
    const ValueCell* v = CmdValueParam(f, n);
    return v->type == kind ? CellDataHandle(*v) : TbxHandle{};
  }
  if (!IsVariable(ref)) return TbxHandle{};
  const CommandRefParam* p = CmdFetchVarParam(f, n);
  if (!p) return TbxHandle{};
  ValueCell* fetched = CmdFetchedCell();
  TbxHandle h{};
  // A whole variable's value is shared: its handle stays the variable's.  An
  // element comes as the caller's own copy, which is given up here.
  if (VariableParamElement(p) == -1 && fetched->type == kind) h = CellDataHandle(*fetched);
  if (VariableParamElement(p) != -1) ValueClear(fetched);
  *fetched = ValueCell{};
  return h;
}

TbxHandle HandleParamCopy(const CommandFrame* f, int16_t n, uint8_t kind, int16_t* err) {
  *err = 0;
  const TbxHandle h = HandleParam(f, n, kind);
  if (!h) return TbxHandle{};
  TbxHandle copy{};
  *err = HandleDuplicate(h, &copy);
  return copy;
}

bool StoreHandleParam(const CommandFrame* f, int16_t n, TbxHandle handle, uint8_t kind) {
  const CommandRefParam* ref = CmdRefParam(f, n);
  if (!IsVariable(ref) || VariableParamElement(ref) != -1) {
    if (handle) TbxHandleDispose(handle);
    return false;
  }
  const CommandRefParam* p = CmdFetchVarParam(f, n);
  if (!p) {
    if (handle) TbxHandleDispose(handle);
    return false;
  }
  ValueCell* fetched = CmdFetchedCell();
  if (fetched->type != kind && fetched->type != kValUndefined) {
    *fetched = ValueCell{};
    if (handle) TbxHandleDispose(handle);
    CmdReportError(kErrWrongType, f);
    return false;
  }
  ValueCell* store = CmdStoreCell();
  ValueClear(store);
  store->type = kind;
  SetCellData(*store, handle ? TbxHandleGetSize(handle) : 0, handle);
  CmdStoreVarParam(p);  // the old value goes with the fetched cell
  return true;
}

CommandOk::CommandOk() { CurrentLanguageTask()->ok_word = 0; }
CommandOk::~CommandOk() { PublishOKVariable(); }
void CommandOk::Done() { CurrentLanguageTask()->ok_word = 1; }

void ReportCommandMessage(int16_t message, int16_t code) { SignalError(message, code); }
