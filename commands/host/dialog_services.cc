#include "commands/host/dialog_services.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/builtin/alert_commands.h"
#include "commands/host/dialog_routing.h"
#include "commands/host/method_support_services.h"
#include "kernel/system/host_objects.h"
#include "kernel/system/win32_utils_shell.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_events.h"
#include "language/dialogs/dialog_objects.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_positions.h"
#include "language/dialogs/dialog_registered.h"
#include "language/dialogs/dialog_step.h"
#include "language/values/value_arrays.h"
#include "language/values/value_cell.h"
#include "language/variables/language_task.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_toolbox_windows.h"
#include "processes/event_queues.h"
#include "processes/process_events.h"
#include "processes/process_globals.h"
#include "processes/process_table.h"
#include "processes/task_user.h"
#include "resources/runtime/alerts.h"
#include "shell/app/process_end.h"
#include "shell/windows/window_forwarders.h"

namespace {

// ---- the dialog reference and the block's names ----

// The mode each dialog was opened in, by id: the context has no field for
// it and only the closing services ask.
std::unordered_map<uint32_t, int16_t>& Modes() {
  static std::unordered_map<uint32_t, int16_t> modes;
  return modes;
}

// 258, 259: the 32-bit value a caller binds to a dialog, kept by id (the
// context has no field for it); 0 until one is stored.
std::unordered_map<uint32_t, int32_t>& BoundValues() {
  static std::unordered_map<uint32_t, int32_t> values;
  return values;
}

// The live context paramA names; otherwise the service refuses (-1).
DialogContext* DialogOf(PluginParamBlock* block, uint32_t id) {
  DialogContext* context = DialogFromId(id);
  if (context == nullptr) block->result = -1;
  return context;
}
DialogContext* DialogOf(PluginParamBlock* block) {
  return DialogOf(block, uint32_t(block->paramA));
}

// The zero-terminated name at name, cut to 31 characters.
struct BlockName {
  explicit BlockName(const PluginParamBlock* block) {
    size_t n = 0;
    while (n < 31 && block->name[n] != 0) ++n;
    std::memcpy(text, block->name, n);
    text[n] = 0;
  }
  char text[32] = {};
};

void PutPName(uint8_t* out, size_t room, TbxConstPString name) {
  const size_t n = std::min<size_t>(name[0], room - 1);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, name + 1, n);
}

bool Quitting() {
  return AppQuitting != 0 || QuitRequested != 0 || CurrentLanguageTask()->abortRequested != 0;
}

// ---- dialogs and their windows ----

void ServeNewDialog(PluginParamBlock* block, bool fresh) {
  DialogContext* context = NewDialogContext(fresh);
  block->paramA = context != nullptr ? int32_t(DialogIdOf(context)) : 0;
}
void ServeNewOwnDialog(PluginParamBlock* block) { ServeNewDialog(block, true); }
void ServeNewSharedDialog(PluginParamBlock* block) { ServeNewDialog(block, false); }

// 201: the form named in text (zero-terminated) in a new window.
void ServeOpenDialog(PluginParamBlock* block) {
  DialogContext* given = nullptr;
  if (block->paramD != 0 && (given = DialogOf(block, uint32_t(block->paramD))) == nullptr) {
    block->paramA = 0;
    return;
  }
  unsigned char formName[256] = {};
  while (formName[0] < 254 && block->text[formName[0]] != 0) {
    formName[formName[0] + 1] = block->text[formName[0]];
    ++formName[0];
  }
  unsigned char title[256] = {};
  PutPName(title, 82, block->name);
  TbxRect rect{0, 0, 0, 0};
  if (const void* r = HostObjectResolveRead(uint32_t(block->paramB), HostObjectKind::kRect,
                                            int32_t(sizeof(TbxRect))))
    std::memcpy(&rect, r, sizeof rect);
  const bool keepHidden = block->flagB != 0 && uint32_t(block->longOut) == kDialogLayerSignature;
  DialogContext* context = OpenDialogByPName(formName, title, rect, int16_t(block->paramC & 0xFFFF),
                                             0, block->flagA != 0, given, keepHidden);
  block->paramA = context != nullptr ? int32_t(DialogIdOf(context)) : 0;
  if (context != nullptr) Modes()[DialogIdOf(context)] = block->shortOut;
}

void LeaveHeldFrames(DialogContext* context);

void ForgetDialog(DialogContext* context) {
  // Frames a caller entered (215) and never left would keep the process in
  // the dialog's variables after they are gone.
  LeaveHeldFrames(context);
  ForgetEventFilter(DialogIdOf(context));
  Modes().erase(DialogIdOf(context));
  BoundValues().erase(DialogIdOf(context));
  UnregisterDialogContext(context);
}

// 202, 336: the context goes; its window with it.
void ServeReleaseDialog(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  ForgetDialog(context);
  CloseDialogContext(context, false);
}

