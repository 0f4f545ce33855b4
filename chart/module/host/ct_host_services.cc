#include "chart/module/host/ct_host_services.h"

#include <cstring>

#include "chart/module/host/ct_call_host.h"
#include "chart/module/support/ct_memory.h"
#include "chart/neighbours/chart_neighbours.h"
#include "kernel/system/host_objects.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"

namespace {

// The dialog services read the object's name as a zero-terminated string.
void PutObjectName(PluginParamBlock* b, const char* name) {
  CtPutCString(b->name, int32_t(sizeof b->name), name);
}

PluginParamBlock Call(int32_t service, PluginParamBlock b) {
  CtCallHost(service, &b);
  return b;
}

PluginParamBlock TableBlock(int16_t table, int16_t field = 0) {
  PluginParamBlock b = CtNewBlock();
  b.number = table;
  b.subNumber = field;
  return b;
}

void CopyText(TbxPString out, const uint8_t* field, int32_t max) {
  if (out != nullptr) CtPutPString(out, 256, field, max);
}

// A value cell answered by the host as the module's typed value.
void CellToTypedValue(const ValueCell& cell, CtTypedValue* out) {
  *out = CtTypedValue{};
  switch (cell.type) {
    case kValReal:
      out->type = 1;
      out->real = CellReal(cell);
      break;
    case kValText:
      out->type = 2;
      out->textLength = CellTextLength(cell);
      out->handle = CellTextHandle(cell);
      break;
    case kValDate: {
      out->type = 4;
      const DateRec date = CellDate(cell);
      std::memcpy(out->date, &date, sizeof out->date);
      break;
    }
    case kValBoolean:
      out->type = 6;
      out->boolean = CellBoolean(cell);
      break;
    case kValLong:
      out->type = 9;
      out->longValue = CellLong(cell);
      break;
    case kValPicture:
      out->type = 3;
      out->handle = CellDataHandle(cell);
      break;
    case kValTime:
      out->type = 11;
      out->longValue = CellLong(cell);
      break;
    case kValString:
      out->type = 0;
      CtPutPString(out->string, 256, cell.payload, 255);
      break;
    case kValFixedString:
      out->type = 0;
      CtPutPString(out->string, 256, cell.payload + 2, 255);
      break;
    default: out->type = -1; break;
  }
}

// Services 31 and 84: the host stores a value cell into the registered
// buffer named by long1.
int16_t EvaluateInto(int32_t service, TbxHandle handle, CtTypedValue* out) {
  const int16_t prepared = CtHostPrepareData();
  ValueCell cell;
  ScopedHostObject buffer(HostObjectKind::kValueCell, &cell, int32_t(sizeof cell));
  PluginParamBlock b = CtNewBlock();
  b.pointer = handle.id;
  b.paramA = int32_t(buffer.id());
  b = Call(service, b);
  if (b.result != 0) return b.result;
  CellToTypedValue(cell, out);
  return prepared;
}

TbxHandle TextHandle(const char* text, int32_t length) {
  if (length < 0) length = 0;
  TbxHandle h = TbxHandleNew(length);
  if (h && length > 0) {
    TbxHandleLock(h);
    std::memcpy(TbxHandleDeref(h), text, size_t(length));
    TbxHandleUnlock(h);
  }
  return h;
}

}  // namespace

// ---- Database services -----------------------------------------------------

bool CtHostHasVirtualStructure() { return uint8_t(Call(301, CtNewBlock()).paramA) != 0; }

int16_t CtHostVirtualToTable(int16_t position) { return Call(302, TableBlock(position)).number; }

int16_t CtHostVirtualToField(int16_t* table, int16_t position) {
  const PluginParamBlock b = Call(303, TableBlock(*table, position));
  *table = b.number;
  return b.subNumber;
}

int16_t CtHostTableToVirtual(int16_t table) { return Call(382, TableBlock(table)).number; }

int16_t CtHostFieldToVirtual(int16_t table, int16_t field) {
  return Call(383, TableBlock(table, field)).subNumber;
}

