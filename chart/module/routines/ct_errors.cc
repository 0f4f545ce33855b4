#include "chart/module/routines/ct_errors.h"

#include <cstring>

#include "chart/module/entry/ct_globals.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/support/ct_memory.h"
#include "kernel/system/host_objects.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int32_t kHeaderBytes = int32_t(offsetof(CtErrorTable, entries));

// The table's entries as far as its handle holds them.
CtErrorTable* Table(int32_t* count) {
  *count = 0;
  if (gCtGlobals == nullptr) return nullptr;
  TbxHandle h = gCtGlobals->errorTable;
  const int32_t size = CtHandleSize(h);
  if (size < kHeaderBytes) return nullptr;
  auto* table = static_cast<CtErrorTable*>(CtHandleData(h));
  const int32_t room = (size - kHeaderBytes) / int32_t(sizeof(CtErrorEntry));
  *count = table->count < 0 ? 0 : (table->count > room ? room : table->count);
  return table;
}

int32_t Find(const CtErrorTable* table, int32_t count, int32_t process) {
  for (int32_t i = 0; i < count; ++i)
    if (table->entries[i].process == process) return i;
  return -1;
}

int32_t TableBytes(int32_t count) { return kHeaderBytes + count * int32_t(sizeof(CtErrorEntry)); }

}  // namespace

TbxHandle CtNewErrorTable() { return CtNewHandleLocked(kHeaderBytes); }

void CtRecordError(int16_t error) {
  // A success with no entry in the table has nothing to remove: the host
  // need not be asked which process runs.
  int32_t entries = 0;
  if (error == 0 && (Table(&entries) == nullptr || entries == 0)) return;
  int32_t process = 0;
  if (CtHostCurrentProcess(&process) != 0) return;
  int32_t count = 0;
  CtErrorTable* table = Table(&count);
  if (table == nullptr) return;
  const int32_t at = Find(table, count, process);
  if (at >= 0 && error != 0) {
    table->entries[at].error = error;
  } else if (at >= 0) {
    std::memmove(&table->entries[at], &table->entries[at + 1],
                 size_t(count - at - 1) * sizeof(CtErrorEntry));
    table->count = count - 1;
    CtSetHandleSize(gCtGlobals->errorTable, TableBytes(count - 1));
  } else if (error != 0) {
    CtSetHandleSize(gCtGlobals->errorTable, TableBytes(count + 1));
    if (CtHandleSize(gCtGlobals->errorTable) != TableBytes(count + 1)) return;
    table = static_cast<CtErrorTable*>(CtHandleData(gCtGlobals->errorTable));
    table->entries[count] = {process, error};
    table->count = count + 1;
  }
}

int16_t CtProcessLastError() {
  int16_t code = gCtGlobals != nullptr ? gCtGlobals->lastError : 0;
  int32_t process = 0;
  if (CtHostCurrentProcess(&process) != 0) return code;
  int32_t count = 0;
  const CtErrorTable* table = Table(&count);
  if (table == nullptr) return code;
  const int32_t at = Find(table, count, process);
  if (at >= 0) code = table->entries[at].error;
  return code;
}

void CtErrorText(int16_t code, TbxPString out) {
  out[0] = 0;
  if (code >= 1 && code <= kCtLastErrorText) TbxStringListGetItem(out, kCtErrorTextsList, code);
}

void CtLastError(void** params, int32_t* result) {
  const int16_t code = CtProcessLastError();
  if (params != nullptr && params[0] != nullptr)
    CtErrorText(code, static_cast<uint8_t*>(params[0]));
  if (result != nullptr) *result = code;
}

void CtCallErrorMethod(int16_t error) {
  if (gCtGlobals == nullptr || gCtGlobals->errorMethod[0] == 0) return;
  int32_t method = 0;
  if (CtHostMethodNumber(gCtGlobals->errorMethod, &method) != 0 || method <= 0) return;
  // Cell 0 takes the method's result; cells 1 to 3 are its parameters.
  ValueCell cells[4];
  SetCellLong(cells[1], int32_t(gCtGlobals->currentArea.id));
  cells[1].type = kValLong;
  SetCellLong(cells[2], error);
  cells[2].type = kValLong;
  cells[3].type = kValString;
  CtErrorText(error, cells[3].payload);
  ScopedHostObject list(HostObjectKind::kValueCell, cells, int32_t(sizeof cells));
  if (list.id() != 0) CtHostCallMethod(method, list.id(), 3);
}

int16_t CtAutoSaveErrorDialog(int16_t tried) {
  static const char* const kChoices[] = {"vPict", "vData", "vFile"};
  const TbxPort port = TbxPortGet();
  CtHostNewDialogContext();
  const uint8_t noTitle[] = {0};
  const int32_t dialog =
      CtHostOpenDialog("ct_AutoSaveError", noTitle, 1, 1, kCtModalDialogKind, 0, 0);
  if (dialog == 0) {
    TbxPortSet(port);
    return 0;
  }
  int first = -1;
  for (int i = 0; i < 3; ++i) {
    const bool open = (tried & (1 << i)) == 0;
    CtHostEnableObject(dialog, kChoices[i], open);
    if (open && first < 0) first = i;
  }
  if ((tried & 3) == 3) first = 2;
  if (first >= 0) CtHostSetDialogLong(dialog, kChoices[first], 1);
  bool cancelled = false;
  while (!CtHostDialogStep(dialog, nullptr, &cancelled)) {
  }
  int16_t choice = 0;
  if (!cancelled) {
    if (CtHostGetDialogLong(dialog, "vPict") == 1) choice = 1;
    else if (CtHostGetDialogLong(dialog, "vData") == 1) choice = 2;
    else if (CtHostGetDialogLong(dialog, "vFile") == 1) choice = 4;
  }
  CtHostCloseDialog(dialog);
  TbxPortSet(port);
  return choice;
}