// Where the window stands is remembered unless the process is quitting or
// the dialog was opened never to remember it (mode 1).
void RememberPosition(DialogContext* context) {
  const auto mode = Modes().find(DialogIdOf(context));
  if (Quitting() || (mode != Modes().end() && mode->second == 1)) return;
  SaveDialogPosition(context, nullptr);
}

// A dialog that closes no longer takes the host's events: its event filter
// and its place among the registered dialogs go.
void LeaveHostEvents(DialogContext* context) {
  ForgetEventFilter(DialogIdOf(context));
  UnregisterDialogContext(context);
}

// 359: position remembered, form closed, window disposed.
void ServeCloseRemembering(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  RememberPosition(context);
  LeaveHostEvents(context);
  CloseDialogWindow(context);
}

// 448: the same, the window kept for the caller.
void ServeCloseKeepingWindow(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  RememberPosition(context);
  LeaveHostEvents(context);
  StopDialogContext(context);
  if (DialogEntryFields* fields = DialogFields(context)) fields->window = 0;
}

// 363: form closed, window disposed, nothing remembered.
void ServeCloseWindow(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  LeaveHostEvents(context);
  CloseDialogWindow(context);
}

// 203: one pass of the modal loop.
void ServeDialogStep(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  taskuser* task = CurrentTaskUser;
  // Without a router no plug-in is being called for during the step.
  const bool clearPlugin = block->paramB == 0 && task != nullptr;
  const int16_t savedPlugin = task != nullptr ? task->host.currentPluginIndex : 0;
  if (clearPlugin) task->host.currentPluginIndex = 0;
  unsigned char hit[32] = {};
  bool cancelled = false;
  bool ended = false;
  {
    const RoutedDialogTurn routed(context, uint32_t(block->paramB));
    ended = DialogStep(context, hit, &cancelled, nullptr);
  }
  // The step may have switched processes and back: the task is the same.
  if (clearPlugin) task->host.currentPluginIndex = savedPlugin;
  block->flagB = ended ? 1 : 0;
  block->flagA = cancelled ? 1 : 0;
  PutPName(block->name, sizeof block->name, hit);
}

// 385: the filter's turn of a modeless dialog on the process's current event.
void ServeFilterStep(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  block->longOut = 0;
  block->shortOut = 0;
  block->name[0] = 0;
  // Inside the installed filter the event is the one being dispatched;
  // otherwise the process's last one.
  ProcessEventRecord event;
  bool haveEvent = false;
  if (const ProcessEventRecord* filtered = FilteredDialogEvent()) {
    event = *filtered;
    haveEvent = true;
  } else if (VQzEvent* current = CurrentProcessLastEvent()) {
    event = current->Record();
    haveEvent = true;
  }
  if (haveEvent) {
    const uint32_t id = DialogIdOf(context);
    unsigned char hitName[32] = {};
    bool hit = false;
    bool handled = false;
    {
      const RoutedDialogTurn routed(context, uint32_t(block->paramB));
      handled = RunDialogWithCallback(context, &event, hitName, &hit, nullptr);
    }
    if (DialogFromId(id) == nullptr) return;  // the router closed it
    block->longOut = handled ? 1 : 0;
    block->shortOut = hit ? 1 : 0;
    if (hit) PutPName(block->name, sizeof block->name, hitName);
  }
  const DialogEntryFields* fields = DialogFields(context);
  block->flagB = fields != nullptr && fields->closed != 0 ? 1 : 0;
  block->flagA = fields != nullptr && fields->cancelled != 0 ? 1 : 0;
}

// 553: 518's parallel sort of arrays, run on the dialog's variables.
void ServeSortDialogArrays(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  DialogContextScope inside(context);
  SortArraysInCurrentVariables(block);
}

// 425: ends the dialog pointer names, cancelled unless paramA is 0; "+" as
// its last object, which callers never take for an object's event.
void ServeEndDialog(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block, block->pointer);
  if (context == nullptr) return;
  DialogEntryFields* fields = DialogFields(context);
  if (fields == nullptr) return;
  fields->closed = 1;
  fields->cancelled = block->paramA != 0 ? 1 : 0;
  fields->hitName[0] = 1;
  fields->hitName[1] = '+';
}

void ServeBeginUpdate(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block)) RetainDialogContext(context);
}
void ServeEndUpdate(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block)) ReleaseDialogContext(context);
}

void ServeDialogOfWindow(PluginParamBlock* block) {
  const TbxNativeWindow window = TbxNativeWindow(uint32_t(block->paramB));
  const DialogContext* context = FindDialogByWindow(window);
  block->paramA = context != nullptr ? int32_t(DialogIdOf(context)) : 0;
}
void ServeWindowOfDialog(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block)) block->paramB = int32_t(DialogWindow(context));
}
void ServeSetPage(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block))
    DialogGotoPage(context, int16_t(block->paramB & 0xFFFF));
}
void ServeCurrentPage(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block)) block->paramB = DialogCurrentPage(context);
}
void ServeFormName(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block)) PutPName(block->text, 32, context->formName);
}
void ServeGotoObject(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block))
    DialogGotoObjectByName(context, BlockName(block).text);
}