int16_t CtHostFirstRecord(int16_t table) { return Call(8, TableBlock(table)).result; }
int16_t CtHostNextRecord(int16_t table) { return Call(3, TableBlock(table)).result; }

int16_t CtHostRecordsInSelection(int16_t table, int32_t* out) {
  const PluginParamBlock b = Call(6, TableBlock(table));
  if (b.result == 0) *out = b.paramA;
  return b.result;
}

int16_t CtHostSelectedRecordPosition(int16_t table, int32_t* out) {
  const PluginParamBlock b = Call(51, TableBlock(table));
  if (b.result == 0) *out = b.paramA;
  return b.result;
}

int16_t CtHostGotoSelectedRecord(int16_t table, int32_t position) {
  PluginParamBlock b = TableBlock(table);
  b.longIn = position;
  b.flagA = 1;
  b.flagB = 0;
  return Call(5, b).result;
}

int16_t CtHostQuery(int16_t table) { return Call(14, TableBlock(table)).result; }
int16_t CtHostOrderBy(int16_t table) { return Call(13, TableBlock(table)).result; }

int16_t CtHostCountTables(int16_t* out) {
  const PluginParamBlock b = Call(9, CtNewBlock());
  if (b.result == 0) *out = int16_t(b.paramA);
  return b.result;
}

int16_t CtHostCountFields(int16_t table, int16_t* out) {
  PluginParamBlock b = TableBlock(table);
  b.paramD = kCtVirtualStructureMark;
  b = Call(10, b);
  if (b.result == 0) *out = int16_t(b.paramA);
  return b.result;
}

int16_t CtHostTableName(int16_t table, bool* hidden, TbxPString name) {
  PluginParamBlock b = TableBlock(table);
  b.paramD = kCtVirtualStructureMark;
  b = Call(11, b);
  if (hidden != nullptr) *hidden = b.paramA != 1;
  if (b.result == 0) CopyText(name, b.text, 255);
  return b.result;
}

int16_t CtHostFieldLength(int16_t table, int16_t field, int16_t* out) {
  const PluginParamBlock b = Call(12, TableBlock(table, field));
  if (b.result == 0) *out = int16_t(b.paramB);
  return b.result;
}

int16_t CtHostFieldType(int16_t table, int16_t field, int16_t* out) {
  const PluginParamBlock b = Call(12, TableBlock(table, field));
  if (b.result == 0) *out = int16_t(b.paramA);
  return b.result;
}

int16_t CtHostFieldInfo(int16_t table, int16_t field, int16_t* type, int32_t* flags,
                        TbxPString name, bool virtualStructure) {
  PluginParamBlock b = TableBlock(table, field);
  b.paramD = virtualStructure ? kCtVirtualStructureMark : 0;
  b = Call(12, b);
  if (b.result != 0) return b.result;
  if (type != nullptr) *type = int16_t(b.paramA);
  if (flags != nullptr) *flags = b.paramD;
  CopyText(name, b.text, 255);
  return 0;
}

int16_t CtHostGetFieldValue(int16_t table, int16_t field, CtTypedValue* out) {
  const PluginParamBlock b = Call(-17, TableBlock(table, field));
  if (b.result != 0) return b.result;
  *out = CtTypedValue{};
  out->type = int16_t(b.paramA);
  switch (out->type) {
    case 0: CtPutPString(out->string, 256, b.text, 255); break;
    case 1: out->real = b.real; break;
    case 2:
      out->textLength = b.valueLength;
      out->handle = TbxHandle{b.valueHandle};
      break;
    case 3:
    case 30: out->handle = TbxHandle{b.valueHandle}; break;
    case 4: std::memcpy(out->date, b.date, sizeof out->date); break;
    case 6: out->boolean = uint8_t(b.shortOut != 0); break;
    case 8: out->integer = b.shortOut; break;
    case 9:
    case 11: out->longValue = b.longOut; break;
    default: break;
  }
  return 0;
}

int16_t CtHostGetFieldHandle(int16_t table, int16_t field, TbxHandle* out) {
  const PluginParamBlock b = Call(17, TableBlock(table, field));
  *out = b.result == 0 ? TbxHandle{b.valueHandle} : TbxHandle{};
  return b.result;
}

