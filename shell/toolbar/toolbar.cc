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
#include "kernel/system/win32_utils_windows.h"
#include "resources/pseudo/resource_access.h"
#include "processes/event_queues.h"
#include "processes/process_table.h"
#include "processes/task_user.h"
#include "shell/toolbar/tooltips.h"
#include "shell/windows/pending_updates.h"
#include "shell/windows/scope_savers.h"
#include "shell/windows/typed_windows.h"
#include "shell/windows/window_searches.h"
#include "shell/windows/window_table.h"
#include "shell/icons/icons.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_windows.h"

namespace {

constexpr int16_t kTallHeight = 55;
constexpr int16_t kIconBarHeight = 30;
constexpr int16_t kMainProcess = 1;
constexpr uint32_t kRefreshTicks = 30;
constexpr uint8_t kSubmenuKey = 27;
constexpr int16_t kTBarSettingId = -128;

ToolBarQz* toolbar = nullptr;

// The face of a button while pressed, and its states.
constexpr int16_t kPressedTop = 3, kPressedBottom = 28;
constexpr int16_t kFaceFlat = 0, kFacePressed = 1, kFacePressedOff = 2, kFaceRaised = 3;

TbxColor48 SysColor(int32_t index) {
  const uint32_t c = TbxNativeSysColor(index);  // 0x00BBGGRR
  const auto channel = [c](int shift) { return uint16_t(((c >> shift) & 0xFF) * 0x101); };
  return TbxColor48{channel(0), channel(8), channel(16)};
}

void Line(const TbxColor48& colour, int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
  TbxRGBForeColor(colour);
  TbxPenMoveTo(h1, v1);
  TbxPenLineTo(h2, v2);
}

bool ToolBarWindowEvent(TbxNativeWindow window, int32_t, int16_t eventCode, TbxConstPString,
                        ProcessEventRecord* event);

bool InMainProcess() {
  return GetCurrentProcessNum() == kMainProcess || GetCurrentProcessNum() == 0;
}

int16_t BE16(const uint8_t* p) { return static_cast<int16_t>(p[0] << 8 | p[1]); }

bool ToolBarWindowEvent(TbxNativeWindow window, int32_t, int16_t eventCode, TbxConstPString,
                        ProcessEventRecord* event) {
  if (toolbar == nullptr || toolbar->iconBar()->window() != window) return false;
  return toolbar->iconBar()->HandleEvent(eventCode, event);
}

}  // namespace

int16_t ToolBarHeightForMode(int16_t mode) {
  if (mode == -1) mode = toolbar != nullptr ? toolbar->mode() : -1;
  if (mode == 0 || mode == 1) return kTallHeight;
  return mode == 2 ? kIconBarHeight : 0;
}

// ---- OldQzToolBar ----------------------------------------------------------

void OldQzToolBar::Attach(TbxNativeWindow window) {
  window_ = window;
  hot_ = -1;
  WindowSendEvent(window, kToolBarWindowType);
  // The bar's window takes the updates the toolbox calls hand out, as a
  // window of the language's does not.
  if (WindowEntry* e = WindowEntryFind(window, true)) e->languageWindow = 0;
  TbxWindowSetOwnerObject(window, this);
}