// ---- variables by name ----

ValueCell* CellOf(uint32_t id) {
  return static_cast<ValueCell*>(
      HostObjectResolve(id, HostObjectKind::kValueCell, int32_t(sizeof(ValueCell))));
}

void ServeGetVariable(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  ValueCell* cell = CellOf(block->pointer);
  if (cell == nullptr) {
    block->result = -1;
    return;
  }
  DialogGetVariable(context, BlockName(block).text, cell);
}
void ServeSetVariable(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  const ValueCell* cell = CellOf(block->pointer);
  if (cell == nullptr) {
    block->result = -1;
    return;
  }
  DialogSetVariable(context, BlockName(block).text, cell, true);
}
void ServeGetLong(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block))
    block->longOut = DialogGetLongVariable(context, BlockName(block).text);
}
void ServeSetLong(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block))
    DialogSetLongVariable(context, BlockName(block).text, block->longOut);
}
void ServeGetReal(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block))
    block->real = DialogGetRealVariable(context, BlockName(block).text);
}
void ServeSetReal(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block))
    DialogSetRealVariable(context, BlockName(block).text, block->real);
}
void ServeSetDate(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  DateRec date;
  std::memcpy(&date, block->date, sizeof block->date);
  DialogSetDateVariable(context, BlockName(block).text, date);
}
void ServeGetDate(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  const DateRec date = DialogGetDateVariable(context, BlockName(block).text);
  std::memcpy(block->date, &date, sizeof block->date);
}
void ServeGetString(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block))
    DialogGetStringVariable(context, BlockName(block).text, block->text);
}
void ServeSetString(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block))
    DialogSetStringVariable(context, BlockName(block).text, block->text);
}
void ServeHasVariable(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  ValueCell cell;
  block->flagA = DialogGetVariable(context, BlockName(block).text, &cell) ? 1 : 0;
}
void ServeElementCount(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  ValueCell cell;
  DialogGetVariable(context, BlockName(block).text, &cell);
  block->paramB = IsIndexedArrayType(cell.type) ? CellCount(cell) : -1;
}

// ---- arrays by name ----

using NewArray = void (*)(DialogContext*, const char*);
template <NewArray make>
void ServeNewArray(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block)) make(context, BlockName(block).text);
}
void NewStringArray(DialogContext* context, const char* name) {
  DialogNewFixedStringArray(context, name, 80);
}

bool IsTextArray(uint8_t type) { return type == kValTextArray || type == kValFixedStringArray; }
bool IsNumberArray(uint8_t type) {
  return type == kValRealArray || type == kValIntegerArray || type == kValLongArray;
}
int16_t ElementNumber(const PluginParamBlock* block) { return int16_t(block->paramB & 0xFFFF); }

// 229: text appended unless the array already holds paramB elements.
void ServeAppendText(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  const BlockName name(block);
  ValueCell cell;
  DialogGetVariable(context, name.text, &cell);
  if (!IsTextArray(cell.type) || CellCount(cell) >= block->paramB) return;
  DialogAppendToArray(context, name.text, -1, block->text);
}

// 240: element paramB (0 the spare one; negative or beyond: appended).
void ServeSetLongElement(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  const BlockName name(block);
  ValueCell cell;
  DialogGetVariable(context, name.text, &cell);
  if (!IsNumberArray(cell.type)) return;
  DialogSetLongArrayElement(context, name.text, ElementNumber(block), block->paramC);
}
void ServeSetRealElement(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  const BlockName name(block);
  ValueCell cell;
  DialogGetVariable(context, name.text, &cell);
  if (!IsNumberArray(cell.type)) return;
  DialogSetNumericArrayElement(context, name.text, ElementNumber(block), block->real);
}

// Element i of the array variable into a deep copy; false outside 0..N or
// for another kind.
bool ReadElement(DialogContext* context, const PluginParamBlock* block, bool (*kind)(uint8_t),
                 ValueCell* out) {
  ValueCell cell;
  DialogGetVariable(context, BlockName(block).text, &cell);
  const int16_t i = ElementNumber(block);
  if (!kind(cell.type) || i < 0 || i > CellCount(cell)) return false;
  ArrayGetElement(&cell, i, -1, true, out);
  return true;
}
double NumberOf(const ValueCell& cell) {
  if (cell.type == kValReal) return CellReal(cell);
  if (cell.type == kValLong) return CellLong(cell);
  if (cell.type == kValInteger) return CellInteger(cell);
  return 0;
}

