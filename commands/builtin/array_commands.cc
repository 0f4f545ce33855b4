#include "commands/builtin/array_commands.h"

#include <cstring>

#include "commands/builtin/array_resize.h"
#include "commands/builtin/command_frame.h"
#include "commands/builtin/value_kinds.h"
#include "engine/select/process_services.h"
#include "language/interpreter/pointer_record.h"
#include "language/runtime/command_call.h"
#include "language/runtime/language_errors.h"
#include "language/values/array_elements.h"
#include "language/values/array_sort.h"
#include "language/values/array_storage.h"
#include "language/values/value_arrays.h"
#include "language/variables/variable_access.h"
#include "language/variables/variable_refs.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/dates.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/text_compare.h"

namespace {

constexpr int16_t kErrNotArray = 52;
constexpr int16_t kErrWrongValue = 54;
constexpr int16_t kErrCannotType = 61;
constexpr int16_t kErrSignalled = 68;
constexpr int16_t kErrNotNumberArray = 73;
constexpr int16_t kErrCounts = 74;
constexpr int16_t kErrPointsAtNothing = 75;
constexpr int16_t kErrPointsAtNoArray = 76;
constexpr int16_t kErrDirection = 78;

// A variable parameter read through its own reference: the whole variable's
// value shared, an element's a copy.  Given up with Forget.
struct VarParamValue {
  VariableRef ref;
  ValueCell cell;
  bool present = false;

  bool Read(const CommandFrame* f, int16_t n) {
    const CommandRefParam* p = CmdRefParam(f, n);
    if (p == nullptr || p->kind() != kRefVariable) return false;
    unsigned char name[32];
    VariableParamName(p, name);
    VarRefInit(name, VariableParamElement(p), VariableParamKind(p), VariableParamOwner(p), &ref);
    VarRefGetValue(&ref, &cell);
    present = true;
    return true;
  }
  bool IsArray() const { return present && IsIndexedArrayType(cell.type); }
  void Forget() {
    if (present) VarRefForgetValue(&ref, &cell);
    present = false;
  }
};

// Reads array parameter n; false, with error 52, when it holds no array.
bool ReadArrayParam(const CommandFrame* f, int16_t n, VarParamValue* out) {
  if (out->Read(f, n) && out->IsArray()) return true;
  out->Forget();
  CmdReportError(kErrNotArray, f);
  return false;
}

bool IsNumberType(uint8_t t) {
  return t == kValReal || t == kValInteger || t == kValLong || t == kValTime;
}

// Whether an array of the kind takes a value of the type when appending.
bool ArrayTakes(uint8_t arrayType, uint8_t valueType) {
  switch (arrayType) {
    case kValRealArray:
    case kValIntegerArray:
    case kValLongArray: return IsNumberType(valueType);
    case kValDateArray: return valueType == kValDate;
    case kValTextArray:
    case kValFixedStringArray: return IsStringType(valueType);
    case kValPictureArray: return valueType == kValPicture;
    case kValPointerArray: return valueType == kValPointer;
    case kValBooleanArray: return valueType == kValBoolean;
    case kValWideArray: return valueType == kValWide;
    case kValBlobArray: return valueType == kValBlob;
    default: return false;
  }
}

// Whether a searched value suits the array (kinds not listed are not checked).
bool SearchSuits(uint8_t arrayType, uint8_t valueType) {
  switch (arrayType) {
    case kValRealArray:
    case kValIntegerArray:
    case kValLongArray: return valueType == kValReal || valueType == kValLong;
    case kValDateArray: return valueType == kValDate;
    case kValTextArray:
    case kValFixedStringArray: return IsStringType(valueType);
    case kValPointerArray: return valueType == kValPointer;
    case kValBooleanArray: return valueType == kValBoolean;
    default: return true;
  }
}

double NumberOf(const ValueCell& v) {
  switch (v.type) {
    case kValReal: return CellReal(v);
    case kValInteger: return CellInteger(v);
    default: return CellLong(v);
  }
}

// Element i against the value: negative, 0 or positive; 0 for kinds that
// have no order.
int CompareElement(const ValueCell& array, int32_t i, const ValueCell& value) {
  switch (array.type) {
    case kValRealArray:
    case kValIntegerArray:
    case kValLongArray: {
      const double a = ArrayGetReal(&array, i), b = NumberOf(value);
      return a < b ? -1 : a > b ? 1 : 0;
    }
    case kValDateArray: {
      ValueCell e;
      ArrayGetElement(&array, i, -1, false, &e);
      const DateRec a = CellDate(e), b = CellDate(value);
      return DateLess(a, b) ? -1 : DateGreater(a, b) ? 1 : 0;
    }
    case kValTextArray:
    case kValFixedStringArray: {
      unsigned char a[256], b[256];
      if (array.type == kValTextArray) GetTextArrayElement(&array, i, a, 255);
      else GetFixedStringElement(&array, i, a, 255);
      ValueGetStr255(&value, b);
      // The collated comparison answers 1 for greater, 2 for less.
      const int16_t order = PStrCompareCollated(a, b, false);
      return order == 1 ? 1 : order == 2 ? -1 : 0;
    }
    case kValBooleanArray:
      return int(GetBooleanArrayElement(&array, i)) - int(CellBoolean(value) != 0);
    default: return 0;
  }
}

// Where the value is, or would go, in the array sorted ascending from start:
// the first element from start on that is not below it (N + 1 past the end).
int32_t SortedPosition(const ValueCell& array, const ValueCell& value, int32_t start) {
  int32_t low = start, high = ArrayUsableCount(array) + 1;
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    if (CompareElement(array, mid, value) < 0) low = mid + 1;
    else high = mid;
  }
  return low;
}

