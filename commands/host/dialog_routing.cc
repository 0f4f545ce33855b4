#include "commands/host/dialog_routing.h"

#include <cstring>
#include <unordered_map>

#include "kernel/system/host_objects.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_registered.h"

namespace {

struct InstalledFilter {
  uint32_t filter = 0;  // registry id of the routine
  int32_t value = 0;
};

std::unordered_map<uint32_t, InstalledFilter>& Filters() {
  static std::unordered_map<uint32_t, InstalledFilter> filters;
  return filters;
}

ProcessEventRecord* gFilteredEvent = nullptr;

HostDialogEventFilter FilterOf(uint32_t id) {
  return reinterpret_cast<HostDialogEventFilter>(
      HostObjectResolve(id, HostObjectKind::kDialogEventFilter));
}

// The registered dialog's callback: its events go to the framework's filter.
bool CallInstalledFilter(DialogContext* context, ProcessEventRecord* event) {
  const uint32_t dialog = DialogIdOf(context);
  const auto found = Filters().find(dialog);
  if (found == Filters().end()) return false;
  const HostDialogEventFilter filter = FilterOf(found->second.filter);
  if (filter == nullptr) return false;
  ProcessEventRecord* const outer = gFilteredEvent;
  gFilteredEvent = event;
  // The filter may close the dialog: nothing of the context is read after.
  const bool taken = filter(dialog, found->second.value) != 0;
  gFilteredEvent = outer;
  return taken;
}

// The sink of a routed turn: the router id resolves at every event, so a
// router released meanwhile is not called.
void RouteObjectEvent(uint32_t routerId, uint32_t dialog, const ProcessEventRecord& event,
                      TbxConstPString name, int16_t code) {
  const auto router = reinterpret_cast<HostDialogEventRouter>(
      HostObjectResolve(routerId, HostObjectKind::kDialogEventRouter));
  if (router == nullptr) return;
  TbxEvent record;
  static_assert(sizeof record == sizeof event);
  std::memcpy(&record, &event, sizeof record);
  router(dialog, &record, name, code);
}

}  // namespace

RoutedDialogTurn::RoutedDialogTurn(DialogContext* context, uint32_t routerId)
    : scope_(context, routerId != 0 ? &RouteObjectEvent : nullptr, routerId) {}

ProcessEventRecord* FilteredDialogEvent() { return gFilteredEvent; }

void ServeInstallEventFilter(PluginParamBlock* block) {
  DialogContext* context = DialogFromId(uint32_t(block->paramA));
  if (context == nullptr || FilterOf(uint32_t(block->paramB)) == nullptr) {
    block->result = -1;
    return;
  }
  Filters()[DialogIdOf(context)] = InstalledFilter{uint32_t(block->paramB), block->paramD};
  RegisterCallbackRecord(context, &CallInstalledFilter);
}

void ForgetEventFilter(uint32_t dialog) { Filters().erase(dialog); }