void ServeGetRealElement(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  ValueCell element;
  block->real = ReadElement(context, block, &IsNumberArray, &element) ? NumberOf(element) : 0;
  ValueClear(&element);
}
void ServeGetNumberElement(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  ValueCell element;
  block->paramC =
      ReadElement(context, block, &IsNumberArray, &element) ? int32_t(NumberOf(element)) : 0;
  ValueClear(&element);
}

// The characters of a text cell, cut to limit, into out.
void TextOf(const ValueCell& cell, size_t limit, uint8_t* out) {
  out[0] = 0;
  if (cell.type != kValText || !CellTextHandle(cell)) return;
  const size_t n =
      std::min<size_t>({size_t(std::max<int16_t>(CellTextLength(cell), 0)), limit,
                        size_t(std::max<int32_t>(TbxHandleGetSize(CellTextHandle(cell)), 0))});
  std::memcpy(out + 1, TbxHandleDeref(CellTextHandle(cell)), n);
  out[0] = uint8_t(n);
}

void ServeGetTextElement(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  ValueCell element;
  block->text[0] = 0;
  if (ReadElement(context, block, &IsTextArray, &element)) TextOf(element, 80, block->text);
  ValueClear(&element);
}

// 398, 399, 516: the first element from paramB (at least 1) that equals the
// value; -1 when none or the start lies beyond the last element.
void FindIn(PluginParamBlock* block, bool (*kind)(uint8_t), ValueCell* value) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  ValueCell cell;
  DialogGetVariable(context, BlockName(block).text, &cell);
  if (!kind(cell.type)) return;
  const int32_t start = std::max<int32_t>(ElementNumber(block), 1);
  block->paramB = start > CellCount(cell) ? -1 : ArrayFindValue(&cell, value, start, nullptr);
}
void ServeFindLong(PluginParamBlock* block) {
  ValueCell value;
  value.type = kValLong;
  SetCellLong(value, block->longOut);
  FindIn(block, &IsNumberArray, &value);
}
void ServeFindReal(PluginParamBlock* block) {
  ValueCell value;
  value.type = kValReal;
  SetCellReal(value, block->real);
  FindIn(block, &IsNumberArray, &value);
}
void ServeFindText(PluginParamBlock* block) {
  ValueCell value;
  const int16_t n = block->text[0];
  const TbxHandle h = TbxHandleNew(n);
  if (!h) {
    block->result = -1;
    return;
  }
  if (n > 0) std::memcpy(TbxHandleDeref(h), block->text + 1, size_t(n));
  value.type = kValText;
  SetCellText(value, n, h);
  FindIn(block, &IsTextArray, &value);
  ValueClear(&value);
}

// ---- form objects bound to a variable ----

void ServeEnableVariable(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block))
    EnableVariableByName(context, BlockName(block).text, block->flagA != 0);
}
void ServeEnableObjects(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block))
    SetObjectsEnabledByName(context, BlockName(block).text, block->flagA != 0);
}
void ServeShowObjects(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block))
    SetObjectsVisibleByName(context, BlockName(block).text, (block->paramB & 0xFF) != 0);
}
void ServeShowObjectsByObjectName(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block))
    SetObjectsVisibleByObjectName(context, BlockName(block).text, (block->paramB & 0xFF) != 0);
}
void ServeObjectsLabel(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block))
    DialogSetObjectTitlesByVariable(context, BlockName(block).text, block->text);
}
void ServeObjectsTitle(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block))
    DialogSetObjectTitle(context, BlockName(block).text, block->flagA == 0, block->text);
}

// 222: the rectangle of the variable's first object, else of the first
// object carrying the name.
void ServeObjectRect(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  auto* out = static_cast<TbxRect*>(
      HostObjectResolve(uint32_t(block->paramB), HostObjectKind::kRect, int32_t(sizeof(TbxRect))));
  if (out == nullptr) {
    block->result = -1;
    return;
  }
  const BlockName name(block);
  DialogObjectRectByVariable(context, name.text, out);
  if (out->bottom <= out->top || out->right <= out->left)
    DialogObjectRectByName(context, name.text, out);
}

// ---- more variables, texts and handles ----

// A length-prefixed text registered as a buffer, cut to what the buffer
// holds; false when id names none.
bool BufferText(uint32_t id, unsigned char out[256]) {
  const int32_t size = HostObjectSize(id, HostObjectKind::kBuffer);
  const auto* bytes =
      static_cast<const unsigned char*>(HostObjectResolveRead(id, HostObjectKind::kBuffer, 1));
  if (bytes == nullptr || size < 1) return false;
  const size_t n = std::min<size_t>(bytes[0], size_t(size) - 1);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, bytes + 1, n);
  return true;
}

// 213: the variable keeps a copy of the handle: callers dispose of theirs.
void ServeSetHandle(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  const TbxHandle given{block->pointer};
  TbxHandle copy{};
  if (given && (!TbxHandleIsValid(given) || !(copy = TbxHandleDuplicate(given)))) {
    block->result = -1;
    return;
  }
  DialogSetHandleVariable(context, BlockName(block).text, copy);
}

