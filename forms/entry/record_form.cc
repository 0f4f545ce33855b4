#include "forms/entry/record_form.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/context/engine_services.h"
#include "engine/datafile/table_list.h"
#include "engine/records/record_numbers.h"
#include "engine/records/table_states.h"
#include "engine/select/table_context.h"
#include "forms/context/form_split_context.h"
#include "forms/context/form_window.h"
#include "forms/entry/form_dialog_engine.h"
#include "forms/entry/saisierec.h"
#include "kernel/system/win32_utils_windows.h"
#include "language/dialogs/dialog_form_engine.h"
#include "language/forms/form_list.h"
#include "platform/tbx_back_end.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "processes/event_queues.h"
#include "shell/app/process_end.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"

namespace {

constexpr int32_t kDefaultInputFormWord = 2;  // in the form list's head
constexpr int16_t kIdleWaitTicks = 5;
constexpr int16_t kLeastFormSide = 40;

// The program is quitting (a signal, the frame closed, a quit asked for).
bool QuitAsked() {
  return AppQuitting != 0 || QuitRequested != 0 || tbx::FrameClosed() || tbx::QuitRequested();
}

// A run without a display has used up its input and nothing waits to be
// handled: no one is left to answer the form.
bool InputRanOut() {
  return TbxBackEndCurrent() == TbxBackEnd::kHeadless && tbx::InputSourceDone() &&
         !TbxEventAvail(kEventMaskAll, nullptr);
}

// Another window's update paints that window; the form never sees it.
void UpdateOtherWindow(TbxNativeWindow window) {
  const WindowEntry* e = WindowEntryFind(window, false);
  if (e != nullptr && e->updateHandler != nullptr) e->updateHandler(window, e->updateArgument);
  else WindowDiscardUpdate(window);
}

}  // namespace

TbxRect RecordFormWindowRect(TbxHandle form) {
  int16_t width = 0, height = 0;
  ComputeFormRecordSize(form, &width, &height);
  width = std::max(width, kLeastFormSide);
  height = std::max(height, kLeastFormSide);
  TbxRect screen{};
  GetScreenBounds(&screen, true);
  const int16_t top = int16_t(std::max(screen.top + 40, (screen.top + screen.bottom - height) / 2));
  const int16_t left =
      int16_t(std::max(screen.left + 20, (screen.left + screen.right - width) / 2));
  return TbxRect{top, left, int16_t(top + height), int16_t(left + width)};
}

namespace {

void SendFormEvent(saisierec* entry, int16_t kind) {
  ProcessEventRecord event;
  event.kind = kind;
  entry->HandleEvent(&event);
}

// Events of the running process go to the entry until its form closes.
void RunUntilClosed(saisierec* entry, TbxNativeWindow window) {
  while (!entry->fields.closed) {
    ProcessEventRecord event;
    ProcessGetEvent(kEventMaskAll, &event, kIdleWaitTicks);
    // A quit ends the form on any event: a window whose updates keep coming
    // hands out no null event.
    if (QuitAsked() || (event.kind == kEventNull && InputRanOut())) {
      entry->fields.closed = 1;
      entry->fields.cancelled = 1;
      break;
    }
    if (event.kind == kEventNull) event.kind = kFormEventIdle;
    if (event.kind == kEventUpdate && event.message != window) {
      UpdateOtherWindow(event.message);
      continue;
    }
    const bool windowEvent = event.kind == kEventUpdate || event.kind == kEventActivate;
    if (windowEvent && event.message != window) continue;
    // Points are taken to the form's window through the current port.
    TbxPortSet(TbxWindowPort(window));
    entry->HandleEvent(&event);
    if (!TbxNativeWindowExists(window)) {  // closed under the form
      entry->fields.closed = 1;
      entry->fields.cancelled = 1;
    }
  }
}

}  // namespace

bool FindTableInputForm(TbxHandle descriptor, TbxConstPString name, bool fallback,
                        FormEntryRef* out) {
  const TbxHandle list = FormListOf(descriptor);
  if (!list) return false;
  int16_t index = name && name[0] ? FindFormEntryByName(name, 0, list) : int16_t(0);
  if (index == 0 && (fallback || !name || name[0] == 0)) {
    int16_t deflt = 0;
    if (TbxHandleGetSize(list) >= kFormListHeadSize)
      std::memcpy(&deflt, static_cast<const uint8_t*>(TbxHandleDeref(list)) + kDefaultInputFormWord,
                  2);
    index = deflt >= 1 ? deflt : int16_t(1);
  }
  const uint8_t* entry = FormListEntry(list, index);
  if (!entry) return false;
  *out = FormEntryRef{};
  out->list = list;
  std::memcpy(&out->id, entry + kFormEntryNumber, 2);
  std::memcpy(out->name, entry, 32);
  out->name[0] = std::min<uint8_t>(out->name[0], 31);
  out->loadMethods = true;
  return true;
}

bool RunEntryInWindow(saisierec* entry, TbxConstPString title) {
  if (!entry || !entry->form_record()) return false;
  const TbxPort port = TbxPortGet();
  const TbxNativeWindow window =
      OpenLanguageWindow(RecordFormWindowRect(entry->form_record()), true, title, true, 0, 0,
                         kTbxWindowInFront, true, 0);
  if (window == 0) return false;
  entry->SetWindow(new (std::nothrow) VFormWindow(nullptr, window));
  if (!entry->window()) {
    WindowDisposeChecked(window);
    return false;
  }
  entry->fields.window = window;
  // A form of fixed size keeps its window within its sizes.
  TbxPoint least{}, greatest{};
  if (entry->ComputeWindowSize(&least, &greatest)) WindowSetFixedFormSize(window, least, greatest);
  entry->fields.closed = 0;
  entry->fields.cancelled = 0;
  entry->accepted = 0;
  DeclareObjectVariables(entry);
  TbxPortSet(TbxWindowPort(window));
  SendFormEvent(entry, kFormEventLoad);
  TbxWindowInvalRect(window, TbxRect{0, 0, 10000, 10000});
  RunUntilClosed(entry, window);
  if (TbxNativeWindowExists(window)) SendFormEvent(entry, kFormEventClose);
  const bool accepted = entry->fields.cancelled == 0;
  entry->SetWindow(nullptr);
  entry->fields.window = 0;
  if (TbxNativeWindowExists(window)) WindowDisposeChecked(window);
  TbxPortSet(port);
  return accepted;
}

bool RunRecordForm(int16_t table, TbxConstPString formName) {
  const TableListEntry* t = EngineTable(table);
  if (!t || !UserHasAccess(t->accessGroups[0])) return false;
  const TbxHandle descriptor = EngineTableDescriptor(table);
  FormEntryRef ref;
  if (!descriptor || !FindTableInputForm(descriptor, formName, false, &ref)) return false;
  auto entry = std::make_unique<saisierec>(nullptr, descriptor);
  if (!entry->LoadForm(ref)) return false;
  return RunEntryInWindow(entry.get(), ref.name);
}
