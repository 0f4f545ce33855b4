#include "commands/builtin/context_commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_neighbours.h"
#include "language/runtime/command_params.h"
#include "language/interpreter/execution_context.h"
#include "processes/process_table.h"
#include "processes/scheduler.h"
#include "shell/security/account_changes.h"
#include "shell/security/security_keys.h"
#include "shell/security/security_manager.h"
#include "shell/security/security_token.h"

namespace {

constexpr uint8_t kPasswordMax = 80;
int32_t gFailuresInARow = 0;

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