// 214: needs no dialog.
void ServeNamesEqual(PluginParamBlock* block) {
  block->flagA = PNameEqualsCString(block->text, BlockName(block).text) ? 1 : 0;
}

// 215 and 216: the frames of the calls inside a dialog, kept here by a
// number the caller holds until it leaves.
struct HeldFrame {
  uint32_t dialog = 0;
  DialogFrame frame;
};
std::unordered_map<int32_t, HeldFrame>& Frames() {
  static std::unordered_map<int32_t, HeldFrame> frames;
  return frames;
}

void ServeEnterContext(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  static int32_t next = 0;
  next = next == INT32_MAX ? 1 : next + 1;
  HeldFrame& held = Frames()[next];
  held.dialog = DialogIdOf(context);
  DialogEnterContext(context, &held.frame);
  block->paramB = next;
}
void ServeLeaveContext(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  const auto held = Frames().find(block->paramB);
  if (held == Frames().end() || held->second.dialog != DialogIdOf(context)) {
    block->result = -1;
    return;
  }
  DialogLeaveContext(context, &held->second.frame);
  Frames().erase(held);
}

// The frames still held for the dialog left, the newest first.
void LeaveHeldFrames(DialogContext* context) {
  const uint32_t id = DialogIdOf(context);
  std::vector<int32_t> numbers;
  for (const auto& [number, held] : Frames())
    if (held.dialog == id) numbers.push_back(number);
  std::sort(numbers.rbegin(), numbers.rend());
  for (int32_t number : numbers) {
    DialogLeaveContext(context, &Frames()[number].frame);
    Frames().erase(number);
  }
}

// 221: name + "#", and with 6642 the list object's reference.
void ServeSetListVariable(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  const int32_t extra = block->paramB == 6642 ? int32_t(block->pointer) : 0;
  DialogSetListVariable(context, BlockName(block).text, block->longOut, extra);
}

// 223: a text array from a string list, a text list or a menu.
void ServeFillFromResource(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  const BlockName name(block);
  const int16_t id = int16_t(block->paramC & 0xFFFF);
  switch (uint32_t(block->paramB)) {
    case TbxFourCC("STR#"): DialogFillArrayFromStringList(context, name.text, id); break;
    case TbxFourCC("TXT#"): DialogFillArrayFromTextList(context, name.text, id); break;
    case TbxFourCC("MENU"): DialogFillArrayFromMenu(context, name.text, id); break;
    default: break;
  }
}

constexpr int32_t kVirtualStructureMark = 911;

void ServeTableNames(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block))
    DialogFillTableNames(context, BlockName(block).text, block->paramD == kVirtualStructureMark);
}
// 225: the type filter travels as a registered zero-terminated text.
void ServeFieldNames(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  char filter[64] = {};
  const uint32_t id = uint32_t(block->paramB);
  const int32_t size = HostObjectSize(id, HostObjectKind::kBuffer);
  if (const auto* bytes =
          static_cast<const char*>(HostObjectResolveRead(id, HostObjectKind::kBuffer, 1))) {
    size_t n = 0;
    while (n < sizeof filter - 1 && n < size_t(size) && bytes[n] != 0) ++n;
    std::memcpy(filter, bytes, n);
  }
  DialogFillFieldNames(context, BlockName(block).text, int16_t(block->number & 0xFF),
                       block->paramD == kVirtualStructureMark, filter);
}

void ServeFillFromText(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  const TbxHandle text{block->pointer};
  if (!text || !TbxHandleIsValid(text)) {
    block->result = -1;
    return;
  }
  DialogFillArrayFromText(context, BlockName(block).text, text, int16_t(block->paramB));
}

// 243: from paramB (at least 1) paramC elements go.
void ServeDeleteElements(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  const int16_t first = std::max<int16_t>(ElementNumber(block), 1);
  const int16_t count = int16_t(block->paramC & 0xFFFF);
  if (count > 0) DialogDeleteArrayElements(context, BlockName(block).text, first, count);
}

void ServeAlertNote(PluginParamBlock* block) {
  unsigned char message[256];
  if (!BufferText(uint32_t(block->paramA), message)) {
    block->result = -1;
    return;
  }
  AlertNote(message);
}
void ServeAlertConfirm(PluginParamBlock* block) {
  unsigned char message[256];
  if (!BufferText(uint32_t(block->paramA), message)) {
    block->result = -1;
    return;
  }
  block->paramB = AlertConfirm(0, message) ? 1 : 0;
}

