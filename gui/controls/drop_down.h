// Drop-downs: a frame that, when clicked, opens a pop-up list window (type 7)
// right under itself and runs its own loop until the user chooses, cancels
// or clicks elsewhere.
//
// The choices are the texts of the choice command's parameter array; the
// command (number 20000 unless told otherwise) is the hosting frame's,
// found up the parent chain (GetCommand), and is not owned.  The chosen
// text becomes the command's value and the parent is notified with the
// command's number (sender: the drop-down).
//
// The loop: while the opening press is held the item under the mouse is
// hilited, and a release over an item chooses it; after that, a press on
// an item chooses it and a press outside the list cancels; Return and Enter
// choose the hilited item, Escape cancels, the up and down keys move the
// hilite; the wheel scrolls the list.  When the input runs out (a script
// that has ended) the drop-down cancels rather than wait.
//
// VTextDropDownList: the scrolled list of texts inside the pop-up's
// scroller, one line each, the current one hilited.
//
// GUI thread only.  May yield: no (the loop takes the events itself).
#pragma once

#include <cstdint>

#include "gui/scroll/view_scroller.h"

class VArrayValue;
class VCommand;
class VWindow;
class VTextDropDownList;

// The list ends the drop-down's loop with this notification (a choice made
// by a click).
constexpr int32_t kNotifyDropDownChosen = kNotifyListChanged;
// The choice command's number, unless the drop-down is told another.
constexpr int32_t kChoiceCommand = 20000;

class VDropDown : public VView {
 public:
  explicit VDropDown(VView* parent, int32_t commandNumber = kChoiceCommand);
  ~VDropDown() override;

  // The hosting frame's command; null without one.
  VCommand* GetChoiceCommand() const;
  // True when the choice command has at least one item.
  virtual bool ContainsItems() const;
  // The pop-up's height: a line for each item, at most 7 lines from 8 items.
  virtual int32_t GetListHeight() const;
  virtual int32_t GetListWidth() const { return GetWidth(); }
  void SetLineHeight(int32_t height) { lineHeight_ = height; }
  int32_t GetLineHeight() const { return lineHeight_; }
  // Makes the scroller and its list in frame (the pop-up window).
  virtual void OpenList(VView* frame);
  virtual void CloseList();
  // Ends the choice: a cancel puts the current item back; otherwise the
  // hilited item's text becomes the command's value and the parent hears
  // the command's number.  Once per opening.
  virtual void Choose();
  // Opens the pop-up and runs its loop (the click that opens it is the
  // press still held).  Nothing without items.
  virtual void Run();

  bool DoClick(VClic& click) override;
  int16_t HandleKeyDown(const VKeySwitch& key) override;
  bool Notify(VFrame* sender, int32_t code, intptr_t data) override;

  void SetTakesKeys(bool on) { takesKeys_ = on; }
  bool IsTracking() const { return tracking_ != 0; }
  bool WasCancelled() const { return cancelled_ != 0; }
  bool WasChosen() const { return chosen_ != 0; }
  VTextDropDownList* GetList() const { return list_; }
  VWindow* GetPopup() const { return popup_; }

 private:
  // The item whose text is the command's value (1 when none matches).
  int32_t ItemOfValue() const;
  void TrackHeldPress();

  int32_t commandNumber_;
  int32_t lineHeight_ = 17;
  uint8_t tracking_ = 0, cancelled_ = 0, chosen_ = 0;
  uint8_t takesKeys_ = 1;
  int32_t openedItem_ = 0;
  VWindow* popup_ = nullptr;
  VViewScroller* scroller_ = nullptr;
  VTextDropDownList* list_ = nullptr;
};

class VTextDropDownList : public VScrolledView {
 public:
  // Items: a string array, not owned (the command's parameter array).
  VTextDropDownList(VViewScroller* scroller, VArrayValue* items, int32_t lineHeight = 17);

  int32_t CountItems() const;
  // The 1-based item at a point (view coordinates), 0 when none.
  int32_t ItemAt(const VPoint& point) const;
  int32_t GetCurrentItem() const { return current_; }
  // Hilites the item (clamped to the items) and scrolls it into view.
  void SetCurrentItem(int32_t item, int16_t redraw);
  void MoveCurrentItem(int32_t by) { SetCurrentItem(current_ + by, 2); }
  // The item's text (UTF-8), empty outside the items.
  std::string GetItemText(int32_t item) const;

  void DrawContent(VPainter* painter) override;
  // A press on an item makes it current and tells the drop-down.
  bool DoClick(VClic& click) override;

 private:
  VArrayValue* items_;
  int32_t lineHeight_;
  int32_t current_ = 0;
};
