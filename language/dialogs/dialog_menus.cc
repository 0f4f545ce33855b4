#include "language/dialogs/dialog_menus.h"

#include <cstring>
#include <utility>
#include <vector>

#include "language/dialogs/dialog_context.h"
#include "platform/tbx_memory.h"
#include "processes/process_table.h"
#include "shell/windows/menu_bars.h"

namespace {

constexpr int16_t kRecordingMenu = 1500;
constexpr int16_t kKeptMenu = 262;
using Recorded = std::vector<std::pair<int16_t, int16_t>>;

VQzMenuBar* ProcessBar() { return ProcessMenuBar(GetCurrentProcessNum()); }

bool StoreRecorded(TbxHandle h, const Recorded& items) {
  TbxHandleSetSize(h, int32_t(items.size() * 8));
  if (TbxMemoryError() != 0) return false;
  auto* p = static_cast<uint8_t*>(TbxHandleDeref(h));
  for (size_t i = 0; i < items.size(); ++i) {
    const int32_t entry[2] = {items[i].first, items[i].second};
    std::memcpy(p + i * 8, entry, 8);
  }
  return true;
}

Recorded LoadRecorded(TbxHandle h) {
  Recorded items;
  if (!h.id) return items;
  const int32_t n = TbxHandleGetSize(h) / 8;
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  for (int32_t i = 0; i < n; ++i) {
    int32_t entry[2];
    std::memcpy(entry, p + i * 8, 8);
    items.emplace_back(int16_t(entry[0]), int16_t(entry[1]));
  }
  return items;
}

}  // namespace

void DialogDisableMenus(DialogContext* context) {
  if (context->menusDisabled) return;
  VQzMenuBar* bar = ProcessBar();
  if (bar == nullptr) return;
  const TbxHandle saved = TbxHandleNew(0);
  if (!saved.id) return;  // the menus stay as they are
  if (bar->GetMenu(kRecordingMenu) != 0) {
    Recorded items;
    bar->DisableAllRecording(&items);
    if (!StoreRecorded(saved, items)) {
      // What cannot be remembered is enabled again at once.
      bar->ReenableRecorded(items);
      TbxHandleDispose(saved);
      return;
    }
  } else {
    bar->DisableAllExcept(bar->GetMenu(kKeptMenu) != 0 ? kKeptMenu : 0);
  }
  context->savedMenuState = saved;
  context->menusDisabled = 1;
}

void DialogRestoreMenus(DialogContext* context, bool recordedOnly) {
  if (!context->menusDisabled) return;
  if (VQzMenuBar* bar = ProcessBar()) {
    if (recordedOnly && bar->GetMenu(kRecordingMenu) != 0) {
      bar->ReenableRecorded(LoadRecorded(context->savedMenuState));
    } else {
      RestoreMenusAfterDialog(bar, LoadRecorded(context->savedMenuState));
    }
  }
  TbxHandleDispose(context->savedMenuState);
  context->savedMenuState = TbxHandle{};
  context->menusDisabled = 0;
}
