#include "commands/host/dialog_form_services.h"

#include <cstring>
#include <unordered_map>

#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_objects.h"
#include "language/values/value_cell.h"
#include "platform/tbx_toolbox_windows.h"
#include "shell/windows/window_table.h"

namespace {

// The platform's form hook routine, taken when a value comes without one.
constexpr int32_t kDefaultFormHookRoutine = -1;

DialogContext* DialogOf(PluginParamBlock* block) {
  DialogContext* context = DialogFromId(uint32_t(block->paramA));
  if (context == nullptr) block->result = -1;
  return context;
}

std::unordered_map<uint32_t, DialogFormHook>& Hooks() {
  static std::unordered_map<uint32_t, DialogFormHook> hooks;
  return hooks;
}

void ServeLastEvent(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  const unsigned char* name = context->lastEventName;
  std::memcpy(block->name, name, size_t(name[0]) + 1);
  block->paramB = block->paramC = block->paramD = 0;
  block->text[0] = 0;
  block->longOut = 0;
}

void ServeResizable(PluginParamBlock* block, bool width) {
  if (block->paramA == 0) return;
  DialogContext* context = DialogOf(block);
  if (context == nullptr || context->form == nullptr) return;
  context->engine->SetSizeFixed(context->form, width, block->paramB == 0);
}
void ServeWidthResizable(PluginParamBlock* block) { ServeResizable(block, true); }
void ServeHeightResizable(PluginParamBlock* block) { ServeResizable(block, false); }

void ServeSizeLimits(PluginParamBlock* block) {
  block->paramB = block->paramC = block->paramD = 0;
  if (block->paramA == 0) return;
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  int16_t width[2] = {0, 0}, height[2] = {0, 0};
  if (context->form != nullptr) context->engine->SizeLimits(context->form, width, height);
  block->paramA = width[0];
  block->paramB = width[1];
  block->paramD = height[0];
  block->paramC = height[1];
}

void ServeResizeWindow(PluginParamBlock* block) {
  if (block->paramA == 0) return;
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  const TbxNativeWindow window = DialogWindow(context);
  if (window == 0 || context->form == nullptr) return;
  TbxWindowSize(window, int16_t(block->paramB & 0xFFFF), int16_t(block->paramC & 0xFFFF), true);
  context->engine->FitToWindow(context->form);
}

void ServeRetagWindows(PluginParamBlock* block) {
  const uint32_t key = uint32_t(block->paramA);
  for (int16_t i = 1; i <= WindowTableCount(); ++i) {
    WindowEntry* e = WindowEntryAt(i);
    if (e == nullptr) continue;
    if (block->flagA == 0 && e->ownerType == key) {
      e->savedOwnerType = key;
      e->ownerType = uint32_t(block->paramB);
    } else if (block->flagA != 0 && e->savedOwnerType == key) {
      e->ownerType = key;
      e->savedOwnerType = 0;
    }
  }
}

// 329: the display format of the variable's objects.
void ServeObjectsFormat(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  char name[32] = {};
  size_t n = 0;
  while (n < 31 && block->name[n] != 0) ++n;
  std::memcpy(name, block->name, n);
  DialogSetObjectFormatByVariable(context, name, block->text);
}

// 252, 253: one bound of the value range the variable's objects check an
// entry against; a kind the objects cannot hold does nothing.
void ServeObjectsBound(PluginParamBlock* block, bool first) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  uint8_t cell[12] = {};
  cell[0] = uint8_t(block->paramB & 0xFF);
  switch (cell[0]) {
    case kValReal:
    case kValTime: std::memcpy(cell + 2, &block->real, 8); break;
    case kValDate: std::memcpy(cell + 2, block->date, 6); break;
    case kValUndefined: break;  // no bound
    default: return;
  }
  char name[32] = {};
  size_t n = 0;
  while (n < 31 && block->name[n] != 0) ++n;
  std::memcpy(name, block->name, n);
  DialogSetObjectBoundByVariable(context, name, first, cell);
}
void ServeObjectsSecondBound(PluginParamBlock* block) { ServeObjectsBound(block, false); }
void ServeObjectsFirstBound(PluginParamBlock* block) { ServeObjectsBound(block, true); }

void ServeSetFormHook(PluginParamBlock* block) {
  DialogContext* context = DialogOf(block);
  if (context == nullptr) return;
  DialogFormHook hook;
  hook.value = block->paramB;
  if (hook.value != 0) hook.routine = block->paramC != 0 ? block->paramC : kDefaultFormHookRoutine;
  Hooks()[DialogIdOf(context)] = hook;
}

constexpr HostServiceRow kRows[] = {
    {237, &ServeLastEvent},         {329, &ServeObjectsFormat}, {394, &ServeWidthResizable},
    {395, &ServeHeightResizable},   {396, &ServeSizeLimits},    {397, &ServeResizeWindow},
    {408, &ServeRetagWindows},      {409, &ServeSetFormHook},   {252, &ServeObjectsSecondBound},
    {253, &ServeObjectsFirstBound},
};

}  // namespace

std::span<const HostServiceRow> DialogFormServiceRows() { return kRows; }

DialogFormHook DialogFormHookOf(uint32_t dialog) {
  const auto found = Hooks().find(dialog);
  return found != Hooks().end() ? found->second : DialogFormHook{};
}
