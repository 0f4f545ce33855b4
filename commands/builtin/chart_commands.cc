#include "commands/builtin/chart_commands.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/command_neighbours.h"
#include "language/runtime/command_params.h"
#include "language/runtime/language_errors.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int kMinimumSlots = 32;

// The storage one variable lends the routine.
struct Slot {
  uint8_t type = kValLong;  // the variable's kind, which decides the write-back
  alignas(8) uint8_t bytes[256] = {};
};

void Load(const ValueCell& value, Slot* slot) {
  slot->type = value.type;
  switch (value.type) {
    case kValInteger: {
      const int16_t v = CellInteger(value);
      std::memcpy(slot->bytes, &v, 2);
      break;
    }
    case kValReal: {
      const double v = CellReal(value);
      std::memcpy(slot->bytes, &v, 8);
      break;
    }
    case kValString: std::memcpy(slot->bytes, value.payload, size_t(value.payload[0]) + 1); break;
    case kValFixedString: {
      const uint8_t length = std::min<uint8_t>(value.payload[2], 255);
      slot->bytes[0] = length;
      std::memcpy(slot->bytes + 1, value.payload + 3, length);
      break;
    }
    case kValText: {
      const TbxHandle h = CellTextHandle(value);
      const int32_t size = h ? std::min<int32_t>(TbxHandleGetSize(h), CellTextLength(value)) : 0;
      const int32_t length = std::clamp<int32_t>(size, 0, 255);
      slot->bytes[0] = uint8_t(length);
      if (length > 0) {
        const uint8_t state = TbxHandleGetState(h);
        TbxHandleLock(h);
        std::memcpy(slot->bytes + 1, TbxHandleDeref(h), size_t(length));
        TbxHandleSetState(h, state);
      }
      break;
    }
    case kValPicture:
    case kValBlob: {
      const TbxHandle h = CellDataHandle(value);
      std::memcpy(slot->bytes, &h, 4);
      break;
    }
    case kValLong:
    case kValTime: {
      const int32_t v = CellLong(value);
      std::memcpy(slot->bytes, &v, 4);
      break;
    }
    default:
      if (IsArrayType(value.type)) {
        // An array lends its cell as the language holds it: type, count at
        // 2, storage handle at 6; the storage stays the variable's.
        std::memcpy(slot->bytes, &value, kCompactCellBytes);
        break;
      }
      slot->type = kValLong;  // an undefined variable takes a long integer
      break;
  }
}

void Store(const CommandFrame* f, int16_t n, const Slot& slot) {
  switch (slot.type) {
    case kValInteger: {
      int16_t v;
      std::memcpy(&v, slot.bytes, 2);
      CmdSetVarParamLong(f, n, v);
      break;
    }
    case kValReal: {
      double v;
      std::memcpy(&v, slot.bytes, 8);
      CmdSetVarParamReal(f, n, v);
      break;
    }
    case kValString:
    case kValFixedString:
    case kValText: CmdSetVarParamPString(f, n, slot.bytes); break;
    case kValPicture:
    case kValBlob: break;  // the handle stays the variable's
    default: {
      if (IsArrayType(slot.type)) break;  // the routine read the array in place
      int32_t v;
      std::memcpy(&v, slot.bytes, 4);
      CmdSetVarParamLong(f, n, v);
      break;
    }
  }
}

}  // namespace

namespace {
constexpr int32_t kFontNameRoutine = 84;
}  // namespace

void CmdChartRoutine(CommandFrame* f, int16_t /*selector*/) {
  const int32_t routine = CmdGetParamLong(f, 1);
  CmdSetResultLong(f, 0);
  if (routine < 2 || routine > 32767) return;
  const int16_t given = f->count > 1 ? int16_t(f->count - 1) : int16_t(0);
  std::vector<Slot> slots(size_t(std::max<int>(given, kMinimumSlots)));
  for (int16_t i = 0; i < given; ++i) {
    const CommandRefParam* p = CmdFetchVarParam(f, int16_t(i + 2));
    if (p == nullptr) return;  // not a variable: runtime error 30 is reported
    ValueCell* fetched = CmdFetchedCell();
    Load(*fetched, &slots[size_t(i)]);
    // The fetched value is the variable's own unless it is an element's copy.
    if (VariableParamElement(p) != -1 && !IsIndexedArrayType(fetched->type)) ValueClear(fetched);
    *fetched = ValueCell{};
  }
  std::vector<void*> params;
  for (Slot& slot : slots) params.push_back(slot.bytes);
  params.push_back(nullptr);
  // A routine whose result is a string (the font name of routine 84)
  // writes it into the result slot, so the slot has a string's room.
  alignas(8) uint8_t result[256] = {};
  auto* resultLong = reinterpret_cast<int32_t*>(result);
  NeighbourChartMain(int16_t(routine), params.data(), TbxHandle{}, resultLong);
  for (int16_t i = 0; i < given && RuntimeErrorCode == 0; ++i)
    Store(f, int16_t(i + 2), slots[size_t(i)]);
  if (routine == kFontNameRoutine) CmdSetResultPString(f, result);
  else CmdSetResultLong(f, *resultLong);
}