// 308: the variable takes the text handle over (0: an empty text).
void ServeSetTextHandle(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  const TbxHandle text{block->pointer};
  if (text && !TbxHandleIsValid(text)) {
    block->result = -1;
    return;
  }
  DialogSetTextVariableFromHandle(context, BlockName(block).text, text);
}
void ServeGetTextHandle(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block))
    block->pointer = DialogGetVariableAsHandle(context, BlockName(block).text).id;
}

// 338, 339: a 32-bit value kept as a value of type 11.
void ServeSetPointer(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  ValueCell cell;
  cell.type = kValTime;
  SetCellLong(cell, block->longOut);
  DialogSetVariable(context, BlockName(block).text, &cell, true);
}
void ServeGetPointer(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  ValueCell cell;
  DialogGetVariable(context, BlockName(block).text, &cell);
  block->longOut = cell.type == kValTime ? CellLong(cell) : 0;
}

// 332: element paramB (negative or beyond: appended) of a text array.
void ServeSetTextElement(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  unsigned char text[256];
  if (!BufferText(block->pointer, text)) {
    block->result = -1;
    return;
  }
  DialogAppendToArray(context, BlockName(block).text, ElementNumber(block), text);
}
void ServeSetDateElement(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  DateRec date;
  std::memcpy(&date, block->date, sizeof block->date);
  DialogSetDateArrayElement(context, BlockName(block).text, ElementNumber(block), date);
}
void ServeSetBooleanElement(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block))
    DialogSetBooleanArrayElement(context, BlockName(block).text, ElementNumber(block),
                                 block->flagC != 0);
}
bool IsBooleanArray(uint8_t type) { return type == kValBooleanArray; }
void ServeGetBooleanElement(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  ValueCell element;
  block->paramC = ReadElement(context, block, &IsBooleanArray, &element) && CellBoolean(element);
  ValueClear(&element);
}

// 410 and 438: value cells the caller registered.
void ServeClearCell(PluginParamBlock* block) {
  ValueCell* cell = CellOf(uint32_t(block->paramA));
  if (cell == nullptr) {
    block->result = -1;
    return;
  }
  ValueClear(cell);
}
void ServeMakeArray(PluginParamBlock* block) {
  ValueCell* cell = CellOf(uint32_t(block->paramA));
  if (cell == nullptr) {
    block->result = -1;
    return;
  }
  if (!ValueMakeArray(cell, uint8_t(block->paramB & 0xFF), block->paramC, true,
                      int16_t(block->paramD & 0xFFFF), true))
    block->result = TbxMemoryError();
}

void ServeEditedText(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block)) block->pointer = DialogGetCurrentText(context).id;
}

// ---- pictures, handles, events and objects ----

TbxHandle ValidHandle(uint32_t id) {
  const TbxHandle h{id};
  return h && TbxHandleIsValid(h) ? h : TbxHandle{};
}

// 246: a copy of the picture is kept.
void ServeSetPictureElement(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  const TbxHandle picture = ValidHandle(block->pointer);
  if (!picture) {
    block->result = -1;
    return;
  }
  DialogSetPictureArrayElement(context, BlockName(block).text, ElementNumber(block), picture);
}

// 247: paramB picture numbers, 16 bits each, in a registered buffer.
void ServeAppendPictures(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  const int32_t size = HostObjectSize(block->pointer, HostObjectKind::kBuffer);
  const void* ids = HostObjectResolveRead(block->pointer, HostObjectKind::kBuffer);
  if (ids == nullptr || block->paramB < 0 || block->paramB > size / 2) {
    block->result = -1;
    return;
  }
  std::vector<int16_t> numbers(size_t(block->paramB));
  if (!numbers.empty()) std::memcpy(numbers.data(), ids, numbers.size() * 2);
  DialogAppendPicturesById(context, BlockName(block).text, int16_t(numbers.size()), numbers.data());
}

// 333: the caller's handle gets element paramB's characters, or nothing.
void ServeTextElementToHandle(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  const TbxHandle out = ValidHandle(block->pointer);
  if (!out) {
    block->result = -1;
    return;
  }
  ValueCell element;
  uint8_t text[256] = {};
  if (ReadElement(context, block, &IsTextArray, &element)) TextOf(element, 255, text);
  ValueClear(&element);
  TbxHandleSetSize(out, text[0]);
  if (TbxHandleGetSize(out) != text[0]) {
    block->result = -1;
    return;
  }
  if (text[0] > 0) std::memcpy(TbxHandleDeref(out), text + 1, text[0]);
}

// 244: the object's rectangle is drawn again at the window's next update.
void ServeInvalidateObject(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  TbxRect r{};
  DialogObjectRectByName(context, BlockName(block).text, &r);
  const TbxNativeWindow window = DialogWindow(context);
  if (window != 0 && r.bottom > r.top && r.right > r.left) TbxWindowInvalRect(window, r);
}