int16_t CtHostSetFieldHandle(int16_t table, int16_t field, TbxHandle value) {
  // The host writes with its own port current and unclipped.
  const TbxPort saved = TbxPortGet();
  PluginParamBlock b = TableBlock(table, field);
  b.valueHandle = value.id;
  b.valueLength = 1;
  b = Call(18, b);
  TbxPortSet(saved);
  return b.result;
}

int16_t CtHostFieldChooser(int32_t optionA, int32_t optionB, int16_t* table, int16_t* field) {
  const bool withTable = *table <= 0;
  PluginParamBlock b = TableBlock(*table);
  b.paramA = optionA;
  b.paramB = optionB;
  b = Call(withTable ? 49 : 48, b);
  if (b.result != 0) return b.result;
  if (withTable) *table = b.number;
  *field = b.subNumber;
  return 0;
}

int16_t CtHostParseFieldReference(const uint8_t* reference, int16_t* table, int16_t* field) {
  PluginParamBlock b = CtNewBlock();
  CtPutPString(b.text, int32_t(sizeof b.text), reference, 247);
  b = Call(50, b);
  if (b.result == 0) {
    *table = b.number;
    *field = b.subNumber;
  }
  return b.result;
}

int16_t CtHostPrepareData() {
  Call(65, CtNewBlock());
  return 0;
}

// ---- Language and process services ------------------------------------------

int16_t CtHostExecute(const char* text, int32_t length) {
  TbxHandle statement = TextHandle(text, length);
  if (!statement) return TbxMemoryError();
  PluginParamBlock b = CtNewBlock();
  b.pointer = statement.id;
  b = Call(30, b);
  TbxHandleDispose(statement);
  return b.result;
}

int16_t CtHostEvaluate(const char* text, int32_t length, CtTypedValue* out) {
  TbxHandle expression = TextHandle(text, length);
  if (!expression) return TbxMemoryError();
  const int16_t error = EvaluateInto(31, expression, out);
  TbxHandleDispose(expression);
  return error;
}

int16_t CtHostVariableValue(TbxHandle reference, CtTypedValue* out) {
  return EvaluateInto(84, reference, out);
}

int16_t CtHostSetWindowTitle(uint32_t window, const uint8_t* title) {
  PluginParamBlock b = CtNewBlock();
  b.pointer = window;
  CtPutPString(b.text, int32_t(sizeof b.text), title, 247);
  return Call(66, b).result;
}

int16_t CtHostTokenize(TbxHandle text, TbxHandle* out) {
  PluginParamBlock b = CtNewBlock();
  b.pointer = text.id;
  b = Call(82, b);
  *out = b.result == 0 ? TbxHandle{uint32_t(b.paramA)} : TbxHandle{};
  return b.result;
}

int16_t CtHostTokensToText(TbxHandle tokens, TbxHandle* out) {
  PluginParamBlock b = CtNewBlock();
  b.paramA = int32_t(tokens.id);
  b = Call(116, b);
  *out = b.result == 0 ? TbxHandle{b.pointer} : TbxHandle{};
  return b.result;
}

int16_t CtHostConvertTokens(TbxHandle tokens) {
  PluginParamBlock b = CtNewBlock();
  b.pointer = tokens.id;
  return Call(162, b).result;
}

int16_t CtHostWindowProcess(uint32_t window, int32_t* out) {
  PluginParamBlock b = CtNewBlock();
  b.pointer = window;
  b = Call(90, b);
  if (b.result == 0) *out = b.paramA;
  return b.result;
}

int16_t CtHostCurrentProcess(int32_t* out) {
  const PluginParamBlock b = Call(91, CtNewBlock());
  if (b.result == 0) *out = b.paramA;
  return b.result;
}

int16_t CtHostMethodNumber(const uint8_t* name, int32_t* out) {
  PluginParamBlock b = CtNewBlock();
  CtPutPString(b.text, int32_t(sizeof b.text), name, 247);
  b = Call(117, b);
  *out = b.result == 0 ? b.paramA : 0;
  return b.result;
}