// The arrays of a sort, as copies of their cells sharing their storage.
class SortRequest {
 public:
  SortRequest() { request_.arrays = HandleNew(0); }
  ~SortRequest() {
    if (request_.arrays) HandleDispose(request_.arrays);
  }
  SortRequest(const SortRequest&) = delete;
  SortRequest& operator=(const SortRequest&) = delete;

  // Adds an array; its index, or -1 when memory is short.
  int16_t Add(const ValueCell& array) {
    if (!request_.arrays) return -1;
    const int16_t index = request_.arrayCount;
    LastOSError = kNoErr;
    HandleSetSize(request_.arrays, (index + 1) * kCompactCellBytes);
    if (LastOSError != kNoErr) return -1;
    StoreCompactCell(
        array, static_cast<uint8_t*>(TbxHandleDeref(request_.arrays)) + index * kCompactCellBytes);
    ++request_.arrayCount;
    return index;
  }
  void AddKey(int16_t array, bool ascending) {
    if (request_.keyCount >= kMaxArraySortKeys) return;
    request_.keys[request_.keyCount++] = ArraySortKey{array, uint8_t(ascending ? 1 : 0), 0};
  }
  ArraySortKey* LastKey() {
    return request_.keyCount > 0 ? &request_.keys[request_.keyCount - 1] : nullptr;
  }
  int16_t keyCount() const { return request_.keyCount; }
  // 0, or the sorter's memory error.
  int16_t Sort() {
    if (!request_.arrays) return kMemFullErr;
    return SortMultipleArrays(&request_);
  }

 private:
  ArraySortRequest request_;
};

}  // namespace

