#include "commands/builtin/command_frame.h"

#include <cmath>
#include <cstring>

#include "language/runtime/command_call.h"
#include "language/runtime/language_errors.h"
#include "language/runtime/runtime_support.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "language/variables/variable_refs.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/pstring.h"
#include "resources/runtime/reals.h"

namespace {

constexpr int16_t kErrNotVariable = 30;
constexpr int16_t kErrDrawingList = 79;

const ValueCell kUndefinedCell{};

bool IsReference(const void* slot) {
  return slot != nullptr && static_cast<const uint8_t*>(slot)[1] != 0;
}

// A real held by a variable becomes an integer by truncation toward zero;
// outside the 32-bit range (or NaN) it gives the processor's indefinite value.
int32_t TruncateToLong(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return int32_t(std::trunc(v));
}

// The numeric type of what was fetched decides between a long integer and a
// real for the value to store.
void StoreNumber(const CommandRefParam* p, double value) {
  ValueCell* store = CmdStoreCell();
  ValueClear(store);
  if (CmdFetchedCell()->type == kValLong) *store = MakeLongCell(TruncateToLong(value));
  else *store = MakeRealCell(value);
  CmdStoreVarParam(p);
}

bool StoreCell(const CommandRefParam* p, const ValueCell& cell) {
  ValueCell* store = CmdStoreCell();
  ValueClear(store);
  *store = cell;
  return CmdStoreVarParam(p);
}

}  // namespace

// ---- raw parameters ----

const void* CmdParam(const CommandFrame* f, int16_t n) {
  if (f->params == nullptr || n < 1 || n > f->count) return nullptr;
  return f->params[n - 1];
}

const ValueCell* CmdValueParam(const CommandFrame* f, int16_t n) {
  const void* slot = CmdParam(f, n);
  if (slot == nullptr || IsReference(slot)) return &kUndefinedCell;
  return static_cast<const ValueCell*>(slot);
}

const CommandRefParam* CmdRefParam(const CommandFrame* f, int16_t n) {
  const void* slot = CmdParam(f, n);
  return IsReference(slot) ? static_cast<const CommandRefParam*>(slot) : nullptr;
}

bool CmdIsNameMarker(const CommandFrame* f, int16_t n) {
  const CommandRefParam* p = CmdRefParam(f, n);
  return p != nullptr && p->kind() == kRefMarker && MarkerParamCode(p) == kMarkerObjectName;
}

// ---- errors ----

int16_t CmdReportError(int16_t error, const CommandFrame*) {
  // Outside a method and without the host there is nobody to tell.
  if (HostRuntimeHook == nullptr && CurrentMethodContext == nullptr) return 0;
  ReportRuntimeError(error);
  return 0;
}

bool CmdCheckNotDrawingList(const CommandFrame* f) {
  if (CurrentLanguageTask()->drawingList == 0) return true;
  CmdReportError(kErrDrawingList, f);
  return false;
}

// ---- results ----

void CmdSetResultPString(CommandFrame* f, TbxConstPString s) {
  if (f->result == nullptr) return;
  ValueSetStr255(s, f->result);
}

void CmdSetResultTextHandle(CommandFrame* f, TbxHandle h) {
  ValueCell* r = f->result;
  if (r == nullptr) return;
  const int32_t size = !h ? 0 : TbxHandleGetSize(h);
  if (r->type == kValFixedString) {
    unsigned char s[81];
    s[0] = uint8_t(size < 0 ? 0 : size > 80 ? 80 : size);
    if (s[0] > 0) std::memcpy(s + 1, TbxHandleDeref(h), s[0]);
    ValueSetStr255(s, r);
    return;
  }
  r->type = kValText;
  TbxHandle copy;
  int32_t length = 0;
  if (size > 0) {
    copy = TbxHandleNew(size);
    if (copy) {
      std::memcpy(TbxHandleDeref(copy), TbxHandleDeref(h), size_t(size));
      length = size;
    }
  }
  SetCellText(*r, int16_t(length > 32767 ? 32767 : length), copy);
}

void CmdSetResultNumber(CommandFrame* f, double value) {
  if (f->result == nullptr) return;
  if (f->result->type == kValLong) *f->result = MakeLongCell(TruncateToLong(value));
  else *f->result = MakeRealCell(value);
}

void CmdSetResultLong(CommandFrame* f, int32_t value) {
  if (f->result == nullptr) return;
  if (f->result->type == kValLong) *f->result = MakeLongCell(value);
  else *f->result = MakeRealCell(value);
}

void CmdSetResultBoolean(CommandFrame* f, bool value) {
  if (f->result != nullptr) *f->result = MakeBooleanCell(value);
}

void CmdSetOK(bool ok) {
  CurrentLanguageTask()->okWord = ok ? 1 : 0;
  PublishOKVariable();
}