int16_t CtHostCallMethod(int32_t method, uint32_t cellsId, int32_t count) {
  PluginParamBlock b = CtNewBlock();
  b.paramA = method;
  b.pointer = cellsId;
  b.paramB = cellsId == 0 ? -1 : count;
  return Call(118, b).result;
}

int16_t CtHostNextEvent(void* out, uint16_t mask, int32_t ticks) {
  constexpr int32_t kRecordSize = 16;
  const TbxHandle record = CtNewHandleLocked(kRecordSize);
  if (!record) return -1;
  PluginParamBlock b = CtNewBlock();
  b.pointer = record.id;
  b.paramA = mask;
  b.paramB = ticks;
  b.paramC = 0;
  b = Call(361, b);
  int16_t answer = -1;
  if (b.result == 0) answer = b.paramD != 0 ? 1 : 0;
  if (answer == 1) std::memcpy(out, CtHandleData(record), kRecordSize);
  CtDisposeHandle(record);
  return answer;
}

int32_t CtHostToolbarHeight() {
  const PluginParamBlock b = Call(178, CtNewBlock());
  return b.result == -1 ? 0 : b.paramA;
}

int16_t CtHostToolbarUpdate(int32_t mode) {
  PluginParamBlock b = CtNewBlock();
  b.paramA = mode;
  return Call(179, b).result;
}

int16_t CtHostToolbarDraw(const uint8_t name[81], int32_t value) {
  PluginParamBlock b = CtNewBlock();
  std::memcpy(b.name, name, 81);
  b.paramA = value;
  return Call(305, b).result;
}

// ---- Services this host does not serve -----------------------------------------
// The host answers them as not served or by doing nothing; the module reads
// them as "not available" and never asks the host's unset fields.

int16_t CtHostRequest80() { return 0; }

int16_t CtHostRequest100(const uint8_t* name, TbxHandle* out) {
  PluginParamBlock b = CtNewBlock();
  CtPutPString(b.text, int32_t(sizeof b.text), name, 247);
  b = Call(100, b);
  *out = b.result == 0 ? TbxHandle{b.pointer} : TbxHandle{};
  return b.result;
}

int16_t CtHostRequest101(const uint8_t* name, int32_t a, int32_t b2, TbxHandle h, int32_t c) {
  PluginParamBlock b = CtNewBlock();
  CtPutPString(b.text, int32_t(sizeof b.text), name, 247);
  b.paramD = a;
  b.paramC = b2;
  b.pointer = h.id;
  b.paramB = c;
  return Call(101, b).result;
}

bool CtHostRequest127(const uint8_t*, int32_t, int32_t) { return false; }

// ---- Dialog services --------------------------------------------------------

int32_t CtHostNewDialogContext() { return Call(200, CtNewBlock()).paramA; }

int32_t CtHostOpenDialog(const char* formName, const uint8_t* title, int32_t optionA,
                         int16_t optionB, int32_t optionC, uint8_t optionD, int32_t optionE) {
  PluginParamBlock b = CtNewBlock();
  CtPutCString(b.text, int32_t(sizeof b.text), formName);
  CtPutPString(b.name, int32_t(sizeof b.name), title, 81);
  b.paramB = optionA;
  b.shortOut = optionB;
  b.paramC = optionC;
  b.flagA = optionD;
  b.paramD = optionE;
  b = Call(201, b);
  return b.result == 0 ? b.paramA : 0;
}

int16_t CtHostCloseDialog(int32_t dialog) {
  PluginParamBlock b = CtNewBlock();
  b.paramA = dialog;
  return Call(202, b).result;
}

bool CtHostDialogStep(int32_t dialog, TbxPString hit, bool* cancelled) {
  PluginParamBlock b = CtNewBlock();
  b.paramA = dialog;
  b = Call(203, b);
  if (hit != nullptr) CtPutPString(hit, 256, b.name, 81);
  *cancelled = b.flagA != 0;
  // A dialog the host cannot step is over: the module never loops on it.
  return b.result != 0 || b.flagB != 0;
}

