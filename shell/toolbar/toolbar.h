// The application's toolbar, ToolBarQz: a strip across the top of the
// frame's client area, either tall (55 pixels, modes 0 and 1) or an icon bar
// (30 pixels, mode 2, OldQzToolBar) whose buttons stand for menu items of
// the current menu bar, each with the icon its menu's 'Micn' resource gives.
//
// Only the main process (1) changes the toolbar; the others post the
// application message 'CHTB' (argument 0 update, 1 refresh, 2 close) to it.
// Nothing in the program gives the toolbar a window, so it keeps mode -1 and
// shows nothing; a window given to it (SetWindow) makes it work.  May yield:
// no.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"
#include "processes/process_events.h"

constexpr uint32_t kToolBarMessage = TbxFourCC("CHTB");
constexpr TbxResType kMenuIconsType = TbxFourCC("Micn");

// 55 for modes 0 and 1, 30 for mode 2, 0 otherwise; -1 asks for the current
// mode's.
int16_t ToolBarHeightForMode(int16_t mode);

// One button of the icon bar.
struct ToolBarItem {
  int16_t left = 0;
  int16_t right = 0;
  int16_t menu = 0;
  int16_t item = 0;
  uint8_t enabled = 0;
  uint8_t visible = 0;   // items that open a submenu are not shown
  uint8_t iconKind = 1;  // 1 an icon of the icon list, 0 a picture
  int32_t icon = 0;
};

// The window type of the toolbar's window: its events reach the icon bar
// (OldQzToolBar::HandleEvent) through the window-type table.
constexpr uint32_t kToolBarWindowType = TbxFourCC("TBQz");

class OldQzToolBar : public VObject {
 public:
  ~OldQzToolBar() override { Detach(); }
  // Draws in window, which becomes a typed window of kToolBarWindowType and
  // no longer a window of the language's; the bar is its owner object until
  // detached.
  void Attach(TbxNativeWindow window);
  void Detach();
  // One button per icon record of the menus of the current menu bar: a
  // button starts 7 pixels past the last when it is the first or its menu
  // differs from the last shown one's, is 26 wide, the next starts 25 on;
  // a hidden one moves on by 4.
  void BuildItems();
  // Rebuilds the buttons when the menus changed, else takes the items'
  // enabled states; at most every 30 ticks.  True when the bar must be drawn.
  bool RefreshItems();
  // The first shown, enabled button whose (left, 6, right, 28) holds the
  // point (the window's coordinates); -1 for none.
  int16_t HitItem(TbxPoint point) const;
  // The text of button index's menu item (for its tooltip).
  std::string ItemText(int16_t index) const;
  // An event of the window (event codes of typed_windows.h): a press in the
  // content is a click, an update draws the bar, an idle call follows the
  // mouse over the buttons.  Whether it was taken.  May yield: no (a click
  // follows the mouse until the button is up).
  bool HandleEvent(int16_t eventCode, const ProcessEventRecord* event);
  // A press on a shown, enabled button: pressed while the mouse stays on
  // it; released there, the command event ('Tool', the menu in the high and
  // the item in the low half of its time, at (-1, -1)) goes to the owner of
  // the frontmost language window.
  void Click(const ProcessEventRecord& event);
  // Erases the bar, draws its edges, the shown buttons (the hot one raised)
  // and a separator where a menu changes; the colours are kept.
  void Draw();
  // The hot button follows the point (the window's coordinates); the faces
  // of the old and the new hot button are invalidated when it changes.
  void TrackHover(TbxPoint point);
  int16_t hot() const { return hot_; }
  const std::vector<ToolBarItem>& items() const { return items_; }
  TbxNativeWindow window() const { return window_; }

  // Registers a 'Micn'-format list for a menu in place of its resource.
  void RegisterMenuIcons(int16_t menu, std::vector<std::pair<int16_t, int16_t>> icons);

 private:
  // The (item, icon) records of a menu: the registered list, else 'Micn'.
  std::vector<std::pair<int16_t, int16_t>> FindMenuIcons(int16_t menu) const;

  // Button face states: 0 flat, 1 pressed, 2 pressed with the mouse off
  // it, 3 raised (hot).
  void DrawItem(const ToolBarItem& item, int16_t top, int16_t bottom, int16_t state) const;
  // Where Draw puts button index's face, in the current port (the bar's).
  TbxRect ItemFace(int16_t index) const;