// ---- value parameters ----

void CmdGetParamPString(const CommandFrame* f, int16_t n, unsigned char out[256]) {
  const ValueCell* c = CmdValueParam(f, n);
  if (c->type == kValFixedString) {
    PStrCopyMax(CellFixedString(*c), out, 256);
    return;
  }
  ValueGetStr255(c, out);
}

bool CmdGetOptionalParamPString(const CommandFrame* f, int16_t n, unsigned char out[256]) {
  if (n > f->count || CmdIsNameMarker(f, n)) return false;
  unsigned char local[256];
  if (!ValueGetStr255(CmdValueParam(f, n), local)) return false;
  std::memcpy(out, local, size_t(local[0]) + 1);
  return true;
}

TbxHandle CmdGetParamTextHandle(const CommandFrame* f, int16_t n) {
  const ValueCell* c = CmdValueParam(f, n);
  const unsigned char* bytes = nullptr;
  int32_t length = 0;
  if (c->type == kValFixedString) {
    bytes = CellFixedString(*c) + 1;
    length = CellFixedString(*c)[0];
  } else if (c->type == kValText) {
    length = CellTextLength(*c);
    const TbxHandle h = CellTextHandle(*c);
    const int32_t size = !h ? 0 : TbxHandleGetSize(h);
    if (length < 0 || size < 0) length = 0;
    if (length > size) length = size;  // never read past the handle
    if (length > 0) bytes = static_cast<const unsigned char*>(TbxHandleDeref(h));
  } else {
    return TbxHandle();
  }
  TbxHandle out = TbxHandleNew(length);
  if (out && length > 0) std::memcpy(TbxHandleDeref(out), bytes, size_t(length));
  return out;
}

int32_t CmdGetParamLong(const CommandFrame* f, int16_t n) {
  const ValueCell* c = CmdValueParam(f, n);
  if (c->type == kValLong || c->type == kValTime) return CellLong(*c);
  const double v = c->type == kValReal ? CellReal(*c) : CmdGetParamReal(f, n);
  return RealToLong(&v);
}

bool CmdGetOptionalParamLong(const CommandFrame* f, int16_t n, int32_t* out) {
  if (n > f->count) return false;
  *out = CmdGetParamLong(f, n);
  return true;
}

void CmdGetParamTime(const CommandFrame* f, int16_t n, CmdDateTime* out) {
  const ValueCell* c = CmdValueParam(f, n);
  if (c->type != kValTime) return;
  const int32_t s = CellLong(*c);
  out->hour = int16_t(s / 3600);
  out->minute = int16_t((s % 3600) / 60);
  out->second = int16_t(s % 60);
}

bool CmdGetOptionalParamTime(const CommandFrame* f, int16_t n, CmdDateTime* out) {
  if (n > f->count) return false;
  CmdGetParamTime(f, n, out);
  return true;
}

bool CmdGetOptionalParamDate(const CommandFrame* f, int16_t n, CmdDateTime* out) {
  if (n > f->count) return false;
  const ValueCell* c = CmdValueParam(f, n);
  if (c->type == kValDate) {
    const DateRec d = CellDate(*c);
    out->year = d.year;
    out->month = d.month;
    out->day = d.day;
  }
  return true;
}

double CmdGetParamReal(const CommandFrame* f, int16_t n) {
  const ValueCell* c = CmdValueParam(f, n);
  switch (c->type) {
    case kValReal: return CellReal(*c);
    case kValLong:
    case kValTime: return CellLong(*c);
    case kValInteger: return CellInteger(*c);
    default: return 0;
  }
}

// ---- variable parameters ----

void CmdMakeCurrentRef(const CommandRefParam* p) {
  CurrentVariableRef& c = CurrentLanguageTask()->currentRef;
  c.kind = VariableParamKind(p);
  c.element = VariableParamElement(p);
  c.second = -1;
}

ValueCell* CmdStoreCell() { return &CurrentLanguageTask()->storeCell; }
ValueCell* CmdFetchedCell() { return &CurrentLanguageTask()->fetchedCell; }

const CommandRefParam* CmdFetchVarParam(const CommandFrame* f, int16_t n) {
  if (n > f->count) return nullptr;
  const void* slot = CmdParam(f, n);
  const CommandRefParam* p = CmdRefParam(f, n);
  // With the host's routine the parameter must be a variable reference; on
  // its own the language takes any reference (the interpreter built it).
  const bool ok = HostRuntimeHook != nullptr ? (p != nullptr && p->kind() == kRefVariable)
                                             : (slot != nullptr && IsReference(slot));
  if (!ok || p->kind() != kRefVariable) {
    CmdReportError(kErrNotVariable, f);
    return nullptr;
  }
  CmdMakeCurrentRef(p);
  unsigned char name[32];
  VariableParamName(p, name);
  ValueCell* fetched = CmdFetchedCell();
  *fetched = ValueCell{};
  VarRefFetch(name, fetched, VariableParamOwner(p));
  return p;
}