namespace {

PluginParamBlock DialogBlock(int32_t dialog, const char* name) {
  PluginParamBlock b = CtNewBlock();
  b.paramA = dialog;
  PutObjectName(&b, name);
  return b;
}

}  // namespace

int16_t CtHostEnableObject(int32_t dialog, const char* name, bool enable) {
  PluginParamBlock b = DialogBlock(dialog, name);
  b.flagA = enable ? 1 : 0;
  return Call(204, b).result;
}

int16_t CtHostEnableObjects(int32_t dialog, const char* name, bool enable) {
  PluginParamBlock b = DialogBlock(dialog, name);
  b.flagA = enable ? 1 : 0;
  return Call(251, b).result;
}

int16_t CtHostResetVariable(int32_t dialog, const char* name) {
  PluginParamBlock b = DialogBlock(dialog, name);
  b.paramB = 5;
  return Call(252, b).result;
}

int32_t CtHostGetDialogLong(int32_t dialog, const char* name) {
  return Call(207, DialogBlock(dialog, name)).longOut;
}

int16_t CtHostSetDialogLong(int32_t dialog, const char* name, int32_t value) {
  PluginParamBlock b = DialogBlock(dialog, name);
  b.longOut = value;
  return Call(208, b).result;
}

double CtHostGetDialogReal(int32_t dialog, const char* name) {
  return Call(209, DialogBlock(dialog, name)).real;
}

int16_t CtHostSetDialogReal(int32_t dialog, const char* name, double value) {
  PluginParamBlock b = DialogBlock(dialog, name);
  b.real = value;
  return Call(210, b).result;
}

int16_t CtHostGetDialogString(int32_t dialog, const char* name, TbxPString out) {
  const PluginParamBlock b = Call(211, DialogBlock(dialog, name));
  CopyText(out, b.text, 255);
  return b.result;
}

int16_t CtHostSetDialogString(int32_t dialog, const char* name, const uint8_t* value) {
  PluginParamBlock b = DialogBlock(dialog, name);
  CtPutPString(b.text, int32_t(sizeof b.text), value, 255);
  return Call(212, b).result;
}

bool CtHostNameEquals(const uint8_t* text, const char* name) {
  PluginParamBlock b = DialogBlock(0, name);
  CtPutPString(b.text, int32_t(sizeof b.text), text, 255);
  return Call(214, b).flagA != 0;
}

int16_t CtHostEnterDialog(int32_t dialog, int32_t* saved) {
  PluginParamBlock b = CtNewBlock();
  b.paramA = dialog;
  b = Call(215, b);
  *saved = b.paramB;
  return b.result;
}

int16_t CtHostLeaveDialog(int32_t dialog, int32_t saved) {
  PluginParamBlock b = CtNewBlock();
  b.paramA = dialog;
  b.paramB = saved;
  return Call(216, b).result;
}

int16_t CtHostShowObject(int32_t dialog, const char* name, bool visible) {
  PluginParamBlock b = DialogBlock(dialog, name);
  b.paramB = visible ? 1 : 0;
  return Call(232, b).result;
}

int32_t CtHostArrayCount(int32_t dialog, const char* name) {
  return Call(242, DialogBlock(dialog, name)).paramB;
}

int16_t CtHostRedrawObject(int32_t dialog, const char* name) {
  return Call(244, DialogBlock(dialog, name)).result;
}

namespace {

// 249 and 250 read a length-prefixed text at the registered address long1.
PluginParamBlock TextAlert(int32_t service, const uint8_t* text) {
  uint8_t copy[256];
  CtPutPString(copy, 256, text, 255);
  ScopedHostObject registered(HostObjectKind::kBuffer, copy, int32_t(sizeof copy));
  PluginParamBlock b = CtNewBlock();
  b.paramA = int32_t(registered.id());
  return Call(service, b);
}

}  // namespace

int16_t CtHostAlert(const uint8_t* text) { return TextAlert(249, text).result; }

bool CtHostConfirm(const uint8_t* text) { return uint8_t(TextAlert(250, text).paramB) != 0; }

