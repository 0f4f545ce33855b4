#include "commands/builtin/internal_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/builtin/command_frame.h"
#include "engine/context/engine_reporting.h"
#include "engine/context/engine_services.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "language/interpreter/field_values.h"
#include "language/tokens/tokenizer.h"
#include "language/runtime/command_call.h"
#include "language/runtime/runtime_support.h"
#include "language/tokens/name_tables.h"
#include "language/variables/language_task.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/dates.h"
#include "resources/runtime/dates_calendar.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/reals.h"

namespace {

constexpr int32_t kLongestRepetition = 32766;

// Slot n (1-based) as what the interpreter put there; null when missing.
const void* Slot(const CommandFrame* f, int16_t n) {
  if (f->params == nullptr || n < 1 || n > f->count) return nullptr;
  return f->params[n - 1];
}
const ValueCell* CellSlot(const CommandFrame* f, int16_t n) {
  return static_cast<const ValueCell*>(Slot(f, n));
}
const unsigned char* TextSlot(const CommandFrame* f, int16_t n) {
  return static_cast<const unsigned char*>(Slot(f, n));
}

// The collated comparisons answer 1 for greater and 2 for smaller.
int16_t FromCollated(int16_t order) { return order == 1 ? 1 : order == 2 ? -1 : 0; }

void SetComparison(int16_t order) {
  if (CommandResultCell == nullptr) return;
  ValueClear(CommandResultCell);
  *CommandResultCell = MakeIntegerCell(order);
}

bool IsNumberCell(const ValueCell* c) {
  return c != nullptr && (c->type == kValReal || c->type == kValLong || c->type == kValTime);
}
double NumberOf(const ValueCell* c) {
  if (c == nullptr) return 0;
  return c->type == kValReal                          ? CellReal(*c)
         : c->type == kValLong || c->type == kValTime ? CellLong(*c)
                                                      : 0;
}

// The characters of a text or fixed-string cell (at most 32767).
struct CellText {
  const unsigned char* bytes = nullptr;
  int32_t length = 0;
  TbxHandle locked;
  uint8_t state = 0;
  explicit CellText(const ValueCell* c) {
    if (c == nullptr) return;
    if (c->type == kValFixedString) {
      bytes = CellFixedString(*c) + 1;
      length = CellFixedString(*c)[0];
    } else if (c->type == kValString) {
      bytes = CellString(*c) + 1;
      length = CellString(*c)[0];
    } else if (c->type == kValText && CellTextHandle(*c)) {
      locked = CellTextHandle(*c);
      state = TbxHandleGetState(locked);
      TbxHandleLock(locked);
      bytes = static_cast<const unsigned char*>(TbxHandleDeref(locked));
      length = std::clamp<int32_t>(CellTextLength(*c), 0, TbxHandleGetSize(locked));
    }
  }
  ~CellText() {
    if (locked) TbxHandleSetState(locked, state);
  }
};

void SetDateResult(const DateRec& d) {
  if (CommandResultCell == nullptr) return;
  ValueClear(CommandResultCell);
  *CommandResultCell = MakeDateCell(d);
}

double DaysOf(const ValueCell* c) {
  double days = 0;
  if (c != nullptr && c->type == kValDate) DateToDays(CellDate(*c), &days);
  return days;
}

}  // namespace

void CmdCompareTextCells(CommandFrame* f, int16_t) {
  const ValueCell* a = CellSlot(f, 1);
  const ValueCell* b = CellSlot(f, 2);
  if (a == nullptr || b == nullptr) return;
  SetComparison(FromCollated(CompareTextHandles(a, b)));
}

void CmdCompareDates(CommandFrame* f, int16_t) {
  const ValueCell* a = CellSlot(f, 1);
  const ValueCell* b = CellSlot(f, 2);
  if (a == nullptr || b == nullptr) return;
  const DateRec x = CellDate(*a), y = CellDate(*b);
  SetComparison(DateLess(x, y) ? -1 : DateGreater(x, y) ? 1 : 0);
}

void CmdCompareNames(CommandFrame* f, int16_t) {
  const unsigned char* a = TextSlot(f, 1);
  const unsigned char* b = TextSlot(f, 2);
  if (a == nullptr || b == nullptr) return;
  SetComparison(FromCollated(CompareVariableNames(a, b)));
}

void CmdCompareMixedTexts(CommandFrame* f, int16_t handleFirst) {
  const unsigned char* s = TextSlot(f, handleFirst ? 2 : 1);
  const ValueCell* cell = CellSlot(f, handleFirst ? 1 : 2);
  if (s == nullptr || cell == nullptr) return;
  const CellText t(cell);
  if (t.bytes == nullptr) {
    // No handle: an empty text, against which any other text is greater.
    const int16_t sign = s[0] > 0 ? 1 : 0;
    SetComparison(handleFirst ? int16_t(-sign) : sign);
    return;
  }
  const int16_t order = handleFirst ? CompareTextsOpt(t.bytes, s + 1, t.length, s[0])
                                    : CompareTextsOpt(s + 1, t.bytes, s[0], t.length);
  SetComparison(FromCollated(order));
}