void OldQzToolBar::Detach() {
  if (window_ != 0 && TbxWindowGetOwnerObject(window_) == this)
    TbxWindowSetOwnerObject(window_, nullptr);
  window_ = 0;
  hot_ = -1;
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
  if (checkedOnce_ && now - lastCheck_ < kRefreshTicks) return false;
  checkedOnce_ = true;
  lastCheck_ = now;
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

bool OldQzToolBar::HandleEvent(int16_t eventCode, const ProcessEventRecord* event) {
  if (window_ == 0) return false;
  if (eventCode == kTypeEventUpdate) {
    WindowBeginDrawing(window_);
    Draw();
    WindowEndDrawing(window_);
    return true;
  }
  if (eventCode == kTypeEventIdle) {
    if (!TbxWindowIsVisible(window_)) return false;
    const StPortSetter port(TbxWindowGetPort(window_));
    TbxPoint mouse;
    TbxMouseGetLocal(&mouse);
    TrackHover(mouse);
    return true;
  }
  if (eventCode != kTypeEventClick || event == nullptr || event->kind != kEventMouseDown)
    return false;
  TbxWindow hit = 0;
  if (TbxWindowFind(event->where, &hit) != kTbxInContent || hit != window_) return false;
  Click(*event);
  return true;
}

void OldQzToolBar::Click(const ProcessEventRecord& event) {
  const StPortSetter port(TbxWindowGetPort(window_));
  TbxPoint where = event.where;
  TbxPointGlobalToLocal(&where);
  const int16_t index = HitItem(where);
  if (index < 0) return;
  const ToolBarItem item = items_[size_t(index)];
  const TbxRect face{kPressedTop, item.left, kPressedBottom, item.right};
  DrawItem(item, kPressedTop, kPressedBottom, kFacePressed);
  // Pressed while the mouse is on the button, released-looking off it.
  bool inside = true;
  TbxPoint mouse = where;
  while (TbxMouseButtonHeld()) {
    TbxMouseGetLocal(&mouse);
    if (TbxPointInRect(mouse, &face) == inside) continue;
    inside = !inside;
    DrawItem(item, kPressedTop, kPressedBottom, inside ? kFacePressed : kFacePressedOff);
  }
  // Where the button came up, not where a later press may have put it.
  TbxPoint up{};
  if (tbx::WaitingMouseUp(&up)) {
    TbxPointGlobalToLocal(&up);
    mouse = up;
  }
  inside = TbxPointInRect(mouse, &face);
  DrawItem(item, kPressedTop, kPressedBottom, inside ? kFaceRaised : kFaceFlat);
  if (!inside) return;
  ProcessEventRecord command;
  command.kind = kEventMouseDown;
  command.message = kToolCommandMessage;
  command.when = uint32_t(uint16_t(item.menu)) << 16 | uint16_t(item.item);
  command.where = TbxPoint{-1, -1};
  ProcessPostEventRecord(command, ProcessOfWindow(FirstLanguageWindow()));
}

void OldQzToolBar::Draw() {
  const StPortSetter port(TbxWindowGetPort(window_));
  const RGBSaver colours;
  const TbxRect bar = TbxPortRect();
  TbxRectErase(bar);
  const TbxColor48 shadow = SysColor(kSysColorButtonShadow);
  const TbxColor48 light = SysColor(kSysColorButtonHighlight);
  Line(shadow, bar.left, bar.top, bar.right, bar.top);
  Line(light, bar.left, int16_t(bar.top + 1), bar.right, int16_t(bar.top + 1));
  Line(shadow, bar.left, int16_t(bar.bottom - 1), bar.right, int16_t(bar.bottom - 1));
  const int16_t middle = int16_t((bar.bottom - bar.top) / 2);
  const ToolBarItem* previous = nullptr;
  for (size_t i = 0; i < items_.size(); ++i) {
    const ToolBarItem& b = items_[i];
    if (!b.visible) continue;
    // A change of menu, or hidden buttons between two shown ones.
    if (previous != nullptr && previous->right - 1 < b.left - 4) {
      const auto x = int16_t((previous->right - 1 + b.left + 3) / 2);
      Line(shadow, x, int16_t(bar.top + 5), x, int16_t(bar.bottom - 4));
      Line(light, int16_t(x + 1), int16_t(bar.top + 5), int16_t(x + 1), int16_t(bar.bottom - 4));
    }
    DrawItem(b, int16_t(middle - 12), int16_t(middle + 13),
             int16_t(i) == hot_ ? kFaceRaised : kFaceFlat);
    previous = &b;
  }
}

void OldQzToolBar::DrawItem(const ToolBarItem& item, int16_t top, int16_t bottom,
                            int16_t state) const {
  const TbxRect face{top, item.left, bottom, int16_t(item.right - 1)};
  TbxRectErase(face);
  if (state != kFaceFlat) {
    // Raised: light above and left, shadow below and right; pressed the
    // other way round.
    const bool pressed = state == kFacePressed;
    const TbxColor48 upper = SysColor(pressed ? kSysColorButtonShadow : kSysColorButtonHighlight);
    const TbxColor48 lower = SysColor(pressed ? kSysColorButtonHighlight : kSysColorButtonShadow);
    const auto right = int16_t(face.right - 1), low = int16_t(face.bottom - 1);
    Line(upper, face.left, face.top, right, face.top);
    Line(upper, face.left, face.top, face.left, low);
    Line(lower, face.left, low, right, low);
    Line(lower, right, face.top, right, low);
  }
  if (item.enabled) DrawIconOnce(face, int16_t(item.icon), true, false, kTbxSrcCopy);
  else DrawIconDimmedOnce(face, int16_t(item.icon), true, kTbxSrcCopy);
}

void OldQzToolBar::TrackHover(TbxPoint point) {
  const int16_t hit = HitItem(point);
  if (hit == hot_) return;
  // Only the buttons whose face changes are drawn again.
  const StPortSetter port(TbxWindowGetPort(window_));
  for (const int16_t index : {hot_, hit})
    if (index >= 0 && size_t(index) < items_.size()) TbxWindowInvalRect(window_, ItemFace(index));
  hot_ = hit;
}

TbxRect OldQzToolBar::ItemFace(int16_t index) const {
  const TbxRect bar = TbxPortRect();
  const int16_t middle = int16_t((bar.bottom - bar.top) / 2);
  const ToolBarItem& item = items_[size_t(index)];
  return TbxRect{int16_t(middle - 12), item.left, int16_t(middle + 13), int16_t(item.right - 1)};
}

// ---- ToolBarQz -------------------------------------------------------------

ToolBarQz::~ToolBarQz() {
  delete dialogToolBar_;
  if (toolbar == this) toolbar = nullptr;
  if (window_ != 0 && GetToolBarWindow() == window_) SetToolBarWindow(0);
}

void ToolBarQz::SetWindow(TbxNativeWindow window) {
  window_ = window;
  SetToolBarWindow(window);
}

void ToolBarQz::SetTBarSetting(uint8_t value, bool store) {
  tbarSetting_ = value;
  if (!store) return;
  rebuildPending_ = true;
  ResPutLong(TbxFourCC("TBar"), kTBarSettingId, value);
}

void ToolBarQz::ClearFlags() {
  rebuildPending_ = false;
  tbarSetting_ = 0;
}

void ToolBarQz::Update() {
  if (!enabled_) return;
  if (!InMainProcess()) {
    ProcessPostEvent(kMainProcess, kToolBarMessage, 0);
    return;
  }
  // The form follows the process of the front visible window (no process
  // is number 0: a design process of 0 is none).
  const int16_t front = ProcessOfWindow(FrontVisibleWindow(&TbxWindowFront));
  const bool design = front != 0 && front == designProcess_;
  int16_t wanted = design ? 0 : 2;
  if (alternateForm_ && !design && front == kMainProcess) wanted = 1;
  if (window_ == 0) return SetMode(wanted);
  if (wanted == mode_) return UpdateButtons();
  const bool tall = mode_ == 0 || mode_ == 1, wantTall = wanted == 0 || wanted == 1;
  if (tall && wantTall) {
    mode_ = wanted;  // only stored
  } else if ((tall && wanted == 2) || (mode_ == 2 && wantTall)) {
    SetMode(wanted);
  }
}

void ToolBarQz::UpdateButtons() {
  if (mode_ == -1) return;
  if (!InMainProcess()) {
    if (window_ != 0) TbxWindowHide(window_);
    ProcessPostEvent(kMainProcess, kToolBarMessage, 2);
    return;
  }
  iconBar_.Detach();
  delete dialogToolBar_;
  dialogToolBar_ = nullptr;
  if (taskuser* task = ProcessFindTaskUser(kMainProcess);
      task != nullptr && window_ != 0 && task->toolBarWindow == window_)
    task->toolBarWindow = 0;
  mode_ = -1;
  // The frame's client area takes the height back.
  if (reservedHeight_ != 0) ClientAreaShiftTop(int16_t(-reservedHeight_));
  reservedHeight_ = 0;
}

bool ToolBarQz::SetHeight(int16_t mode) {
  if (window_ == 0) return false;
  const TbxRect port = GetPortRect();
  const int16_t height = int16_t(port.bottom - port.top);
  const int16_t wanted = mode == 0 || mode == 1 ? kTallHeight : kIconBarHeight;
  if (height == 0 || height == wanted) return false;
  TbxWindowSize(window_, int16_t(port.right - port.left), wanted, true);
  ClientAreaShiftTop(int16_t(wanted - reservedHeight_));
  reservedHeight_ = wanted;
  return true;
}

void ToolBarQz::SetMode(int16_t mode) {
  if (mode == mode_) return;
  UpdateButtons();
  mode_ = -1;
  if (window_ == 0) return;
  if (mode == 2) {
    SetHeight(mode);
    iconBar_.Attach(window_);
    iconBar_.BuildItems();
  } else if (mode == 0 || mode == 1) {
    if (taskuser* task = ProcessFindTaskUser(kMainProcess)) task->toolBarWindow = window_;
    SetHeight(mode);
    dialogToolBar_ = new (std::nothrow) DialQzToolBar(window_);
  } else {
    return;
  }
  mode_ = mode;
  TbxWindowShow(window_);
  WindowInvalRect(window_, GetPortRect());
}

void ToolBarQz::Show() {
  if (window_ == 0 || mode_ == -1) Update();
  SetMode(mode_);
}

void ToolBarQz::Refresh(bool force) {
  if (!InMainProcess()) return;
  const uint32_t now = TbxTickCount();
  if (rebuildPending_) {
    rebuildPending_ = false;
    Update();
  } else if (window_ != 0 && (force || now - lastUpdate_ >= kRefreshTicks)) {
    if (iconBar_.RefreshItems()) TbxWindowInvalRect(window_, GetPortRect());
  }
  lastUpdate_ = now;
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
  return TbxRect{0, 0, int16_t(content.bottom - content.top),
                 int16_t(content.right - content.left)};
}

ToolBarQz* GetToolBar() { return toolbar; }

void CreateToolBar() {
  if (toolbar == nullptr) toolbar = new (std::nothrow) ToolBarQz();
  // The toolbar's window takes its events through the window-type table.
  SetWindowTypeHandler(kToolBarWindowType, &ToolBarWindowEvent);
}

void DisposeToolBar() { delete toolbar; }

namespace {

// The tip of button index over its face, the toolbar's port current.
void ShowItemTipInPort(int16_t index, const std::string& text, int16_t h, int16_t v) {
  const ToolBarItem& b = toolbar->iconBar()->items()[size_t(index)];
  toolbar->SetCreatingToolTip(true);
  ShowToolTip(text, TbxRect{6, int16_t(b.left + 2), 22, int16_t(b.right - 4)}, h, v);
  toolbar->SetCreatingToolTip(false);
}

}  // namespace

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
    if (hit >= 0) ShowItemTipInPort(hit, bar->ItemText(hit), 0, 0);
  }
  TbxPortSet(saved);
}

bool ToolBarShowItemTip(int16_t index, const std::string& text, int16_t h, int16_t v) {
  if (toolbar == nullptr || toolbar->window() == 0) return false;
  if (index < 0 || size_t(index) >= toolbar->iconBar()->items().size()) return false;
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowGetPort(toolbar->window()));
  ShowItemTipInPort(index, text, h, v);
  TbxPortSet(saved);
  return true;
}