  TbxNativeWindow window_ = 0;
  int16_t hot_ = -1;
  std::vector<ToolBarItem> items_;
  std::vector<int16_t> menus_;  // the menu list the buttons were built from
  uint32_t lastCheck_ = 0;
  bool checkedOnce_ = false;
  std::vector<std::pair<int16_t, std::vector<std::pair<int16_t, int16_t>>>> registered_;
};

// The content of the tall toolbar (modes 0 and 1): a dialog toolbar over
// the toolbar's window.  It keeps nothing of its own.
class DialQzToolBar : public VObject {
 public:
  explicit DialQzToolBar(TbxNativeWindow window) : window_(window) {}
  TbxNativeWindow window() const { return window_; }

 private:
  TbxNativeWindow window_;
};

class ToolBarQz : public VObject {
 public:
  ToolBarQz() = default;
  ~ToolBarQz() override;

  // Chooses the form for the front window's process and shows it: the tall
  // form (0) for the design process, else the icon bar (2); with the
  // alternate form, the tall form 1 for process 1.  Outside the main
  // process it asks the main process.
  void Update();
  // Closes the toolbar's form (outside the main process: hides the window
  // and asks the main process): the icon bar is detached, the dialog
  // toolbar deleted and the reserved height given back to the frame's
  // client area.  The window the toolbar was given stays its own, for the
  // next form.
  void UpdateButtons();
  // Modes 2 (the icon bar on the window) and 0 and 1 (the window is the
  // main process record's toolbar window, with a dialog toolbar); the
  // window takes the mode's height, is shown and drawn again.
  void SetMode(int16_t mode);
  // A window of a nonzero height other than the mode's (55 for 0 and 1, 30
  // otherwise) takes it; the frame's client area (with the minimised and
  // floating windows) moves down by the new height less the reserved one,
  // which it becomes.  Whether the height changed.
  bool SetHeight(int16_t mode);
  void Show();
  // A pending rebuild, else (at least 30 ticks on, or forced) the icon
  // bar's buttons refreshed.  Main process only.
  void Refresh(bool force);
  void Idle();
  // 'CHTB' with 0 Update, 1 Refresh, 2 UpdateButtons.
  void HandleMessage(uint32_t code, int16_t argument);
  // The window's port rectangle; four zeros without a window.
  TbxRect GetPortRect() const;

  // The 'TBar' setting; with store also a rebuild at the next refresh and
  // the resource 'TBar' -128.
  void SetTBarSetting(uint8_t value, bool store);
  void ClearFlags();

  // Gives the toolbar its window (none in the program; tests), which also
  // becomes the window table's toolbar window.
  void SetWindow(TbxNativeWindow window);
  TbxNativeWindow window() const { return creatingTooltip_ ? 0 : window_; }
  int16_t mode() const { return mode_; }
  // The display option byte (the last 'TBar' setting given).
  uint8_t tbarSetting() const { return tbarSetting_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // The process of the engine's design windows (0: none) and the alternate
  // form, which choose the tall form in Update.  Nothing in the program
  // sets them: it has no design windows.
  void SetDesignProcess(int16_t process) { designProcess_ = process; }
  void SetAlternateForm(bool on) { alternateForm_ = on; }
  const DialQzToolBar* dialogToolBar() const { return dialogToolBar_; }
  int16_t reservedHeight() const { return reservedHeight_; }
  OldQzToolBar* iconBar() { return &iconBar_; }
  void SetCreatingToolTip(bool on) { creatingTooltip_ = on; }

 private:
  int16_t mode_ = -1;
  DialQzToolBar* dialogToolBar_ = nullptr;
  int16_t designProcess_ = 0;
  bool alternateForm_ = false;
  OldQzToolBar iconBar_;
  TbxNativeWindow window_ = 0;
  bool rebuildPending_ = false;
  uint8_t tbarSetting_ = 0;
  bool creatingTooltip_ = false;
  int16_t reservedHeight_ = 0;
  uint32_t lastUpdate_ = 0;
  bool enabled_ = true;
};

// The application's toolbar (made at start-up, kept to the end); null
// before.
ToolBarQz* GetToolBar();
void CreateToolBar();
void DisposeToolBar();

// The null-event step of the tooltips: with the toolbar's window and a tip
// due, the tip of the icon-bar button under the mouse.
void ToolBarShowDueTip();
// Shows text as the tip of icon-bar button index (from 0) of the toolbar's
// window, at (h, v) of its port, or beside the mouse when both are 0.
// False, showing nothing, without the toolbar's window or outside its
// buttons.
bool ToolBarShowItemTip(int16_t index, const std::string& text, int16_t h, int16_t v);