void CmdRepeatText(CommandFrame* f, int16_t) {
  const ValueCell* text = CellSlot(f, 1);
  const ValueCell* number = CellSlot(f, 2);
  if (IsNumberCell(text)) std::swap(text, number);
  ValueCell* out = CommandResultCell;
  if (out == nullptr || text == nullptr) return;
  const double n = NumberOf(number);
  const int32_t count =
      std::isnan(n) ? 0 : int32_t(std::clamp(n, double(INT32_MIN), double(INT32_MAX)));
  const CellText t(text);
  if (out->type == kValFixedString) {
    unsigned char* s = CellFixedString(*out);
    const int32_t capacity = std::clamp<int32_t>(CellCapacity(*out), 0, 255);
    s[0] = 0;
    // An empty text repeats to nothing at once, whatever the count.
    for (int32_t i = 0; t.length > 0 && i < count && s[0] + t.length <= capacity; ++i) {
      std::memcpy(s + 1 + s[0], t.bytes, size_t(t.length));
      s[0] = uint8_t(s[0] + t.length);
    }
    return;
  }
  if (count <= 0) return;
  int32_t times = t.length > 0 ? count : 0;
  if (t.length > 0 && int64_t(t.length) * times > kLongestRepetition)
    times = kLongestRepetition / t.length;
  const int32_t size = t.length * times;
  const TbxHandle h = HandleNew(size);
  if (!h) return;
  auto* bytes = static_cast<unsigned char*>(TbxHandleDeref(h));
  for (int32_t i = 0; i < times; ++i)
    std::memcpy(bytes + size_t(i) * size_t(t.length), t.bytes, size_t(t.length));
  ValueClear(out);
  *out = ValueCell{};
  out->type = kValText;
  SetCellText(*out, int16_t(size), h);
}

void CmdDateDifference(CommandFrame* f, int16_t) {
  ValueCell* out = CommandResultCell;
  if (out == nullptr || CellSlot(f, 1) == nullptr || CellSlot(f, 2) == nullptr) return;
  const double days = DaysOf(CellSlot(f, 1)) - DaysOf(CellSlot(f, 2));
  const uint8_t type = out->type;
  ValueClear(out);
  if (type == kValLong || type == kValTime) {
    *out = MakeLongCell(RealToLong(&days));
    out->type = type;
  } else {
    *out = MakeRealCell(days);
  }
}

void CmdAddDays(CommandFrame* f, int16_t sign) {
  const ValueCell* date = CellSlot(f, 1);
  if (date == nullptr || date->type != kValDate) return;
  const double days = DaysOf(date) + sign * NumberOf(CellSlot(f, 2));
  DateRec d{};
  DaysToDate(&days, &d);
  SetDateResult(d);
}

void CmdRaiseError(CommandFrame* f, int16_t) {
  const int32_t error = int32_t(reinterpret_cast<uintptr_t>(Slot(f, 1)));
  const int16_t saved = CommandErrorWord;
  if (error < 1) {
    SignalError(0, int16_t(error));
  } else if (!CurrentLanguageTask()->errorsSuppressed) {
    CmdReportError(int16_t(error), f);
  }
  CommandErrorWord = saved;
}

void CmdUserInGroup(CommandFrame* f, int16_t) {
  const int32_t group = int32_t(reinterpret_cast<uintptr_t>(Slot(f, 1)));
  if (CommandResultCell == nullptr) return;
  // A number outside the 16-bit groups names no group.
  const bool member = group >= INT16_MIN && group <= INT16_MAX && UserHasAccess(int16_t(group));
  SetCellBoolean(*CommandResultCell, member);
}

namespace {

// The picture or BLOB field a field-reference record designates in the
// current record; false for another type or without a record.
struct ByteField {
  TbxHandle descriptor, record;
  int16_t field = 0;
  FieldValueCell value;
  int32_t size = 0;
  uint8_t* data = nullptr;
};
bool ResolveByteField(const CommandFrame* f, ByteField* b, bool* noRecord) {
  const auto* token = static_cast<const uint8_t*>(Slot(f, 1));
  *noRecord = false;
  if (token == nullptr) return false;
  const int16_t table = RunningDefaultTable();
  ResolveFieldRefRecord(FieldTargetOfToken(token),
                        table > 0 ? EngineTableDescriptor(table) : TbxHandle{}, &b->descriptor,
                        &b->record, &b->field);
  if (b->field == 0 || !b->record) {
    *noRecord = true;
    return false;
  }
  const uint8_t type = DescriptorView(b->descriptor).FieldType(b->field);
  if (type != kFieldPicture && type != kFieldBlob) return false;
  if (RecordGetFieldValue(b->descriptor, b->record, b->field, &b->value) != 0) return false;
  if (b->value.handle) b->data = static_cast<uint8_t*>(CacheHandlePeek(b->value.handle, &b->size));
  if (b->data == nullptr) b->size = 0;
  return true;
}

int32_t PositionOf(const CommandFrame* f) {
  return int32_t(reinterpret_cast<uintptr_t>(Slot(f, 3)));
}

}  // namespace

void CmdFieldByte(CommandFrame* f, int16_t) {
  const int32_t position = PositionOf(f);
  ByteField b;
  bool noRecord = false;
  if (!ResolveByteField(f, &b, &noRecord)) {
    if (noRecord) CmdSetVarParamLong(f, 2, 0);
    return;
  }
  if (position < 0 || position >= b.size) return;
  CmdSetVarParamLong(f, 2, b.data[position]);
}

void CmdSetFieldByte(CommandFrame* f, int16_t) {
  const int32_t position = PositionOf(f);
  const ValueCell* value = CellSlot(f, 2);
  ByteField b;
  bool noRecord = false;
  if (value == nullptr || !ResolveByteField(f, &b, &noRecord)) return;
  if (position < 0 || position >= b.size) return;
  b.data[position] = uint8_t(ValueToLong(value) & 0xFF);
  if (RecordSetFieldValue(b.descriptor, b.record, b.field, b.value) != 0) return;
  const PointerTarget target = FieldTargetOfToken(static_cast<const uint8_t*>(Slot(f, 1)));
  const int16_t table = target.table ? target.table : RunningDefaultTable();
  if (table > 0 && target.pathLength == 0) {
    if (TableState* s = CurrentTableState(table)) s->changed = 1;
  }
}