void CmdCopyArray(CommandFrame* f, int16_t) {
  VarParamValue source, destination;
  if (!ReadArrayParam(f, 1, &source)) return;
  if (!destination.Read(f, 2)) {
    source.Forget();
    CmdReportError(30, f);
    return;
  }
  if (HostRuntimeHook != nullptr) {
    ValueMakeTyped(&destination.cell);
    const bool widthsDiffer = source.cell.type == kValFixedStringArray &&
                              destination.cell.type == kValFixedStringArray &&
                              FixedStringWidth(CellStorage(source.cell)) !=
                                  FixedStringWidth(CellStorage(destination.cell));
    if (destination.cell.type != source.cell.type || widthsDiffer) {
      source.Forget();
      destination.Forget();
      CmdReportError(kErrCannotType, f);
      return;
    }
  }
  ValueCell copy;
  LastOSError = kNoErr;
  ValueDuplicate(&source.cell, &copy);
  source.Forget();
  if (copy.type == kValUndefined) {
    destination.Forget();
    ReportRuntimeError(kErrSignalled, LastOSError);
    return;
  }
  // The old value goes once the variable has taken the copy.
  ValueCell old = destination.cell;
  const bool element = destination.ref.element != -1;
  VarAssignToRef(&destination.ref, &copy);
  if (LastOSError != kNoErr) {
    ValueClear(&copy);
    if (element) ValueClear(&old);
    return;
  }
  if (element) ValueClear(&copy);  // the element took a copy of it
  ValueClear(&old);
}

void CmdInsertDeleteElements(CommandFrame* f, int16_t insert) {
  VarParamValue array;
  if (!ReadArrayParam(f, 1, &array)) return;
  const int32_t position = CmdGetParamLong(f, 2);
  int32_t count = 1;
  CmdGetOptionalParamLong(f, 3, &count);
  if (count < 0) count = 0;
  const int16_t err = InsertDeleteElements(count, &array.cell, position, insert != 0, &array.ref);
  // The variable holds the (shared) array again; an element's copy goes.
  array.Forget();
  if (err != 0) CmdReportError(err, f);
}

void CmdSortArrays(CommandFrame* f, int16_t) {
  VarParamValue key;
  if (!ReadArrayParam(f, 1, &key)) return;
  SortRequest request;
  request.AddKey(request.Add(key.cell), true);
  for (int16_t n = 2; n <= f->count && RuntimeErrorCode == 0; ++n) {
    if (const CommandRefParam* p = CmdRefParam(f, n); p != nullptr && p->kind() == kRefMarker) {
      // '<' (operator 4) sorts descending, '>' (5) ascending.
      const uint8_t op = MarkerParamCode(p);
      if (op == kMarkerDescending || op == kMarkerAscending)
        request.LastKey()->ascending = op == kMarkerAscending ? 1 : 0;
      continue;
    }
    VarParamValue other;
    if (!ReadArrayParam(f, n, &other)) continue;
    request.Add(other.cell);
    other.Forget();
  }
  if (RuntimeErrorCode == 0) {
    if (const int16_t err = request.Sort()) ReportRuntimeError(kErrSignalled, err);
  }
  key.Forget();
}

void CmdFindInArray(CommandFrame* f, int16_t sortedPosition) {
  CmdSetResultLong(f, -1);
  VarParamValue array;
  if (!ReadArrayParam(f, 1, &array)) return;
  int32_t start = 1;
  CmdGetOptionalParamLong(f, 3, &start);
  const ValueCell* value = CmdValueParam(f, 2);
  if (!SearchSuits(array.cell.type, value->type)) {
    CmdReportError(kErrWrongValue, f);
  } else if (start >= 0) {
    int32_t found = 0;
    if (sortedPosition != 0) {
      found = SortedPosition(array.cell, *value, start < 1 ? 1 : start);
    } else {
      found = ArrayFindValue(&array.cell, value, start, nullptr);
    }
    CmdSetResultLong(f, found);
  }
  array.Forget();
}

void CmdAppendToArray(CommandFrame* f, int16_t) {
  VarParamValue array;
  if (!array.Read(f, 1)) {
    CmdReportError(30, f);
    return;
  }
  const ValueCell* value = CmdValueParam(f, 2);
  ValueMakeTyped(&array.cell);
  if (array.cell.type == kValUndefined) {
    if (HostRuntimeHook != nullptr) {
      CmdReportError(kErrWrongValue, f);
      array.Forget();
      return;
    }
    ValueMakeArray(&array.cell, value->type, 0, false, 0, true);
  }
  if (!ArrayTakes(array.cell.type, value->type)) CmdReportError(kErrWrongValue, f);
  else ArrayAppendValue(&array.cell, value);
  // Assigned back in every case: a new array becomes the variable's.
  VarAssignToRef(&array.ref, &array.cell);
  array.Forget();
}

