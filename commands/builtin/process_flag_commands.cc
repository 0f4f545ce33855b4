#include "commands/builtin/process_flag_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_frame_arrays.h"
#include "kernel/system/vsystem.h"
#include "kernel/system/vsystem_serial.h"
#include "kernel/values/varray_value_kinds.h"
#include "kernel/values/vstring_kinds.h"
#include "language/runtime/language_errors.h"
#include "language/values/value_arrays.h"
#include "language/values/value_cell.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "processes/process_table.h"
#include "processes/task_user.h"

namespace {

constexpr int16_t kBadKeyError = 65, kBadKindError = 66;
constexpr int32_t kEveryProcess = -1;

std::vector<ExternalWindowRoutine>& Routines() {
  static std::vector<ExternalWindowRoutine> routines;
  return routines;
}

int32_t gOutsideCallTarget = 0;

}  // namespace

const std::vector<ExternalWindowRoutine>& ExternalWindowRoutines() { return Routines(); }
void ForgetExternalWindowRoutines() { Routines().clear(); }
int32_t OutsideCallTarget() { return gOutsideCallTarget; }

void CmdSetTickSetting(CommandFrame* f, int16_t) {
  const double seconds = CmdGetParamReal(f, 1);
  const double ticks = std::clamp(seconds * 60, 0.0, 2147483647.0);
  CurrentLanguageTask()->tickSetting = int32_t(ticks);
}

void CmdOutsideCall(CommandFrame* f, int16_t) {
  const int32_t number = CmdGetParamLong(f, 1);
  auto ask = [](int16_t n) {
    taskuser* task = ProcessFindTaskUser(n);
    if (task != nullptr && !task->ending && task->language != nullptr)
      task->language->outsideCall = 1;
  };
  if (number == kEveryProcess) {
    gOutsideCallTarget = kEveryProcess;
    for (int16_t n = 1; n <= ProcessEntryCount(); ++n) ask(n);
    return;
  }
  if (number >= 1 && number <= ProcessEntryCount()) ask(int16_t(number));
}

void CmdRegisterExternalWindow(CommandFrame* f, int16_t) {
  unsigned char key[256] = {};
  CmdGetParamPString(f, 1, key);
  if (key[0] != 4) {
    CmdReportError(kBadKeyError, f);
    return;
  }
  unsigned char kind[256] = {};
  CmdGetParamPString(f, 2, kind);
  if (kind[0] < 1 || kind[0] > 3) {
    CmdReportError(kBadKindError, f);
    return;
  }
  ExternalWindowRoutine routine;
  for (int k = 1; k <= 4; ++k) routine.key = routine.key << 8 | key[k];
  std::memcpy(routine.kind, kind + 1, kind[0]);
  unsigned char name[256] = {};
  CmdGetOptionalParamPString(f, 3, name);
  routine.name[0] = uint8_t(std::min<int>(name[0], 31));
  std::memcpy(routine.name + 1, name + 1, routine.name[0]);
  auto& routines = Routines();
  const bool present = std::any_of(routines.begin(), routines.end(),
                                   [&](const auto& r) { return r.key == routine.key; });
  if (!present) routines.push_back(routine);
}

void CmdSerialPorts(CommandFrame* f, int16_t) {
  CurrentLanguageTask()->okWord = 0;
  if (f->count == 2) {
    VArrayLong numbers;
    VArrayString names;
    if (gSystem != nullptr) gSystem->GetSerialPorts(&numbers, &names);
    else ListSerialPorts("/dev", &numbers, &names);
    const int32_t count = numbers.GetCount();
    ValueCell cell;
    bool stored = false;
    if (!CmdPrepareNumericArrayParam(f, 1, count, &cell)) {
      for (int32_t i = 1; i <= count; ++i) {
        const ValueCell number = MakeLongCell(numbers.GetLong(i));
        ArraySetElementAt(&cell, i, -1, &number);
      }
      CmdStoreArrayCell(f, 1, &cell);
      stored = true;
    }
    if (stored && CmdPrepareTextArrayParam(f, 2, count)) {
      for (int32_t i = 1; i <= count; ++i) {
        VStr<255> name;
        names.GetString(&name, nullptr, i);
        unsigned char text[256] = {};
        char buffer[256] = {};
        name.ToCString(buffer, sizeof buffer, kEncodingMacRoman);
        text[0] = uint8_t(std::strlen(buffer));
        std::memcpy(text + 1, buffer, text[0]);
        CmdSetTextArrayElement(i, text);
      }
      CmdStoreArrayParam(f, 2);
      CurrentLanguageTask()->okWord = RuntimeErrorCode == 0 ? 1 : 0;
    }
  }
  PublishOKVariable();
}