bool CtHostDialogStepEvent(int32_t dialog, uint32_t eventId, TbxPString hit, bool* cancelled) {
  PluginParamBlock b = CtNewBlock();
  b.paramA = dialog;
  b.paramB = int32_t(eventId);
  b.paramC = int32_t(TbxFourCC("MACH"));
  b = Call(203, b);
  if (hit != nullptr) CtPutPString(hit, 256, b.name, 81);
  *cancelled = b.flagA != 0;
  return b.result != 0 || b.flagB != 0;
}

int16_t CtHostSetVariableReal(int32_t dialog, const char* name, double value) {
  PluginParamBlock b = DialogBlock(dialog, name);
  b.paramB = 1;
  b.real = value;
  return Call(252, b).result;
}

int16_t CtHostSetVariableCell(int32_t dialog, const char* name, uint32_t cellId) {
  PluginParamBlock b = DialogBlock(dialog, name);
  b.pointer = cellId;
  return Call(206, b).result;
}

int16_t CtHostSetDialogPicture(int32_t dialog, const char* name, int16_t pictureId) {
  TbxHandle resource = TbxResourceGet(TbxFourCC("PICT"), pictureId);
  if (!resource) return TbxResourceError();
  TbxHandle copy = TbxHandleDuplicate(resource);
  TbxResourceRelease(resource);
  if (!copy) return TbxMemoryError();
  PluginParamBlock b = DialogBlock(dialog, name);
  b.pointer = copy.id;
  b = Call(213, b);
  TbxHandleDispose(copy);
  return b.result;
}

int16_t CtHostGetArrayString(int32_t dialog, const char* name, int32_t element, TbxPString out) {
  PluginParamBlock b = DialogBlock(dialog, name);
  b.paramB = element;
  b = Call(218, b);
  CopyText(out, b.text, 255);
  return b.result;
}

int32_t CtHostGetArrayNumber(int32_t dialog, const char* name, int32_t element) {
  PluginParamBlock b = DialogBlock(dialog, name);
  b.paramB = element;
  return Call(219, b).paramC;
}

int16_t CtHostSetItemNumber(int32_t dialog, const char* name, int32_t value) {
  PluginParamBlock b = DialogBlock(dialog, name);
  b.longOut = value;
  b.paramC = int32_t(TbxFourCC("MACH"));
  return Call(221, b).result;
}

int16_t CtHostFillFromResource(int32_t dialog, const char* name, TbxResType type, int16_t id) {
  PluginParamBlock b = DialogBlock(dialog, name);
  b.paramB = int32_t(type);
  b.paramC = id;
  return Call(223, b).result;
}

int16_t CtHostFillTableList(int32_t dialog, const char* name, bool virtualStructure) {
  PluginParamBlock b = DialogBlock(dialog, name);
  b.paramD = virtualStructure ? kCtVirtualStructureMark : 0;
  return Call(224, b).result;
}

int16_t CtHostFillFieldList(int16_t table, int32_t dialog, const char* name, const char* typeFilter,
                            bool virtualStructure) {
  // The filter travels as a registered zero-terminated string.
  char filter[64] = {0};
  if (typeFilter != nullptr) std::strncpy(filter, typeFilter, sizeof filter - 1);
  ScopedHostObject registered(HostObjectKind::kBuffer, filter, int32_t(sizeof filter));
  PluginParamBlock b = DialogBlock(dialog, name);
  b.number = table;
  b.paramB = typeFilter != nullptr ? int32_t(registered.id()) : 0;
  b.paramD = virtualStructure ? kCtVirtualStructureMark : 0;
  return Call(225, b).result;
}

int16_t CtHostRetainDialog(int32_t dialog) {
  PluginParamBlock b = CtNewBlock();
  b.paramA = dialog;
  return Call(226, b).result;
}

int16_t CtHostReleaseDialog(int32_t dialog) {
  PluginParamBlock b = CtNewBlock();
  b.paramA = dialog;
  return Call(227, b).result;
}

int16_t CtHostNewFixedArray(int32_t dialog, const char* name) {
  return Call(228, DialogBlock(dialog, name)).result;
}