bool CmdStoreVarParam(const CommandRefParam* p) {
  unsigned char name[32];
  VariableParamName(p, name);
  CmdMakeCurrentRef(p);
  ValueCell* store = CmdStoreCell();
  ValueCell* fetched = CmdFetchedCell();
  const bool elementCopy = VariableParamElement(p) != -1 && !IsArrayType(fetched->type);
  LastOSError = kNoErr;
  const bool assigned = VarRefAssign(name, store, VariableParamOwner(p));
  const bool stored = assigned && LastOSError == kNoErr;
  if (stored) {
    // A whole variable took the stored value over; what it held before
    // (shared with the fetched cell) is released with it.  An array's element
    // took a copy (the reference still names an element), so the stored value
    // is released here.
    if (CurrentLanguageTask()->currentRef.element != -1) ValueClear(store);
    else *store = ValueCell{};
    if (VariableParamElement(p) == -1 || elementCopy) ValueClear(fetched);
  } else {
    // Memory was short: the variable keeps its value, the new one goes.
    ValueClear(store);
    if (elementCopy) ValueClear(fetched);
  }
  *fetched = ValueCell{};
  return stored;
}

bool CmdGetVarParamLong(const CommandFrame* f, int16_t n, int32_t* out) {
  const CommandRefParam* p = CmdFetchVarParam(f, n);
  if (p == nullptr) return false;
  ValueCell* fetched = CmdFetchedCell();
  bool ok = true;
  switch (fetched->type) {
    case kValReal: *out = TruncateToLong(CellReal(*fetched)); break;
    case kValLong:
    case kValTime: *out = CellLong(*fetched); break;
    default: ok = false;
  }
  // Only an element copy is owned here; a whole variable's value is shared.
  if (VariableParamElement(p) != -1 && !IsArrayType(fetched->type)) ValueClear(fetched);
  *fetched = ValueCell{};
  return ok;
}

void CmdSetVarParamLong(const CommandFrame* f, int16_t n, int32_t value) {
  if (const CommandRefParam* p = CmdFetchVarParam(f, n)) StoreNumber(p, value);
}

void CmdSetVarParamReal(const CommandFrame* f, int16_t n, double value) {
  if (const CommandRefParam* p = CmdFetchVarParam(f, n)) StoreNumber(p, value);
}

void CmdSetVarParamBoolean(const CommandFrame* f, int16_t n, bool value) {
  if (const CommandRefParam* p = CmdFetchVarParam(f, n)) StoreCell(p, MakeBooleanCell(value));
}

void CmdSetVarParamTime(const CommandFrame* f, int16_t n, const CmdDateTime& t) {
  const CommandRefParam* p = CmdFetchVarParam(f, n);
  if (p == nullptr) return;
  ValueCell c;
  c.type = kValTime;
  SetCellLong(c, int32_t(t.hour) * 3600 + int32_t(t.minute) * 60 + t.second);
  StoreCell(p, c);
}

void CmdSetVarParamDate(const CommandFrame* f, int16_t n, const CmdDateTime& d) {
  const CommandRefParam* p = CmdFetchVarParam(f, n);
  if (p == nullptr) return;
  DateRec date{};
  date.day = d.day;
  date.month = d.month;
  date.year = d.year;
  StoreCell(p, MakeDateCell(date));
}

void CmdSetVarParamPString(const CommandFrame* f, int16_t n, TbxConstPString s) {
  const CommandRefParam* p = CmdFetchVarParam(f, n);
  if (p == nullptr) return;
  const ValueCell* fetched = CmdFetchedCell();
  ValueCell c;
  if (fetched->type == kValFixedString) {
    c = MakeFixedStringCell(CellCapacity(*fetched), s);
  } else {
    c.type = kValText;
    ValueSetStr255(s, &c);
  }
  StoreCell(p, c);
}

bool CmdAssignVarParam(const CommandFrame* f, int16_t n, const ValueCell* value) {
  const CommandRefParam* p = CmdFetchVarParam(f, n);
  if (p == nullptr) return false;
  ValueCell copy;
  LastOSError = kNoErr;
  ValueDuplicate(value, &copy);
  if (LastOSError != kNoErr) {
    // Only an element's copy is owned here; a whole variable's value is shared.
    ValueCell* fetched = CmdFetchedCell();
    if (VariableParamElement(p) != -1 && !IsArrayType(fetched->type)) ValueClear(fetched);
    *fetched = ValueCell{};
    return false;
  }
  return StoreCell(p, copy);
}