namespace {

// The value a pointer element designates, as a variable's own cell (shared):
// undefined for a field, a missing variable or no pointer.
ValueCell PointedValue(const ValueCell& pointers, int32_t k) {
  ValueCell element;
  ArrayGetElement(&pointers, k, -1, true, &element);
  PointerTarget target;
  const bool isPointer = PointerCellTarget(&element, &target);
  ValueClear(&element);
  ValueCell value;
  if (isPointer && target.isVariable)
    GetVariableValueForProcess(target.variableKind, target.name, &value);
  return value;
}

// The pointer form: element k of the pointer array names an array, element
// k of the direction array says how it takes part: 1 a descending key, -1 an
// ascending one, 0 carried along.
void AddPointedArrays(const CommandFrame* f, const ValueCell& pointers, SortRequest* request) {
  VarParamValue directions;
  if (!directions.Read(f, 2)) {
    CmdReportError(kErrNotNumberArray, f);
    return;
  }
  const uint8_t t = directions.cell.type;
  const int32_t count = ArrayCount(&pointers);
  if (t != kValRealArray && t != kValIntegerArray && t != kValLongArray) {
    CmdReportError(kErrNotNumberArray, f);
  } else if (ArrayCount(&directions.cell) != count) {
    CmdReportError(kErrCounts, f);
  } else {
    for (int32_t k = 1; k <= count; ++k) {
      const int32_t d = ArrayGetNumber(&directions.cell, k);
      if (d < -1 || d > 1) {
        CmdReportError(kErrDirection, f);
        break;
      }
      const ValueCell array = PointedValue(pointers, k);
      if (!IsIndexedArrayType(array.type)) {
        CmdReportError(array.type == kValUndefined ? kErrPointsAtNothing : kErrPointsAtNoArray, f);
        break;
      }
      const int16_t index = request->Add(array);
      if (d != 0 && index >= 0) request->AddKey(index, d == -1);
    }
  }
  directions.Forget();
}

// The direct form: arrays of one count, each followed by an optional '>'
// (ascending key) or '<' (descending key).
void AddListedArrays(const CommandFrame* f, SortRequest* request) {
  int32_t count = -1;
  int16_t last = -1;
  for (int16_t n = 1; n <= f->count && RuntimeErrorCode == 0; ++n) {
    if (const CommandRefParam* p = CmdRefParam(f, n); p != nullptr && p->kind() == kRefMarker) {
      const uint8_t op = MarkerParamCode(p);
      if (last < 0 || (op != kMarkerAscending && op != kMarkerDescending)) {
        CmdReportError(kErrDirection, f);
        return;
      }
      request->AddKey(last, op == kMarkerAscending);
      last = -1;
      continue;
    }
    VarParamValue array;
    if (!array.Read(f, n) || !array.IsArray()) {
      array.Forget();
      CmdReportError(kErrPointsAtNoArray, f);
      return;
    }
    const int32_t n_elements = ArrayCount(&array.cell);
    if (count >= 0 && n_elements != count) {
      array.Forget();
      CmdReportError(kErrCounts, f);
      return;
    }
    count = n_elements;
    last = request->Add(array.cell);
    array.Forget();
  }
  if (RuntimeErrorCode == 0 && request->keyCount() == 0) CmdReportError(kErrDirection, f);
}

}  // namespace

void CmdSortManyArrays(CommandFrame* f, int16_t) {
  if (f->count < 1) {
    CmdReportError(kErrNotArray, f);
    return;
  }
  SortRequest request;
  VarParamValue first;
  if (first.Read(f, 1) && first.cell.type == kValPointerArray)
    AddPointedArrays(f, first.cell, &request);
  else AddListedArrays(f, &request);
  first.Forget();
  // Without a key (every direction 0) there is nothing to sort.
  if (RuntimeErrorCode != 0 || request.keyCount() == 0) return;
  if (const int16_t err = request.Sort()) ReportRuntimeError(kErrSignalled, err);
}
