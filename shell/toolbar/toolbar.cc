#include "shell/toolbar/toolbar.h"

#include <new>

#include "platform/handle_state_saver.h"
#include "platform/tbx_geometry.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_menus.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_time.h"
#include "platform/tbx_toolbox_windows.h"
#include "resources/pseudo/resource_access.h"
#include "shell/processes/event_queues.h"
#include "shell/processes/process_table.h"
#include "shell/toolbar/tooltips.h"
#include "shell/windows/window_table.h"

namespace {

constexpr int16_t kTallHeight = 55;
constexpr int16_t kIconBarHeight = 30;
constexpr int16_t kMainProcess = 1;
constexpr uint32_t kRefreshTicks = 30;
constexpr uint8_t kSubmenuKey = 27;
constexpr int16_t kTBarSettingId = -128;

ToolBarQz* toolbar = nullptr;

bool InMainProcess() { return GetCurrentProcessNum() == kMainProcess || GetCurrentProcessNum() == 0; }

int16_t BE16(const uint8_t* p) { return static_cast<int16_t>(p[0] << 8 | p[1]); }

}  // namespace

int16_t ToolBarHeightForMode(int16_t mode) {
  if (mode == -1) mode = toolbar != nullptr ? toolbar->mode() : -1;
  if (mode == 0 || mode == 1) return kTallHeight;
  return mode == 2 ? kIconBarHeight : 0;
}

// ---- OldQzToolBar ----------------------------------------------------------

void OldQzToolBar::Detach() {
  window_ = 0;
  items_.clear();
}

void OldQzToolBar::RegisterMenuIcons(int16_t menu, std::vector<std::pair<int16_t, int16_t>> icons) {
  for (auto& entry : registered_) {
    if (entry.first == menu) {
      entry.second = std::move(icons);
      return;
    }
  }
  registered_.emplace_back(menu, std::move(icons));
}

std::vector<std::pair<int16_t, int16_t>> OldQzToolBar::FindMenuIcons(int16_t menu) const {
  for (const auto& entry : registered_)
    if (entry.first == menu) return entry.second;
  std::vector<std::pair<int16_t, int16_t>> icons;
  const TbxHandle h = TbxResourceGet(kMenuIconsType, menu);
  const int32_t size = h ? TbxHandleGetSize(h) : 0;
  if (size < 2) return icons;
  const HandleStateSaver locked(h);
  const uint8_t* bytes = locked.as<uint8_t>();
  const int16_t count = BE16(bytes);
  // A count past the data is cut to the records there are.
  for (int32_t i = 0; i < count && 2 + 4 * (i + 1) <= size; ++i)
    icons.emplace_back(BE16(bytes + 2 + 4 * i), BE16(bytes + 4 + 4 * i));
  return icons;
}

void OldQzToolBar::BuildItems() {
  menus_ = TbxMenuBarGet();
  items_.clear();
  int32_t x = 0;
  int16_t lastShownMenu = 0;
  bool anyShown = false;
  for (const int16_t id : menus_) {
    const TbxMenu menu = TbxMenuGet(id);
    if (!menu) continue;
    for (const auto& [item, icon] : FindMenuIcons(id)) {
      ToolBarItem b;
      b.menu = id;
      b.item = item;
      b.icon = icon;
      b.enabled = item > 0 && TbxMenuItemIsEnabled(menu, item) ? 1 : 0;
      b.visible = item != 0 && TbxMenuItemGetKey(menu, item) != kSubmenuKey &&
                          TbxMenuItemGetSubmenu(menu, item) == 0
                      ? 1
                      : 0;
      if (b.visible) {
        if (!anyShown || id != lastShownMenu) x += 7;
        b.left = static_cast<int16_t>(x);
        b.right = static_cast<int16_t>(x + 26);
        x = b.left + 25;
        anyShown = true;
        lastShownMenu = id;
      } else {
        x += 4;
      }
      items_.push_back(b);
    }
  }
}

bool OldQzToolBar::RefreshItems() {
  const uint32_t now = TbxTickCount();
  if (checked_once_ && now - last_check_ < kRefreshTicks) return false;
  checked_once_ = true;
  last_check_ = now;
  if (TbxMenuBarGet() != menus_) {
    BuildItems();
    return true;
  }
  bool changed = false;
  for (ToolBarItem& b : items_) {
    if (!b.visible) continue;
    const TbxMenu menu = TbxMenuGet(b.menu);
    const uint8_t enabled =
        menu && TbxMenuItemIsEnabled(menu, 0) && TbxMenuItemIsEnabled(menu, b.item) ? 1 : 0;
    changed = changed || enabled != b.enabled;
    b.enabled = enabled;
  }
  return changed;
}

int16_t OldQzToolBar::HitItem(TbxPoint point) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    const ToolBarItem& b = items_[i];
    const TbxRect r{6, b.left, 28, b.right};
    if (b.visible && b.enabled && TbxPointInRect(point, &r)) return static_cast<int16_t>(i);
  }
  return -1;
}