int16_t CtHostAppendToArray(int32_t dialog, const char* name, int32_t maximum,
                            const uint8_t* text) {
  PluginParamBlock b = DialogBlock(dialog, name);
  b.paramB = maximum;
  CtPutPString(b.text, int32_t(sizeof b.text), text, 255);
  return Call(229, b).result;
}

int16_t CtHostSetDialogDate(int32_t dialog, const char* name, const int16_t date[3]) {
  PluginParamBlock b = DialogBlock(dialog, name);
  std::memcpy(b.date, date, sizeof b.date);
  return Call(230, b).result;
}

int16_t CtHostGetDialogDate(int32_t dialog, const char* name, int16_t date[3]) {
  const PluginParamBlock b = Call(231, DialogBlock(dialog, name));
  std::memcpy(date, b.date, sizeof b.date);
  return b.result;
}

int32_t CtHostDialogShortValue(int32_t dialog) {
  PluginParamBlock b = CtNewBlock();
  b.paramA = dialog;
  return Call(234, b).paramB;
}

bool CtHostDialogInfo(int32_t dialog, int32_t a, int32_t c, TbxPString first, TbxPString second) {
  PluginParamBlock b = CtNewBlock();
  b.paramA = dialog;
  b.paramB = a;
  b.longOut = c;
  b = Call(237, b);
  CopyText(first, b.name, 80);
  CopyText(second, b.text, 80);
  return b.paramA == b.paramD;
}

int16_t CtHostNewLongArray(int32_t dialog, const char* name) {
  return Call(239, DialogBlock(dialog, name)).result;
}

int16_t CtHostSetArrayElement(int32_t dialog, const char* name, int32_t at, int32_t value) {
  PluginParamBlock b = DialogBlock(dialog, name);
  b.paramB = at;
  b.paramC = value;
  return Call(240, b).result;
}

int16_t CtHostFillFromText(int32_t dialog, const char* name, TbxHandle text, int32_t count) {
  PluginParamBlock b = DialogBlock(dialog, name);
  b.pointer = text.id;
  b.paramB = count;
  return Call(241, b).result;
}

int16_t CtHostDeleteArrayElements(int32_t dialog, const char* name, int16_t first, int16_t count) {
  PluginParamBlock b = DialogBlock(dialog, name);
  b.paramB = first < 1 ? 1 : first;
  b.paramC = count;
  return Call(243, b).result;
}

// ---- Publications ------------------------------------------------------------------

int16_t CtHostPublish(const uint8_t*, TbxHandle) { return -1; }
int16_t CtHostUnpublish(const uint8_t*) { return -1; }
int16_t CtHostSubscribe(const uint8_t*, TbxHandle* out) {
  *out = {};
  return -1;
}
int16_t CtHostUnsubscribe(const uint8_t*) { return -1; }
bool CtHostPublicationExists(const uint8_t*) { return false; }
bool CtHostSubscriptionChanged(const uint8_t*) { return false; }
int16_t CtHostPublicationName(int16_t, TbxPString out) {
  out[0] = 0;
  return -1;
}
int16_t CtHostUpdatePublication(const uint8_t*, TbxHandle) { return -1; }

// ---- Printing -------------------------------------------------------------------

// The platform prints through its stand-in printer with no session of its
// own to open or close: its printing error stays 0.
int16_t CtHostOpenPrinting() {
  Call(104, CtNewBlock());
  return 0;
}

int16_t CtHostClosePrinting() {
  Call(105, CtNewBlock());
  return 0;
}

int16_t CtHostPageSetup(TbxHandle* out) {
  *out = {};
  const PluginParamBlock opened = Call(556, CtNewBlock());
  PluginParamBlock b = CtNewBlock();
  b.paramA = -2;
  b.paramB = -2;
  b = Call(130, b);
  int16_t error = 0;
  if (b.result == 0 && CtIsHandle(TbxHandle{b.pointer})) {
    *out = PrintRecordCopy(TbxHandle{b.pointer});
    if (!*out) error = TbxMemoryError();
  } else {
    *out = NewPrintRecord();
    if (!*out) error = TbxMemoryError();
  }
  if (opened.result == 0 && opened.paramB != 0) Call(557, CtNewBlock());
  return error;
}