// 360: the event (a handle holding its record) to the registered dialogs.
void ServeDispatchEvent(PluginParamBlock* block) {
  const TbxHandle h = ValidHandle(block->pointer);
  if (!h || TbxHandleGetSize(h) < int32_t(sizeof(ProcessEventRecord))) {
    block->result = -1;
    return;
  }
  ProcessEventRecord event;
  std::memcpy(&event, TbxHandleDeref(h), sizeof event);
  const bool took = DispatchEventToDialog(&event);
  // The dialog's code may have freed the handle meanwhile.
  if (TbxHandleIsValid(h) && TbxHandleGetSize(h) >= int32_t(sizeof event))
    std::memcpy(TbxHandleDeref(h), &event, sizeof event);
  block->paramB = took ? 1 : 0;
}

// 393: the form's per-object setter for every object of that object name.
void ServeApplyToObjects(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr || context->engine == nullptr || context->form == nullptr) return;
  unsigned char name[32];
  CStringToPString(BlockName(block).text, name);
  DialogContextScope scope(context);
  context->engine->ApplyToMatchingFormObjects(context->form, name, block->paramB);
}

void ServeObjectsLimits(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block))
    DialogSetObjectShortsByVariable(context, BlockName(block).text, int16_t(block->paramB & 0xFFFF),
                                    int16_t(block->paramC & 0xFFFF));
}

// ---- the bound value, events of the process, one event for a dialog ----

// 258, 259: the value kept by id (BoundValues).
void ServeSetBoundValue(PluginParamBlock* block) {
  if (DialogContext* context = DialogOf(block)) BoundValues()[DialogIdOf(context)] = block->paramB;
}
void ServeGetBoundValue(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  const auto value = BoundValues().find(DialogIdOf(context));
  block->paramB = value != BoundValues().end() ? value->second : 0;
}

// The event record in the handle id; null when it names no handle of a
// record's size.
void* EventRecordOf(uint32_t id) {
  const TbxHandle h = ValidHandle(id);
  if (!h || TbxHandleGetSize(h) < int32_t(sizeof(ProcessEventRecord))) return nullptr;
  return TbxHandleDeref(h);
}

// 361: the running process's next event; an update is taken for its window
// at once, so it is not handed out again.
void ServeNextEvent(PluginParamBlock* block) {
  if (EventRecordOf(block->pointer) == nullptr) {
    block->result = -1;
    return;
  }
  ProcessEventRecord event;
  const bool came = ProcessGetEvent(uint16_t(block->paramA & 0xFFFF), &event, block->paramB) != 0;
  if (came && event.kind == kEventUpdate) {
    WindowBeginUpdate(TbxNativeWindow(event.message));
    WindowEndUpdate(TbxNativeWindow(event.message));
  }
  block->paramD = came ? 1 : 0;
  // The wait may have let another process free the handle.
  if (void* out = EventRecordOf(block->pointer)) std::memcpy(out, &event, sizeof event);
}

// 381: the dialog runs on the given event, its router (paramC) told.
void ServeRunEvent(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  void* record = EventRecordOf(uint32_t(block->paramB));
  if (record == nullptr) {
    block->result = -1;
    return;
  }
  ProcessEventRecord event;
  std::memcpy(&event, record, sizeof event);
  const uint32_t id = DialogIdOf(context);
  unsigned char hit[32] = {};
  bool wasHit = false;
  bool handled = false;
  {
    const RoutedDialogTurn routed(context, uint32_t(block->paramC));
    handled = RunDialogWithCallback(context, &event, hit, &wasHit, nullptr);
  }
  if (DialogFromId(id) == nullptr) return;  // the router closed it
  const DialogEntryFields* fields = DialogFields(context);
  block->flagB = handled ? 1 : 0;
  block->flagA = fields != nullptr && fields->closed != 0 ? 1 : 0;
}

// 407: the request dialog; the message, the text in and out and the two
// titles are registered buffers (titles 0 or empty: the form's own).
void ServeRequest(PluginParamBlock* block) {
  const uint32_t textId = uint32_t(block->paramB);
  unsigned char message[256], text[256];
  unsigned char accept[256] = {}, cancel[256] = {};
  if (!BufferText(uint32_t(block->paramA), message) || !BufferText(textId, text) ||
      HostObjectSize(textId, HostObjectKind::kBuffer) < 81 ||
      (block->paramC != 0 && !BufferText(uint32_t(block->paramC), accept)) ||
      (block->paramD != 0 && !BufferText(uint32_t(block->paramD), cancel))) {
    block->result = -1;
    return;
  }
  unsigned char entered[256];
  block->flagA = RunRequestDialog(message, text, accept, cancel, entered) ? 1 : 0;
  // The dialog may have let the caller's buffer go.
  if (auto* out = static_cast<unsigned char*>(
          HostObjectResolve(textId, HostObjectKind::kBuffer, int32_t(entered[0]) + 1)))
    std::memcpy(out, entered, size_t(entered[0]) + 1);
}