std::string OldQzToolBar::ItemText(int16_t index) const {
  if (index < 0 || size_t(index) >= items_.size()) return "";
  const TbxMenu menu = TbxMenuGet(items_[size_t(index)].menu);
  return menu ? TbxMenuItemGetText(menu, items_[size_t(index)].item) : "";
}

// ---- ToolBarQz -------------------------------------------------------------

ToolBarQz::~ToolBarQz() {
  if (toolbar == this) toolbar = nullptr;
  if (window_ != 0 && GetToolBarWindow() == window_) SetToolBarWindow(0);
}

void ToolBarQz::SetWindow(TbxNativeWindow window) {
  window_ = window;
  SetToolBarWindow(window);
}

void ToolBarQz::SetTBarSetting(uint8_t value, bool store) {
  tbar_setting_ = value;
  if (!store) return;
  rebuild_pending_ = true;
  ResPutLong(TbxFourCC("TBar"), kTBarSettingId, value);
}

void ToolBarQz::ClearFlags() {
  rebuild_pending_ = false;
  tbar_setting_ = 0;
}

void ToolBarQz::Update() {
  if (!enabled_) return;
  if (!InMainProcess()) {
    ProcessPostEvent(kMainProcess, kToolBarMessage, 0);
    return;
  }
  // The design process of the engine stays 0 and nothing sets the alternate
  // form, so the front window's process asks for the icon bar.
  const int16_t wanted = 2;
  if (window_ == 0) return SetMode(wanted);
  if (wanted == mode_) return UpdateButtons();
  if ((mode_ == 0 || mode_ == 1) && wanted == 2) return SetMode(wanted);
}

void ToolBarQz::UpdateButtons() {
  if (mode_ == -1) return;
  if (!InMainProcess()) {
    if (window_ != 0) TbxWindowHide(window_);
    ProcessPostEvent(kMainProcess, kToolBarMessage, 2);
    return;
  }
  icon_bar_.Detach();
  mode_ = -1;
  reserved_height_ = 0;
}

void ToolBarQz::SetMode(int16_t mode) {
  if (mode == mode_) return;
  UpdateButtons();
  mode_ = -1;
  if (window_ == 0) return;
  if (mode == 2) {
    icon_bar_.Attach(window_);
    icon_bar_.BuildItems();
  }
  reserved_height_ = ToolBarHeightForMode(mode);
  mode_ = mode;
  TbxWindowShow(window_);
}

void ToolBarQz::Show() {
  if (window_ == 0 || mode_ == -1) Update();
  SetMode(mode_);
}

void ToolBarQz::Refresh(bool force) {
  if (!InMainProcess()) return;
  const uint32_t now = TbxTickCount();
  if (rebuild_pending_) {
    rebuild_pending_ = false;
    Update();
  } else if (window_ != 0 && (force || now - last_update_ >= kRefreshTicks)) {
    if (icon_bar_.RefreshItems()) TbxWindowInvalRect(window_, GetPortRect());
  }
  last_update_ = now;
}

void ToolBarQz::Idle() { Refresh(false); }

void ToolBarQz::HandleMessage(uint32_t code, int16_t argument) {
  if (code != kToolBarMessage) return;
  if (argument == 0) Update();
  if (argument == 1) Refresh(false);
  if (argument == 2) UpdateButtons();
}

TbxRect ToolBarQz::GetPortRect() const {
  if (window_ == 0) return TbxRect{0, 0, 0, 0};
  const TbxRect content = TbxWindowContentRect(window_);
  return TbxRect{0, 0, int16_t(content.bottom - content.top), int16_t(content.right - content.left)};
}

ToolBarQz* GetToolBar() { return toolbar; }

void CreateToolBar() {
  if (toolbar == nullptr) toolbar = new (std::nothrow) ToolBarQz();
}

void DisposeToolBar() { delete toolbar; }

void ToolBarShowDueTip() {
  if (toolbar == nullptr || toolbar->window() == 0 || !ToolTipIsDue()) return;
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowGetPort(toolbar->window()));
  TbxPoint mouse;
  TbxMouseGetLocal(&mouse);
  const TbxRect port = toolbar->GetPortRect();
  if (mouse.v > port.top && mouse.v < port.bottom && toolbar->mode() == 2) {
    OldQzToolBar* bar = toolbar->iconBar();
    const int16_t hit = bar->HitItem(mouse);
    if (hit >= 0) {
      const ToolBarItem& b = bar->items()[size_t(hit)];
      toolbar->SetCreatingToolTip(true);
      ShowToolTip(bar->ItemText(hit), TbxRect{6, int16_t(b.left + 2), 22, int16_t(b.right - 4)}, 0, 0);
      toolbar->SetCreatingToolTip(false);
    }
  }
  TbxPortSet(saved);
}
