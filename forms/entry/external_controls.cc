#include "forms/entry/external_controls.h"

#include <algorithm>

#include "forms/context/form_window.h"
#include "forms/entry/saisierec.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

// The context's window port for the time of a walk.
class WindowPortScope {
 public:
  explicit WindowPortScope(saisierec* context) : saved_(TbxPortGet()) {
    if (context->window()) TbxPortSet(TbxWindowGetPort(context->window()->GetPort()));
  }
  ~WindowPortScope() { TbxPortSet(saved_); }
  WindowPortScope(const WindowPortScope&) = delete;
  WindowPortScope& operator=(const WindowPortScope&) = delete;

 private:
  TbxPort saved_;
};

}  // namespace

void AExternalControlArray::Insert(const ExternalControlEntry& entry) {
  const auto at =
      std::upper_bound(entries_.begin(), entries_.end(), entry,
                       [](const ExternalControlEntry& a, const ExternalControlEntry& b) {
                         return uint32_t(a.control) < uint32_t(b.control);
                       });
  entries_.insert(at, entry);
}

void AddExternalControl(saisierec* context, TbxControl control, int16_t page) {
  if (!context) return;
  if (!context->external_controls)
    context->external_controls = new (std::nothrow) AExternalControlArray;
  if (!context->external_controls || control == 0) return;
  context->external_controls->Insert(ExternalControlEntry{control, page, 0, 0});
}

void DrawExternalControls(saisierec* context, int16_t page) {
  if (!context || !context->external_controls) return;
  WindowPortScope port(context);
  auto& list = context->external_controls->entries();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->page != page || it->hiddenByPage) continue;
    if (TbxControlIsVisible(it->control)) TbxControlDraw(it->control);
    else TbxControlRefresh(it->control);
  }
}

void ShowExternalControlsOfPage(saisierec* context, int16_t page) {
  if (!context || !context->external_controls) return;
  auto& list = context->external_controls->entries();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->page != page) {
      if (TbxControlIsVisible(it->control) && !it->hiddenByPage) {
        it->hiddenByPage = 1;
        TbxControlSetVisibility(it->control, false, false);
      }
    } else if (it->hiddenByPage) {
      it->hiddenByPage = 0;
      TbxControlSetVisibility(it->control, true, false);
    }
  }
}

void DeleteExternalControls(saisierec* context) {
  if (!context) return;
  delete context->external_controls;
  context->external_controls = nullptr;
}