// 264: the text handed to the desktop as the one argument of its opener,
// never through a shell; with 'URL ' nothing is opened.
void ServeOpenDocument(PluginParamBlock* block) {
  const TbxHandle text = ValidHandle(block->pointer);
  if (!text) {
    block->result = -1;
    return;
  }
  if (uint32_t(block->paramA) == TbxFourCC("URL ")) return;
  const auto* bytes = static_cast<const char*>(TbxHandleDeref(text));
  const std::string copy(bytes, strnlen(bytes, size_t(TbxHandleGetSize(text))));
  OpenDocumentOrURL(copy.c_str());
}

void ServeNothing(PluginParamBlock*) {}

constexpr HostServiceRow kRows[] = {
    {200, &ServeNewOwnDialog},
    {201, &ServeOpenDialog},
    {202, &ServeReleaseDialog},
    {203, &ServeDialogStep},
    {204, &ServeEnableVariable},
    {205, &ServeGetVariable},
    {206, &ServeSetVariable},
    {207, &ServeGetLong},
    {208, &ServeSetLong},
    {209, &ServeGetReal},
    {210, &ServeSetReal},
    {211, &ServeGetString},
    {212, &ServeSetString},
    {213, &ServeSetHandle},
    {214, &ServeNamesEqual},
    {215, &ServeEnterContext},
    {216, &ServeLeaveContext},
    {217, &ServeGetRealElement},
    {218, &ServeGetTextElement},
    {219, &ServeGetNumberElement},
    {221, &ServeSetListVariable},
    {222, &ServeObjectRect},
    {223, &ServeFillFromResource},
    {224, &ServeTableNames},
    {225, &ServeFieldNames},
    {226, &ServeBeginUpdate},
    {227, &ServeEndUpdate},
    {228, &ServeNewArray<&NewStringArray>},
    {229, &ServeAppendText},
    {230, &ServeSetDate},
    {231, &ServeGetDate},
    {232, &ServeShowObjects},
    {233, &ServeSetPage},
    {234, &ServeCurrentPage},
    {239, &ServeNewArray<&DialogNewLongArray>},
    {240, &ServeSetLongElement},
    {241, &ServeFillFromText},
    {242, &ServeElementCount},
    {243, &ServeDeleteElements},
    {244, &ServeInvalidateObject},
    {245, &ServeNewArray<&DialogNewPictureArray>},
    {246, &ServeSetPictureElement},
    {247, &ServeAppendPictures},
    {249, &ServeAlertNote},
    {250, &ServeAlertConfirm},
    {251, &ServeEnableObjects},
    {258, &ServeSetBoundValue},
    {259, &ServeGetBoundValue},
    {261, &ServeDialogOfWindow},
    {262, &ServeWindowOfDialog},
    {264, &ServeOpenDocument},
    {308, &ServeSetTextHandle},
    {309, &ServeGetTextHandle},
    {327, &ServeNewArray<&DialogNewRealArray>},
    {328, &ServeSetRealElement},
    {330, &ServeObjectsLabel},
    {331, &ServeNewArray<&DialogNewTextArray>},
    {332, &ServeSetTextElement},
    {333, &ServeTextElementToHandle},
    {336, &ServeReleaseDialog},
    {337, &ServeShowObjectsByObjectName},
    {338, &ServeSetPointer},
    {339, &ServeGetPointer},
    {340, &ServeObjectsTitle},
    {341, &ServeNothing},
    {358, &ServeInstallEventFilter},
    {359, &ServeCloseRemembering},
    {360, &ServeDispatchEvent},
    {361, &ServeNextEvent},
    {363, &ServeCloseWindow},
    {381, &ServeRunEvent},
    {385, &ServeFilterStep},
    {393, &ServeApplyToObjects},
    {398, &ServeFindLong},
    {399, &ServeFindReal},
    {405, &ServeFormName},
    {406, &ServeObjectsLimits},
    {407, &ServeRequest},
    {410, &ServeClearCell},
    {416, &ServeGotoObject},
    {425, &ServeEndDialog},
    {438, &ServeMakeArray},
    {447, &ServeHasVariable},
    {448, &ServeCloseKeepingWindow},
    {449, &ServeNewSharedDialog},
    {515, &ServeEditedText},
    {516, &ServeFindText},
    {553, &ServeSortDialogArrays},
    {587, &ServeNewArray<&DialogNewDateArray>},
    {588, &ServeSetDateElement},
    {589, &ServeNewArray<&DialogNewBooleanArray>},
    {590, &ServeSetBooleanElement},
    {594, &ServeGetBooleanElement},
};

}  // namespace

int16_t HostDialogMode(uint32_t dialog) {
  if (DialogFromId(dialog) == nullptr) return 0;
  const auto mode = Modes().find(dialog);
  return mode != Modes().end() ? mode->second : 0;
}

std::span<const HostServiceRow> DialogServiceRows() { return kRows; }