namespace {

// One value a selector takes: its storage and size, copied into a slot of
// the call and back.
struct ChartValue {
  void* data = nullptr;
  size_t size = 0;
};
template <typename T>
ChartValue Val(T* v) {
  return ChartValue{v, sizeof(T)};
}

int32_t CallChart(int16_t selector, int32_t chart, ChartValue a = {}, ChartValue b = {},
                  ChartValue c = {}) {
  std::array<std::array<uint8_t, 256>, kChartSettingsSlots> slots{};
  std::memcpy(slots[0].data(), &chart, 4);
  const ChartValue given[3] = {a, b, c};
  for (int i = 0; i < 3; ++i)
    if (given[i].data) std::memcpy(slots[size_t(i + 1)].data(), given[i].data, given[i].size);
  void* params[kChartSettingsSlots + 1] = {};
  for (int i = 0; i < kChartSettingsSlots; ++i) params[i] = slots[size_t(i)].data();
  int32_t result = 0;
  NeighbourChartSettings(selector, params, TbxHandle{}, &result);
  for (int i = 0; i < 3; ++i)
    if (given[i].data) std::memcpy(given[i].data, slots[size_t(i + 1)].data(), given[i].size);
  return result;
}

bool BoolParam(const CommandFrame* f, int16_t n) {
  const ValueCell* c = CmdValueParam(f, n);
  return c->type == kValBoolean ? CellBoolean(*c) != 0 : CmdGetParamLong(f, n) != 0;
}

// A pair of scale limits with its automatic flag (both limits 0).
void SendScale(int16_t selector, int32_t chart, double low, double high) {
  int16_t automatic = (low == 0 && high == 0) ? 1 : 0;
  CallChart(selector, chart, Val(&low), Val(&high), Val(&automatic));
}

}  // namespace

void CmdChartSettings(CommandFrame* f, int16_t /*selector*/) {
  const int32_t chart = CmdGetParamLong(f, 1);
  if (chart == 0) return;
  int16_t open = 1;
  if (CallChart(kChartSelectorOpen, chart, Val(&open)) <= 0) return;
  const double first[2] = {CmdGetParamReal(f, 2), CmdGetParamReal(f, 3)};
  const double second[2] = {CmdGetParamReal(f, 4), CmdGetParamReal(f, 5)};
  const bool f6 = BoolParam(f, 6);
  const bool g = f6 && BoolParam(f, 7);
  const uint8_t h = BoolParam(f, 8) ? 1 : 0;
  const int32_t kind = CallChart(kChartSelectorKind, chart);
  if ((kind == 4 || kind == 5) && f6) {
    int16_t value = 80;
    CallChart(kChartSelectorSetMode, chart, Val(&value));
    if (kind == 4) {
      const int32_t v = CallChart(kChartSelectorKind, chart);
      // The mode word comes back as 80, read as 8.
      if ((value == 80 ? 8 : value) == v) {
        int16_t flags[3] = {1, 1, 0};
        CallChart(kChartSelectorSetFlags, chart, Val(&flags));
      }
    }
  } else if (kind == 8 && !f6) {
    int32_t value[4] = {};
    CallChart(kChartSelectorGetValue, chart, Val(&value));
    int16_t mode = value[1] == 0 ? 5 : 4;
    CallChart(kChartSelectorSetMode, chart, Val(&mode));
  }
  SendScale(kChartSelectorSecondScale, chart, second[0], second[1]);
  if (f6) SendScale(kChartSelectorFirstScale, chart, first[0], first[1]);
  int16_t option = 0, on = g ? 1 : 0;
  CallChart(kChartSelectorOption, chart, Val(&option), Val(&on));
  option = 2;
  on = h;
  CallChart(kChartSelectorOption, chart, Val(&option), Val(&on));
  for (int16_t n = 9; n <= f->count; ++n) {
    // The text's handle goes by its 32-bit id, as handles do in storage.
    TbxHandle text = CmdGetParamTextHandle(f, n);
    if (!text) continue;
    int16_t position = int16_t(n - 8);
    CallChart(kChartSelectorText, chart, Val(&text), Val(&position));
    TbxHandleDispose(text);
  }
}
