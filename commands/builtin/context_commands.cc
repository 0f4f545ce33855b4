#include "commands/builtin/context_commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_neighbours.h"
#include "commands/lists/hlist.h"
#include "commands/lists/list_commands.h"
#include "engine/datafile/table_list.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/field_values.h"
#include "language/runtime/command_params.h"
#include "language/tokens/tokenizer.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_refs.h"
#include "engine/zone/cache_zone.h"
#include "processes/process_table.h"
#include "processes/scheduler.h"
#include "shell/security/account_changes.h"
#include "shell/security/security_keys.h"
#include "shell/security/security_manager.h"
#include "shell/security/security_token.h"

namespace {

constexpr uint8_t kPasswordMax = 80;
constexpr int16_t kErrInvalidList = 68;
int32_t gFailuresInARow = 0;

// The record buffer's field-modified bitmap: 64 bytes from byte 12, bit n
// for field n.
constexpr int32_t kModifiedBitmapAt = 12;
constexpr int32_t kModifiedBitmapBytes = 64;

bool FieldModifiedBit(TbxHandle record, int16_t field) {
  if (!record || field < 1 || field >= kModifiedBitmapBytes * 8) return false;
  int32_t size = 0;
  const auto* bytes = static_cast<const uint8_t*>(CacheHandlePeek(record, &size));
  if (bytes == nullptr || size < kModifiedBitmapAt + kModifiedBitmapBytes) return false;
  const uint8_t* bits = bytes + kModifiedBitmapAt;
  return (bits[field >> 3] >> (field & 7) & 1) != 0;
}

// The selected visible rows of a list, as positions or item references.
std::vector<int32_t> SelectedRows(const HListRec* list, bool asReferences) {
  std::vector<int32_t> rows;
  const int32_t count = HListArrayRows(list);
  for (int32_t p = 1; p <= count; ++p) {
    if (!HListIsRowSelected(p, list)) continue;
    const TbxHandle item = HListGetItem(list, p);
    rows.push_back(asReferences ? (item ? HListItemOf(item)->reference : 0) : p);
  }
  return rows;
}

int32_t SelectedReference(const HListRec* list) {
  const TbxHandle item = HListSelectedItem(list);
  return item ? HListItemOf(item)->reference : 0;
}

// The variable reference of a command's variable parameter; false for any
// other parameter.
bool VariableRefOf(const CommandFrame* f, int16_t n, VariableRef* out) {
  const CommandRefParam* p = CmdRefParam(f, n);
  if (p == nullptr || p->kind() != kRefVariable) return false;
  unsigned char name[32];
  VariableParamName(p, name);
  VarRefInit(name, VariableParamElement(p), VariableParamKind(p), VariableParamOwner(p), out);
  return true;
}

// The target takes the value converted to the type it holds (as it comes
// when it holds none); a value it cannot take leaves it as it was.
void AssignConverted(VariableRef* to, const ValueCell& value) {
  if (to->element != -1) {
    VarRefConvertAssign(to, &value, true);
    return;
  }
  ValueCell present;
  VarRefGetValue(to, &present);
  ValueCell copy;
  if (present.type == kValUndefined) {
    ValueDuplicate(&value, &copy);
  } else {
    // The present value is shared with the variable: convert into a copy.
    ValueDuplicate(&present, &copy);
    if (!ValueConvertTo(&value, &copy, true)) {
      ValueClear(&copy);
      return;
    }
  }
  VarAssignToRef(to, &copy);
}

// Makes the other process's table of kind 1 the current one while it lives
// (its dialog's table when it runs a dialog context, which is what its
// current table holds then).
class OtherProcessVariables {
 public:
  explicit OtherProcessVariables(LanguageTaskState* other)
      : self_(CurrentLanguageTask()), saved_(self_->currentVariables) {
    self_->currentVariables = other->currentVariables;
  }
  ~OtherProcessVariables() { self_->currentVariables = saved_; }
  OtherProcessVariables(const OtherProcessVariables&) = delete;
  OtherProcessVariables& operator=(const OtherProcessVariables&) = delete;

 private:
  LanguageTaskState* self_;
  VQzVariables* saved_;
};

}  // namespace

bool PhaseMatches(int16_t command, int16_t phase) {
  switch (command) {
    case 29: return phase == 1 || phase == 8 || phase == 9;
    case 30:
      switch (phase) {
        case 2:
        case 4:
        case 8:
        case 9:
        case 13:
        case 14:
        case 15:
        case 18:
        case 19:
        case 20:
        case 22:
        case 23:
        case 25:
        case 26: return true;
        default: return false;
      }
    case 31: return phase == 3;
    case 112: return phase == 5;
    case 113: return phase == 6;
    case 191: return phase == 7;
    case 328: return phase == 10;
    case 346: return phase == 11;
    case 347: return phase == 12;
    default: return false;
  }
}

void CmdPhaseTest(CommandFrame* f, int16_t) {
  const int16_t phase = f->caller != nullptr ? int16_t(uint8_t(f->caller->eventCode)) : 0;
  CmdSetResultBoolean(f, PhaseMatches(f->command, phase));
}

uint32_t PasswordFailureDelay() {
  ++gFailuresInARow;
  if (gFailuresInARow % 3 != 0) return 0;
  const int32_t series = gFailuresInARow / 3;  // 1 for the first three
  uint32_t delay = kPasswordDelayTicks;
  for (int32_t i = 1; i < series && delay < kPasswordDelayMaxTicks; ++i) delay *= 2;
  return std::min(delay, kPasswordDelayMaxTicks);
}

void PasswordSuccess() { gFailuresInARow = 0; }
void ResetPasswordFailures() { gFailuresInARow = 0; }

void CmdCheckPassword(CommandFrame* f, int16_t) {
  CmdSetResultBoolean(f, false);
  if (ExternalPasswordModuleActive()) return;
  const int16_t user = int16_t(CmdGetParamLong(f, 1));
  unsigned char password[256];
  CmdGetParamPString(f, 2, password);
  if (password[0] > kPasswordMax) password[0] = kPasswordMax;
  VSecurityManager* manager = GetSecurityManager();
  VSecurityToken* token = manager ? manager->GetUserToken(user, password, false) : nullptr;
  SecurityWipe(password, sizeof password);
  if (token != nullptr) {
    token->Release();
    PasswordSuccess();
    CmdSetResultBoolean(f, true);
    return;
  }
  DelayAfterFailedPassword();
}

void DelayAfterFailedPassword() {
  // Every failure counts, in a dialog context too, however far apart the
  // tries are: a method cannot try passwords faster than the delays allow.
  const uint32_t delay = PasswordFailureDelay();
  const int16_t self = GetCurrentProcessNum();
  if (delay != 0 && self > 0) {
    ProcessSetWaitTime(self, delay);
    ProcessYield();
  }
}

void CmdReadsOnly(CommandFrame*, int16_t) {}

void CmdListBoxSort(CommandFrame* f, int16_t) {
  FormObjectDesignation which;
  int16_t n = 2;
  if (CmdIsNameMarker(f, 1)) {
    unsigned char name[256];
    CmdGetParamPString(f, 2, name);
    which.name[0] = name[0] > 31 ? 31 : name[0];
    std::memcpy(which.name + 1, name + 1, which.name[0]);
    n = 3;
  } else {
    which.ref = CmdRefParam(f, 1);
  }
  // (column, direction) pairs, as the list box grid takes them.
  std::vector<int32_t> values;
  while (n <= f->count) {
    const int32_t column = CmdGetParamLong(f, n++);
    int32_t direction = 0;
    if (n <= f->count) {
      const CommandRefParam* marker = CmdRefParam(f, n);
      if (marker != nullptr && marker->kind() == kRefMarker) {
        const uint8_t code = MarkerParamCode(marker);
        if (code == kMarkerAscending) direction = 2;        // '>'
        else if (code == kMarkerDescending) direction = 1;  // '<'
        ++n;
      }
    }
    values.push_back(column);
    values.push_back(direction);
  }
  if (values.empty()) return;
  NeighbourListBoxCall(f->caller, which, 916, values.data(), int16_t(values.size()));
}

void CmdFieldModified(CommandFrame* f, int16_t) {
  CmdSetResultBoolean(f, false);
  const CommandRefParam* p = CmdRefParam(f, 1);
  if (p == nullptr || p->kind() != kRefField || FieldParamField(p) == 0) return;
  const int16_t table = RunningDefaultTable();
  TbxHandle descriptor, record;
  int16_t field = 0;
  ResolveFieldRefRecord(FieldTargetOfToken(p->bytes),
                        table > 0 ? EngineTableDescriptor(table) : TbxHandle{}, &descriptor,
                        &record, &field);
  CmdSetResultBoolean(f, FieldModifiedBit(record, field));
}

void CmdListSelection(CommandFrame* f, int16_t) {
  CmdSetResultLong(f, 0);
  HListRec* list = CmdListParam(f, 1);
  if (list == nullptr) {
    CmdReportError(kErrInvalidList, f);
    return;
  }
  HListEnsureBuilt(list);
  const bool starSecond = CmdIsNameMarker(f, 2);
  const bool asReferences = starSecond || CmdIsNameMarker(f, 3);
  if (f->count >= 2 && !starSecond) {
    std::vector<int32_t> rows;
    if (HListAllowsMultiSelection(list)) {
      rows = SelectedRows(list, asReferences);
    } else if (list->selected > 0) {
      rows.push_back(asReferences ? SelectedReference(list) : list->selected);
    }
    CmdSetLongArrayParam(f, 2, rows);
  }
  CmdSetResultLong(f,
                   asReferences ? SelectedReference(list) : std::max<int32_t>(list->selected, 0));
}

void CmdSetProcessVariables(CommandFrame* f, int16_t) {
  int32_t number = CmdGetParamLong(f, 1);
  if (number < 0) number = -number;
  if (number < 1 || number > ProcessEntryCount() || !ProcessIsAlive(int16_t(number))) return;
  taskuser* target = ProcessTaskContext(int16_t(number));
  if (target == nullptr || target->ending || target->language == nullptr) return;
  for (int16_t n = 2; n + 1 <= f->count; n += 2) {
    VariableRef to, from;
    if (!VariableRefOf(f, n, &to) || !VariableRefOf(f, int16_t(n + 1), &from)) return;
    ValueCell value;
    VarRefGetValue(&from, &value);
    {
      OtherProcessVariables other(target->language);
      AssignConverted(&to, value);
    }
    VarRefForgetValue(&from, &value);
    VarRefForgetValue(&from, &value);
  }
}
